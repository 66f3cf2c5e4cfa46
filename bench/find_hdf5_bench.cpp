// Find over a 1 GiB chunked, gzip-compressed HDF5 dataset (16384 x 8192 doubles, chunks of
// 256 x 256) whose only NaN is in the last row, beside the HDF5 library reading the whole
// dataset itself with H5Dread in bands of whole chunk rows, in one run. The file is made
// once at MATVIEW_FIND_H5 (default /tmp/matview_find_1gib.h5) and kept for the next run.
// Memory: this process's peak and the reader process's (where the library runs for matview).
#include <benchmark/benchmark.h>
#include <hdf5.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "find_scan.hpp"
#include "hdf5_grids.hpp"
#include "open_file.hpp"

namespace {

using namespace bench_grids;

std::string path() {
  const char* named = std::getenv("MATVIEW_FIND_H5");
  return named != nullptr ? named : "/tmp/matview_find_1gib.h5";
}

// The grid, then one NaN in the middle of the last row.
void make_file(const std::string& file) {
  if (std::filesystem::exists(file)) return;
  const pid_t child = fork();
  if (child == 0) {
    write_chunked(file);
    const hid_t f = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
    const hid_t dataset = H5Dopen2(f, "/grid", H5P_DEFAULT);
    const hid_t space = H5Dget_space(dataset);
    const hsize_t start[2] = {kChunkedRows - 1, kChunkedCols / 2};
    const hsize_t one[2] = {1, 1};
    H5Sselect_hyperslab(space, H5S_SELECT_SET, start, nullptr, one, nullptr);
    const hid_t memory = H5Screate_simple(2, one, nullptr);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    H5Dwrite(dataset, H5T_NATIVE_DOUBLE, memory, space, H5P_DEFAULT, &nan);
    H5Sclose(memory);
    H5Sclose(space);
    H5Dclose(dataset);
    H5Fclose(f);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
}

double peak_rss_mb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The peak resident memory of this process's children (the reader), from /proc.
double children_peak_mb() {
  double total = 0;
  const std::string parent = std::to_string(getpid());
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream status(entry.path() / "status");
    std::string line;
    std::string ppid;
    double peak = 0;
    while (std::getline(status, line)) {
      if (line.rfind("PPid:", 0) == 0) ppid = line.substr(line.find_first_not_of(" \t", 5));
      if (line.rfind("VmHWM:", 0) == 0) peak = std::stod(line.substr(6)) / 1024.0;
    }
    if (ppid == parent) total += peak;
  }
  return total;
}

// The library alone: every element, `band_rows` rows at a time (kChunk: bands of whole
// chunks, the library's best case; 128: the 8 MB bands Find asks a source for).
void H5DreadInRowBlocks(benchmark::State& state) {
  make_file(path());
  const auto band_rows = static_cast<hsize_t>(state.range(0));
  const hid_t file = H5Fopen(path().c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
  const hid_t dataset = H5Dopen2(file, "/grid", H5P_DEFAULT);
  const hid_t space = H5Dget_space(dataset);
  const hsize_t band[2] = {band_rows, kChunkedCols};
  const hid_t memory = H5Screate_simple(2, band, nullptr);
  std::vector<double> buffer(band_rows * kChunkedCols);
  for (auto _ : state) {
    std::size_t nans = 0;
    for (hsize_t top = 0; top < kChunkedRows; top += band_rows) {
      const hsize_t start[2] = {top, 0};
      H5Sselect_hyperslab(space, H5S_SELECT_SET, start, nullptr, band, nullptr);
      H5Dread(dataset, H5T_NATIVE_DOUBLE, memory, space, H5P_DEFAULT, buffer.data());
      for (const double x : buffer) nans += x != x ? 1 : 0;
    }
    if (nans != 1) state.SkipWithError("the file has not one NaN");
  }
  H5Sclose(memory);
  H5Sclose(space);
  H5Dclose(dataset);
  H5Fclose(file);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (std::int64_t{1} << 30));
  state.counters["peak_rss_MB"] = peak_rss_mb();
}
BENCHMARK(H5DreadInRowBlocks)
    ->Arg(static_cast<std::int64_t>(kChunk))
    ->Arg(128)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// matview: Find nan from the first element, through the reader process as the viewer opens
// the file.
void FindNaNInChunkedGzip(benchmark::State& state) {
  make_file(path());
  auto opened = sources::open_file(path(), {});
  const engine::Matrix& matrix = opened->matrix();
  std::string error;
  const fit::FindQuery nan = *fit::read_find_query("nan", {}, error);
  for (auto _ : state) {
    const fit::ScanOutcome o =
        fit::find_next(matrix, nan, 0, 0, false, [](std::int64_t, std::int64_t) { return true; });
    if (o.end != fit::ScanOutcome::End::Found ||
        o.row != static_cast<std::int64_t>(kChunkedRows) - 1)
      state.SkipWithError("the NaN was not found in the last row");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (std::int64_t{1} << 30));
  state.counters["peak_rss_MB"] = peak_rss_mb();
  state.counters["reader_peak_MB"] = children_peak_mb();
}
BENCHMARK(FindNaNInChunkedGzip)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
