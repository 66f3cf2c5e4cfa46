// Compare over two mapped 1 GiB .npy files of doubles (MATVIEW_COMPARE_A and _B): the
// differences' statistics (every element of both read) and ] from the first element to the
// first difference. bench/compare_vs_numpy.sh makes the files and runs numpy beside this.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "compare.hpp"
#include "mapped_npy.hpp"

namespace {

const bench_files::MappedNpy& a() {
  static const bench_files::MappedNpy m(std::getenv("MATVIEW_COMPARE_A"));
  return m;
}
const bench_files::MappedNpy& b() {
  static const bench_files::MappedNpy m(std::getenv("MATVIEW_COMPARE_B"));
  return m;
}

void DifferenceStatistics(benchmark::State& state) {
  if (!a().ok || !b().ok) return state.SkipWithError("MATVIEW_COMPARE_A and _B name no .npy");
  for (auto _ : state) {
    const fit::DifferenceOutcome o = fit::difference_statistics(
        a().matrix, b().matrix, {}, [](std::int64_t, std::int64_t) { return true; });
    state.counters["differences"] = static_cast<double>(o.statistics.count);
    benchmark::DoNotOptimize(o.statistics.max_gap);
  }
  const auto bytes = a().matrix.rows * a().matrix.cols * 8 * 2;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes);
}
BENCHMARK(DifferenceStatistics)->Unit(benchmark::kMillisecond)->MinTime(2);

// The first difference in reading order; the script puts the first one in the last row.
void FirstDifference(benchmark::State& state) {
  if (!a().ok || !b().ok) return state.SkipWithError("MATVIEW_COMPARE_A and _B name no .npy");
  for (auto _ : state) {
    const fit::ScanOutcome o = fit::find_difference(
        a().matrix, b().matrix, {}, 0, 0, false, [](std::int64_t, std::int64_t) { return true; });
    benchmark::DoNotOptimize(o.row);
  }
}
BENCHMARK(FirstDifference)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
