// Find and the statistics over a mapped .npy of doubles (row-major, the file named by
// MATVIEW_FIND_NPY): bench/find_vs_numpy.sh makes the file and runs numpy beside this.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "find_scan.hpp"
#include "mapped_npy.hpp"
#include "statistics.hpp"

namespace {

// Both benchmarks share one mapping, made on the first call. If MATVIEW_FIND_NPY is unset, getenv
// returns null, MappedNpy returns before mapping and ok stays false, so both benchmarks skip.
const bench_files::MappedNpy& mapped() {
  static const bench_files::MappedNpy m(std::getenv("MATVIEW_FIND_NPY"));
  return m;
}

void FindNaN(benchmark::State& state) {
  if (!mapped().ok) return state.SkipWithError("MATVIEW_FIND_NPY names no .npy");
  std::string error;
  // The query is parsed once, before the timed loop, so only the scan is measured.
  const fit::FindQuery nan = *fit::read_find_query("nan", {}, error);
  for (auto _ : state) {
    // Each iteration scans again from element (0, 0), with a predicate that returns true for every
    // position it is given.
    const fit::ScanOutcome o = fit::find_next(mapped().matrix, nan, 0, 0, false,
                                              [](std::int64_t, std::int64_t) { return true; });
    benchmark::DoNotOptimize(o.row);
  }
  // One double is 8 bytes per element, so a 16384 x 8192 file gives 2^30 bytes per iteration.
  const auto bytes = mapped().matrix.rows * mapped().matrix.cols * 8;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes);
}
BENCHMARK(FindNaN)->Unit(benchmark::kMillisecond)->MinTime(2);

void WholeStatistics(benchmark::State& state) {
  if (!mapped().ok) return state.SkipWithError("MATVIEW_FIND_NPY names no .npy");
  const engine::Matrix& m = mapped().matrix;
  for (auto _ : state) {
    // The rectangle starts at (0, 0) and spans every row and column, so the statistics cover the
    // whole matrix.
    const fit::StatisticsOutcome o = fit::statistics_of(
        m, {0, 0, m.rows, m.cols}, [](std::int64_t, std::int64_t) { return true; });
    benchmark::DoNotOptimize(o.statistics.sum);
  }
}
BENCHMARK(WholeStatistics)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
