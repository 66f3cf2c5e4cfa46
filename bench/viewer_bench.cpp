// The viewer's drawing costs, headless: one full redraw (status and grid) and one highlight
// move for each element kind, and one PgDn handled by the viewer's key loop on the demo's
// 87 x 43 matrix against the same key on a 32767 x 32767 16-bit matrix (2 GiB of address
// space, of which only the pages shown are touched). The cost per key must not grow with
// the matrix.
#include <benchmark/benchmark.h>
#include <sys/mman.h>

#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "dc.hpp"
#include "pc/keys.hpp"
#include "pc/machine.hpp"
#include "window.hpp"

namespace {

// A column-major matrix of r + c of the kind's element type.
template <typename T>
std::vector<T> sum_matrix(int nrows, int ncols) {
  std::vector<T> m(static_cast<std::size_t>(nrows) * static_cast<std::size_t>(ncols));
  for (int c = 1; c <= ncols; ++c)
    for (int r = 1; r <= nrows; ++r)
      m[static_cast<std::size_t>(r - 1) + static_cast<std::size_t>(c - 1) * nrows] =
          static_cast<T>(r + c);
  return m;
}

struct Arrays {
  float* r4 = nullptr;
  double* r8 = nullptr;
  std::int16_t* i2 = nullptr;
  std::int32_t* i4 = nullptr;
};

// A machine with the viewer's header and grid windows open, as dcview opens them.
class ViewerScreen {
 public:
  ViewerScreen() : scope_(machine_) {
    const std::int16_t attribute = 7, left = 0, cols = 78, style = 1, none = 0;
    const std::int16_t head_top = 0, head_rows = 1, grid_top = 3, grid_rows = 17;
    Wopen(head, attribute, attribute, head_top, left, head_rows, cols, "`", style, none, none);
    Wopen(grid, attribute, attribute, grid_top, left, grid_rows, cols, "`", style, none, none);
  }
  std::uint16_t head = 0;
  std::uint16_t grid = 0;

 private:
  pc::Machine machine_;
  pc::ScopedMachine scope_;
};

template <typename T>
Arrays arrays_of(T* data) {
  Arrays a;
  if constexpr (std::is_same_v<T, float>) a.r4 = data;
  if constexpr (std::is_same_v<T, double>) a.r8 = data;
  if constexpr (std::is_same_v<T, std::int16_t>) a.i2 = data;
  if constexpr (std::is_same_v<T, std::int32_t>) a.i4 = data;
  return a;
}

template <typename T, std::int16_t Kind>
void BM_FullRedraw(benchmark::State& state) {
  ViewerScreen screen;
  std::vector<T> m = sum_matrix<T>(87, 43);
  const Arrays a = arrays_of(m.data());
  const std::int16_t nrows = 87, ncols = 43, top = 1, left = 1, bottom = 15;
  const std::int16_t visrows = 15, viscols = Kind > 2 ? 10 : 4;
  const std::int16_t right = viscols, currow = 1, curcol = 1;
  char linebuf[dc::kLines * dc::kLineLength] = {};
  for (auto _ : state) {
    dcstat(top, left, currow, curcol, screen.head);
    dcdraw(a.r4, a.r8, a.i2, a.i4, Kind, nrows, ncols, top, left, bottom, right, currow, curcol,
           visrows, viscols, screen.grid, linebuf);
  }
}

template <typename T, std::int16_t Kind>
void BM_HighlightMove(benchmark::State& state) {
  ViewerScreen screen;
  std::vector<T> m = sum_matrix<T>(87, 43);
  const Arrays a = arrays_of(m.data());
  const std::int16_t nrows = 87, ncols = 43, top = 1, left = 1, bottom = 15;
  const std::int16_t visrows = 15, viscols = Kind > 2 ? 10 : 4, right = viscols;
  char linebuf[dc::kLines * dc::kLineLength] = {};
  std::int16_t from = 1;
  std::int16_t to = 2;
  const std::int16_t row = 1;
  for (auto _ : state) {
    dcstat(top, left, row, to, screen.head);
    dcmove(a.r4, a.r8, a.i2, a.i4, Kind, nrows, ncols, top, left, bottom, right, row, to, visrows,
           viscols, screen.grid, linebuf, row, from);
    std::swap(from, to);
  }
}

BENCHMARK_TEMPLATE(BM_FullRedraw, float, 1);
BENCHMARK_TEMPLATE(BM_FullRedraw, double, 2);
BENCHMARK_TEMPLATE(BM_FullRedraw, std::int16_t, 3);
BENCHMARK_TEMPLATE(BM_FullRedraw, std::int32_t, 4);
BENCHMARK_TEMPLATE(BM_HighlightMove, float, 1);
BENCHMARK_TEMPLATE(BM_HighlightMove, double, 2);
BENCHMARK_TEMPLATE(BM_HighlightMove, std::int16_t, 3);
BENCHMARK_TEMPLATE(BM_HighlightMove, std::int32_t, 4);

// Feeds the viewer's key loop one PgDn per benchmark iteration, then Q and Y. The timing
// starts at the first key request, after the viewer's start-up, so each iteration is one
// PgDn handled in full: the view moved, the status and the grid redrawn.
class PageDownKeys : public pc::KeySource {
 public:
  explicit PageDownKeys(benchmark::State& state) : state_(state) {}
  pc::KeyPair next_key() override {
    if (!done_) {
      if (it_) {
        ++*it_;
      } else {
        it_.emplace(state_.begin());
        end_.emplace(state_.end());  // starts the timing
      }
      if (*it_ != *end_) return pc::keys::PgDn;
      done_ = true;  // the comparison that ended the loop stopped the timing
    }
    return quit_keys_++ == 0 ? pc::KeyPair{0x10, 'Q'} : pc::KeyPair{0x15, 'Y'};
  }

 private:
  benchmark::State& state_;
  std::optional<benchmark::State::StateIterator> it_;
  std::optional<benchmark::State::StateIterator> end_;
  bool done_ = false;
  int quit_keys_ = 0;
};

void page_down_through_viewer(benchmark::State& state, std::int16_t* matrix, std::int16_t nrows,
                              std::int16_t ncols) {
  pc::Machine machine;
  pc::ScopedMachine scope(machine);
  PageDownKeys keys(state);
  machine.set_key_source(&keys);
  const std::int16_t kind = 3;
  dcview(nullptr, nullptr, matrix, nullptr, nrows, ncols, kind, "BENCH MATRIX");
}

void BM_PageDownDemoSize(benchmark::State& state) {
  std::vector<std::int16_t> m = sum_matrix<std::int16_t>(87, 43);
  page_down_through_viewer(state, m.data(), 87, 43);
}

void BM_PageDownLargest(benchmark::State& state) {
  const std::size_t bytes = std::size_t{32767} * 32767 * sizeof(std::int16_t);
  void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (memory == MAP_FAILED) {
    state.SkipWithError("no room for 2 GiB of address space");
    return;
  }
  page_down_through_viewer(state, static_cast<std::int16_t*>(memory), 32767, 32767);
  munmap(memory, bytes);
}

BENCHMARK(BM_PageDownDemoSize);
BENCHMARK(BM_PageDownLargest);

}  // namespace
