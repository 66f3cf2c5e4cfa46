// The fit layout's number formats: a full redraw of a 240 x 64 screen of never-seen values
// (PgDn through a source that computes its elements, so no text is remembered) per element
// type and format, set against R8 in the classic format; and one element's text per format
// against std::to_chars' shortest text of a double.
#include <benchmark/benchmark.h>

#include <charconv>
#include <complex>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "element.hpp"
#include "engine.hpp"
#include "number_format.hpp"
#include "pc/keys.hpp"
#include "pc/machine.hpp"

namespace {

// Advances the benchmark's own iteration by hand, so that each key the viewer asks for is exactly
// one timed iteration.
class PagingKeys : public pc::KeySource {
 public:
  explicit PagingKeys(benchmark::State& state) : state_(state) {}
  pc::KeyPair next_key() override {
    // The two iterators are created on the first call, and creating end() starts the timer. Every
    // later call steps the iterator, which counts the previous key's work as one iteration.
    if (!done_) {
      if (it_) {
        ++*it_;
      } else {
        it_.emplace(state_.begin());
        end_.emplace(state_.end());  // starts the timing
      }
      // While iterations remain, the key is PgDn. When the iterator reaches the end, done_ is set
      // and no further PgDn is given.
      if (*it_ != *end_) return pc::keys::PgDn;
      done_ = true;
    }
    // After the iterations end, the first key returned is the 'Q' pair and every later one is the
    // 'Y' pair.
    return quit_keys_++ == 0 ? pc::KeyPair{0x10, 'Q'} : pc::KeyPair{0x15, 'Y'};
  }

 private:
  benchmark::State& state_;
  std::optional<benchmark::State::StateIterator> it_;
  std::optional<benchmark::State::StateIterator> end_;
  bool done_ = false;
  int quit_keys_ = 0;
};

// Elements of the kind computed from their position: every page holds new values.
class ComputedSource : public engine::BlockSource {
 public:
  explicit ComputedSource(engine::Kind kind) : kind_(kind) {}
  engine::SourceResult read_block(std::int64_t row, std::int64_t col, std::int64_t rows,
                                  std::int64_t cols, void* out) override {
    auto* bytes = static_cast<std::byte*>(out);
    const std::size_t size = engine::element_size(kind_);
    for (std::int64_t c = 0; c < cols; ++c)
      for (std::int64_t r = 0; r < rows; ++r) {
        // The value comes from the cell's position. For example, row 2, column 7 gives 2 * 1.0001
        // + 7 / 7 = 3.0002, and the next page's rows give values never produced before.
        const double x = static_cast<double>(row + r) * 1.0001 + static_cast<double>(col + c) / 7;
        engine::Element e;
        e.kind = kind_;
        e.real = x;
        e.imag = -x / 3;
        e.integer = static_cast<std::int64_t>(x * 1000) % 100;
        // The integer field ends up as x * 1000 truncated for most kinds. For x = 3.0002 that is
        // 3000, while I2 gets 3 % 30000 = 3 and Bool gets the parity (2 + 7) % 2 = 1.
        if (kind_ != engine::Kind::Bool) e.integer = static_cast<std::int64_t>(x * 1000);
        e.unsigned_ = static_cast<std::uint64_t>(x * 1000);
        if (kind_ == engine::Kind::I2) e.integer = static_cast<std::int64_t>(x) % 30000;
        if (kind_ == engine::Kind::Bool) e.integer = (row + r + col + c) % 2;
        // Cells are stored column by column, at index r + c * rows times the element size, in the
        // order the out buffer of read_block is filled.
        engine::encode_element(e, bytes + static_cast<std::size_t>(r + c * rows) * size);
      }
    return engine::SourceResult::success();
  }
  engine::SourceResult write_cell(std::int64_t, std::int64_t, const void*) override {
    return engine::SourceResult::success();
  }

