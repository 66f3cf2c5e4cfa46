// The view engine's costs per key, headless. A key costs the same for the demo's 87 x 43
// array in memory and for a (2^31 - 1) x (2^31 - 1) block source computed on demand; a full
// redraw of a 240 x 64 fit screen is set against the classic 80 x 25 redraw. Each iteration
// is one key handled in full by the viewer's key loop (PgDn and PgUp alternate, so every
// key moves the view and redraws; Down and Up alternate, so every key moves the highlight).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "engine.hpp"
#include "pc/keys.hpp"
#include "pc/machine.hpp"

namespace {

class CyclingKeys : public pc::KeySource {
 public:
  CyclingKeys(benchmark::State& state, pc::KeyPair first, pc::KeyPair second)
      : state_(state), keys_{first, second} {}
  pc::KeyPair next_key() override {
    if (!done_) {
      if (it_) {
        ++*it_;
      } else {
        it_.emplace(state_.begin());
        end_.emplace(state_.end());  // starts the timing
      }
      if (*it_ != *end_) return keys_[count_++ % 2];
      done_ = true;
    }
    return quit_keys_++ == 0 ? pc::KeyPair{0x10, 'Q'} : pc::KeyPair{0x15, 'Y'};
  }

 private:
  benchmark::State& state_;
  pc::KeyPair keys_[2];
  std::optional<benchmark::State::StateIterator> it_;
  std::optional<benchmark::State::StateIterator> end_;
  bool done_ = false;
  int quit_keys_ = 0;
  unsigned count_ = 0;
};

class VirtualSource : public engine::BlockSource {
 public:
  engine::SourceResult read_block(std::int64_t row, std::int64_t col, std::int64_t rows,
                                  std::int64_t cols, void* out) override {
    auto* cells = static_cast<double*>(out);
    for (std::int64_t c = 0; c < cols; ++c)
      for (std::int64_t r = 0; r < rows; ++r)
        cells[r + c * rows] = static_cast<double>(row + r) + static_cast<double>(col + c) / 1024;
    return engine::SourceResult::success();
  }
  engine::SourceResult write_cell(std::int64_t, std::int64_t, const void*) override {
    return engine::SourceResult::success();
  }
};

void run_keys(benchmark::State& state, const engine::Matrix& matrix, engine::Layout layout,
              int columns, int rows, pc::KeyPair first, pc::KeyPair second) {
  pc::Machine machine;
  pc::ScopedMachine scope(machine);
  machine.set_terminal_size(rows, columns);
  CyclingKeys keys(state, first, second);
  machine.set_key_source(&keys);
  engine::view(matrix, {layout});
}

struct Memory {
  Memory(std::int64_t rows, std::int64_t cols) : data(static_cast<std::size_t>(rows * cols)) {
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<double>(i) / 7;
    matrix.kind = engine::Kind::R8;
    matrix.rows = rows;
    matrix.cols = cols;
    matrix.access = engine::MemoryAccess{reinterpret_cast<std::byte*>(data.data()), 8, 8 * rows};
    matrix.title = "BENCH";
  }
  std::vector<double> data;
  engine::Matrix matrix;
};

engine::Matrix virtual_matrix(VirtualSource& source) {
  engine::Matrix m;
  m.kind = engine::Kind::R8;
  m.rows = engine::kMaxCount;
  m.cols = engine::kMaxCount;
  m.access = &source;
  m.title = "VIRTUAL";
  return m;
}

// Per key at 80 x 25 in the fit layout: memory 87 x 43 against the virtual source.
void BM_FitPageKeys_Memory87x43(benchmark::State& state) {
  Memory m(87, 43);
  run_keys(state, m.matrix, engine::Layout::Fit, 80, 25, pc::keys::PgDn, pc::keys::PgUp);
}
void BM_FitPageKeys_VirtualLargest(benchmark::State& state) {
  VirtualSource source;
  run_keys(state, virtual_matrix(source), engine::Layout::Fit, 80, 25, pc::keys::PgDn,
           pc::keys::PgUp);
}
void BM_FitMoveKeys_Memory87x43(benchmark::State& state) {
  Memory m(87, 43);
  run_keys(state, m.matrix, engine::Layout::Fit, 80, 25, pc::keys::Down, pc::keys::Up);
}
void BM_FitMoveKeys_VirtualLargest(benchmark::State& state) {
  VirtualSource source;
  run_keys(state, virtual_matrix(source), engine::Layout::Fit, 80, 25, pc::keys::Down,
           pc::keys::Up);
}

// Full redraws: the classic 80 x 25 screen and the fit 240 x 64 screen.
void BM_ClassicRedraw_80x25(benchmark::State& state) {
  Memory m(3000, 100);
  run_keys(state, m.matrix, engine::Layout::Classic, 80, 25, pc::keys::PgDn, pc::keys::PgUp);
}
void BM_FitRedraw_240x64(benchmark::State& state) {
  Memory m(3000, 100);
  run_keys(state, m.matrix, engine::Layout::Fit, 240, 64, pc::keys::PgDn, pc::keys::PgUp);
}

BENCHMARK(BM_FitPageKeys_Memory87x43);
BENCHMARK(BM_FitPageKeys_VirtualLargest);
BENCHMARK(BM_FitMoveKeys_Memory87x43);
BENCHMARK(BM_FitMoveKeys_VirtualLargest);
BENCHMARK(BM_ClassicRedraw_80x25);
BENCHMARK(BM_FitRedraw_240x64);

}  // namespace
