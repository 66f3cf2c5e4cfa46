// Find and the statistics over a mapped .npy of doubles (row-major, the file named by
// MATVIEW_FIND_NPY): bench/find_vs_numpy.sh makes the file and runs numpy beside this.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "find_scan.hpp"
#include "statistics.hpp"

namespace {

struct Mapped {
  engine::Matrix matrix;
  bool ok = false;
  Mapped() {
    const char* path = std::getenv("MATVIEW_FIND_NPY");
    if (path == nullptr) return;
    const int fd = open(path, O_RDONLY);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) return;
    void* at = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
    close(fd);
    if (at == MAP_FAILED) return;
    auto* bytes = static_cast<std::byte*>(at);
    // Version 1.0 header: its length at bytes 8-9; the shape's columns in "(rows, cols)".
    std::uint16_t header = 0;
    std::memcpy(&header, bytes + 8, 2);
    const std::string dict(reinterpret_cast<const char*>(bytes) + 10, header);
    const std::size_t shape = dict.find('(');
    const long long rows = std::stoll(dict.substr(shape + 1));
    const long long cols = std::stoll(dict.substr(dict.find(',', shape) + 1));
    matrix.kind = engine::Kind::R8;
    matrix.rows = rows;
    matrix.cols = cols;
    matrix.access = engine::MemoryAccess{bytes + 10 + header, cols * 8, 8};
    ok = true;
  }
};

const Mapped& mapped() {
  static const Mapped m;
  return m;
}

void FindNaN(benchmark::State& state) {
  if (!mapped().ok) return state.SkipWithError("MATVIEW_FIND_NPY names no .npy");
  std::string error;
  const fit::FindQuery nan = *fit::read_find_query("nan", {}, error);
  for (auto _ : state) {
    const fit::ScanOutcome o = fit::find_next(mapped().matrix, nan, 0, 0, false,
                                              [](std::int64_t, std::int64_t) { return true; });
    benchmark::DoNotOptimize(o.row);
  }
  const auto bytes = mapped().matrix.rows * mapped().matrix.cols * 8;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes);
}
BENCHMARK(FindNaN)->Unit(benchmark::kMillisecond)->MinTime(2);

void WholeStatistics(benchmark::State& state) {
  if (!mapped().ok) return state.SkipWithError("MATVIEW_FIND_NPY names no .npy");
  const engine::Matrix& m = mapped().matrix;
  for (auto _ : state) {
    const fit::StatisticsOutcome o = fit::statistics_of(
        m, {0, 0, m.rows, m.cols}, [](std::int64_t, std::int64_t) { return true; });
    benchmark::DoNotOptimize(o.statistics.sum);
  }
}
BENCHMARK(WholeStatistics)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
