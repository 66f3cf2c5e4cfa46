// HDF5 datasets through the block source the viewer reads: a 1 GiB chunked, gzip-compressed
// 2-D float64 dataset (first screen from opening the file, PgDn, GoTo to the far corner and
// back) and contiguous datasets of 8 MB, 800 MB and 80 GB (a sparse file), whose cost per key
// should not differ. Each benchmark reports the process's peak resident memory.
//
// The files are written once, by a child process (so its memory does not count), into a
// scratch folder under the system's temporary folder that is removed at exit.
#include <benchmark/benchmark.h>
#include <hdf5.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "hdf5_file.hpp"
#include "hdf5_grids.hpp"

namespace {

using namespace bench_grids;

// A 240 x 64 terminal in the fit layout shows about 54 rows of 15 cells.
constexpr std::int64_t kScreenRows = 54;
constexpr std::int64_t kScreenCols = 15;

class BenchFiles {
 public:
  BenchFiles() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "matview-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    const pid_t child = fork();
    if (child == 0) {
      write_chunked(chunked());
      write_contiguous(contiguous(1000), 1000);
      write_contiguous(contiguous(10000), 10000);
      write_contiguous(contiguous(100000), 100000);
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
  }
  ~BenchFiles() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  std::string chunked() const { return (folder_ / "chunked.h5").string(); }
  std::string contiguous(hsize_t n) const {
    return (folder_ / ("contiguous" + std::to_string(n) + ".h5")).string();
  }

 private:
  std::filesystem::path folder_;
};

const BenchFiles& files() {
  static const BenchFiles instance;
  return instance;
}

double peak_rss_mb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

engine::BlockSource* source_of(const sources::OpenedFile& file) {
  return std::get<engine::BlockSource*>(file.matrix().access);
}

std::vector<std::byte> screen_buffer() {
  return std::vector<std::byte>(static_cast<std::size_t>(kScreenRows * kScreenCols) * 8);
}

sources::FileOptions read_only() {
  sources::FileOptions options;
  options.read_only = true;
  return options;
}

// From nothing to the first screen's values: open the file and the dataset, read the block.
void BM_ChunkedFirstScreen(benchmark::State& state) {
  const std::string path = files().chunked();
  std::vector<std::byte> block = screen_buffer();
  for (auto _ : state) {
    const auto file = sources::hdf5::open_dataset(path, read_only());
    if (!source_of(*file)->read_block(0, 0, kScreenRows, kScreenCols, block.data()).ok)
      state.SkipWithError("read failed");
    benchmark::DoNotOptimize(block.data());
  }
  state.counters["peak_rss_MB"] = peak_rss_mb();
}
BENCHMARK(BM_ChunkedFirstScreen)->Unit(benchmark::kMillisecond);

// PgDn down the first columns: a new chunk row every few keys.
void BM_ChunkedPgDn(benchmark::State& state) {
  const auto file = sources::hdf5::open_dataset(files().chunked(), read_only());
  std::vector<std::byte> block = screen_buffer();
  std::int64_t row = 0;
  for (auto _ : state) {
    row += kScreenRows;
    if (row + kScreenRows > static_cast<std::int64_t>(kChunkedRows)) row = 0;
    if (!source_of(*file)->read_block(row, 0, kScreenRows, kScreenCols, block.data()).ok)
      state.SkipWithError("read failed");
  }
  state.counters["peak_rss_MB"] = peak_rss_mb();
}
BENCHMARK(BM_ChunkedPgDn)->Unit(benchmark::kMillisecond);

// GoTo far away: every jump lands in chunks that are not in the cache (the far corner, then
// other far cells, each in chunks not read before or long evicted).
void BM_ChunkedGoToFarCorner(benchmark::State& state) {
  const auto file = sources::hdf5::open_dataset(files().chunked(), read_only());
  std::vector<std::byte> block = screen_buffer();
  constexpr auto kChunkRows = static_cast<std::int64_t>(kChunkedRows / kChunk);
  constexpr auto kChunkCols = static_cast<std::int64_t>(kChunkedCols / kChunk);
  std::int64_t k = 0;
  for (auto _ : state) {
    const std::int64_t row = static_cast<std::int64_t>(kChunkedRows) - kScreenRows -
                             (k % kChunkRows) * static_cast<std::int64_t>(kChunk);
    const std::int64_t col = static_cast<std::int64_t>(kChunkedCols) - kScreenCols -
                             ((k / kChunkRows) % kChunkCols) * static_cast<std::int64_t>(kChunk);
    ++k;
    if (!source_of(*file)->read_block(row, col, kScreenRows, kScreenCols, block.data()).ok)
      state.SkipWithError("read failed");
  }
  state.counters["peak_rss_MB"] = peak_rss_mb();
}
BENCHMARK(BM_ChunkedGoToFarCorner)->Unit(benchmark::kMillisecond);

// A key on a contiguous dataset (the highlight one row down, the screen redrawn): the same
// cost for 10^6 and for 10^10 elements.
void BM_ContiguousKey(benchmark::State& state) {
  const auto n = static_cast<hsize_t>(state.range(0));
  const auto file = sources::hdf5::open_dataset(files().contiguous(n), read_only());
  std::vector<std::byte> block = screen_buffer();
  const std::int64_t middle = static_cast<std::int64_t>(n) / 2;
  std::int64_t row = 0;
  for (auto _ : state) {
    row = (row + 1) % 100;
    if (!source_of(*file)
             ->read_block(middle + row, middle, kScreenRows, kScreenCols, block.data())
             .ok)
      state.SkipWithError("read failed");
  }
  state.counters["peak_rss_MB"] = peak_rss_mb();
}
BENCHMARK(BM_ContiguousKey)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