 private:
  engine::Kind kind_;
};

void BM_FreshRedraw_240x64(benchmark::State& state, engine::Kind kind,
                           engine::NumberFormat format) {
  ComputedSource source(kind);
  engine::Matrix m;
  m.kind = kind;
  // With kMaxCount rows and columns, PgDn does not run out of pages during the benchmark.
  m.rows = engine::kMaxCount;
  m.cols = engine::kMaxCount;
  m.access = &source;
  m.title = "BENCH";
  pc::Machine machine;
  pc::ScopedMachine scope(machine);
  // The terminal size is given as rows then columns: 64 rows by 240 columns.
  machine.set_terminal_size(64, 240);
  PagingKeys keys(state);
  machine.set_key_source(&keys);
  engine::ViewOptions options;
  options.number_format = format;
  // The iterations are driven from inside view, through PagingKeys::next_key; this function has no
  // loop of its own.
  engine::view(m, options);
}

using F = engine::NumberFormat;
using K = engine::Kind;
BENCHMARK_CAPTURE(BM_FreshRedraw_240x64, R8_classic, K::R8, F::Classic);
BENCHMARK_CAPTURE(BM_FreshRedraw_240x64, R8_auto, K::R8, F::Auto);
BENCHMARK_CAPTURE(BM_FreshRedraw_240x64, R8_sci, K::R8, F::Scientific);
BENCHMARK_CAPTURE(BM_FreshRedraw_240x64, R8_fixed, K::R8, F::Fixed);
BENCHMARK_CAPTURE(BM_FreshRedraw_240x64, R8_shortest, K::R8, F::Shortest);
BENCHMARK_CAPTURE(BM_FreshRedraw_240x64, R4_classic, K::R4, F::Classic);
BENCHMARK_CAPTURE(BM_FreshRedraw_240x64, R4_auto, K::R4, F::Auto);
BENCHMARK_CAPTURE(BM_FreshRedraw_240x64, R4_shortest, K::R4, F::Shortest);
BENCHMARK_CAPTURE(BM_FreshRedraw_240x64, F2_classic, K::F2, F::Classic);
BENCHMARK_CAPTURE(BM_FreshRedraw_240x64, F2_auto, K::F2, F::Auto);
BENCHMARK_CAPTURE(BM_FreshRedraw_240x64, C16_classic, K::C16, F::Classic);
BENCHMARK_CAPTURE(BM_FreshRedraw_240x64, C16_auto, K::C16, F::Auto);
BENCHMARK_CAPTURE(BM_FreshRedraw_240x64, C16_sci, K::C16, F::Scientific);
BENCHMARK_CAPTURE(BM_FreshRedraw_240x64, I2_classic, K::I2, F::Classic);
BENCHMARK_CAPTURE(BM_FreshRedraw_240x64, I4_classic, K::I4, F::Classic);
BENCHMARK_CAPTURE(BM_FreshRedraw_240x64, I4_auto, K::I4, F::Auto);
BENCHMARK_CAPTURE(BM_FreshRedraw_240x64, I8_classic, K::I8, F::Classic);
BENCHMARK_CAPTURE(BM_FreshRedraw_240x64, I8_auto, K::I8, F::Auto);
BENCHMARK_CAPTURE(BM_FreshRedraw_240x64, U8_auto, K::U8, F::Auto);
BENCHMARK_CAPTURE(BM_FreshRedraw_240x64, Bool_auto, K::Bool, F::Auto);

// One R8 element's text per format, values changing every call.
void BM_ElementText(benchmark::State& state, F notation) {
  // The column format is settled by scanning a single value, 0.5, before timing. Every later value
  // is then formatted with that fixed format, with no rescan.
  fit::ColumnScan scan(K::R8, fit::initial_format(notation));
  engine::Element e;
  e.real = 0.5;
  scan.add(e);
  const fit::ColumnFormat format = scan.result();
  std::string line;
  // x starts at 1/3 and grows by 1.0001 each call, the same sequence BM_ToCharsShortest uses, so
  // the two benchmarks format the same values.
  double x = 1.0 / 3;
  for (auto _ : state) {
    line.clear();
    e.real = x;
    fit::append_element_text(line, format, e);
    benchmark::DoNotOptimize(line.data());
    x += 1.0001;
  }
}
BENCHMARK_CAPTURE(BM_ElementText, classic, F::Classic);
BENCHMARK_CAPTURE(BM_ElementText, auto_fixed, F::Auto);
BENCHMARK_CAPTURE(BM_ElementText, sci, F::Scientific);
BENCHMARK_CAPTURE(BM_ElementText, fixed, F::Fixed);
BENCHMARK_CAPTURE(BM_ElementText, shortest, F::Shortest);

// The same values through std::to_chars' shortest text.
void BM_ToCharsShortest(benchmark::State& state) {
  // to_chars writes no terminator, and the text is left unused; only the end pointer is kept
  // alive.
  char text[32];
  double x = 1.0 / 3;
  for (auto _ : state) {
    const auto result = std::to_chars(text, text + sizeof text, x);
    benchmark::DoNotOptimize(result.ptr);
    x += 1.0001;
  }
}
BENCHMARK(BM_ToCharsShortest);

// Auto's column scan of one value (the shortest digits found a first time).
void BM_AutoScan(benchmark::State& state) {
  // All values go into one ColumnScan, and result() is read only after the loop, so the timed cost
  // is add alone.
  fit::ColumnScan scan(K::R8, fit::initial_format(F::Auto));
  engine::Element e;
  double x = 1.0 / 3;
  for (auto _ : state) {
    e.real = x;
    scan.add(e);
    x += 1.0001;
  }
  benchmark::DoNotOptimize(scan.result());
}
BENCHMARK(BM_AutoScan);

}  // namespace
