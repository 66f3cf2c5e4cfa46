// The overview's passes at the sizes that matter: a 1 GiB dense matrix in memory (exact;
// compare with bench/overview_vs_numpy.py), 10^6 stored entries of a 100,000 x 100,000
// Matrix Market matrix (exact, from the entries, with the picture drawn), and the first
// sampled picture of a 20 GB mapped file that is mostly holes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "market_sources.hpp"
#include "overview_picture.hpp"
#include "overview_scan.hpp"
#include "pc/machine.hpp"

namespace {

// An 80 x 25 screen: 22 picture rows of half blocks, 80 columns.
overview::BinLayout screen_layout(std::int64_t rows, std::int64_t cols) {
  return overview::layout_bins({0, 0, rows, cols}, 44, 80, 1);
}

void BM_ExactOneGiBInMemory(benchmark::State& state) {
  const std::int64_t rows = 16384;
  const std::int64_t cols = 8192;  // 2^27 doubles: 1 GiB
  std::vector<double> values(static_cast<std::size_t>(rows * cols));
  std::mt19937_64 random(7);
  for (double& v : values) v = static_cast<double>(random() % 2001) - 1000.0;
  engine::Matrix m;
  m.rows = rows;
  m.cols = cols;
  m.access = engine::MemoryAccess{reinterpret_cast<std::byte*>(values.data()),
                                  cols * std::int64_t{sizeof(double)}, sizeof(double)};
  for (auto _ : state) {
    overview::OverviewScan scan(m, screen_layout(rows, cols));
    scan.finish();
    benchmark::DoNotOptimize(scan.bins().data());
  }
  state.SetBytesProcessed(state.iterations() * rows * cols * std::int64_t{sizeof(double)});
}
BENCHMARK(BM_ExactOneGiBInMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MillionStoredEntriesToScreen(benchmark::State& state) {
  sources::MatrixMarket market;
  market.rows = market.cols = 100000;
  std::mt19937 random(11);
  std::vector<sources::SparseEntry> entries;
  for (int k = 0; k < 1000000; ++k) {
    sources::SparseEntry e{static_cast<std::int32_t>(random() % 100000),
                           static_cast<std::int32_t>(random() % 100000),
                           {}};
    e.value.real = static_cast<double>(random() % 100) - 50;
    entries.push_back(e);
  }
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return a.col != b.col ? a.col < b.col : a.row < b.row;
  });
  entries.erase(
      std::unique(entries.begin(), entries.end(),
                  [](const auto& a, const auto& b) { return a.col == b.col && a.row == b.row; }),
      entries.end());
  market.entries = std::move(entries);
  sources::MarketSparseSource source(market, engine::Kind::R8);
  engine::Matrix m;
  m.rows = m.cols = 100000;
  m.access = static_cast<engine::BlockSource*>(&source);
  pc::Machine machine;
  machine.set_terminal_colours(256);
  for (auto _ : state) {
    overview::OverviewScan scan(m, screen_layout(m.rows, m.cols));
    scan.finish();
    overview::Picture picture;
    picture.bins = &scan.bins();
    picture.layout = scan.layout();
    overview::draw_picture(machine, picture);
  }
}
BENCHMARK(BM_MillionStoredEntriesToScreen)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FirstSampledPictureOf20GB(benchmark::State& state) {
  const std::int64_t rows = 50000;
  const std::int64_t cols = 50000;  // 2.5e9 doubles: 20 GB
  const std::size_t bytes = static_cast<std::size_t>(rows * cols) * sizeof(double);
  char path[] = "/tmp/overview_bench_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0 || ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
    state.SkipWithError("no room for a sparse 20 GB file");
    return;
  }
  // A few non-zero elements; the rest are holes.
  for (std::int64_t k = 0; k < 1000; ++k) {
    const double v = static_cast<double>(k + 1);
    const auto at = static_cast<off_t>(((k * 7919) % rows * cols + (k * 104729) % cols) * 8);
    if (pwrite(fd, &v, sizeof v, at) != sizeof v) state.SkipWithError("write failed");
  }
  void* map = mmap(nullptr, bytes, PROT_READ, MAP_SHARED, fd, 0);
  engine::Matrix m;
  m.rows = rows;
  m.cols = cols;
  m.access = engine::MemoryAccess{static_cast<std::byte*>(map), cols * 8, 8};
  for (auto _ : state) {
    overview::OverviewScan scan(m, screen_layout(rows, cols));
    const std::size_t last = scan.bins().size() - 1;
    // The first level is whole once its last bin has its sample.
    while (scan.bins()[last].count == 0) scan.advance(std::chrono::steady_clock::now());
    if (!scan.sampled()) state.SkipWithError("not sampled");
  }
  munmap(map, bytes);
  close(fd);
  unlink(path);
}
BENCHMARK(BM_FirstSampledPictureOf20GB)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
