// The file readers: a 20 GB .npy opened and its first screen read against a 1 KB one, a
// screen read at the end of the 20 GB file against one at its start, and the text readers'
// speed (MB/s) and memory (bytes per cell, per non-zero). Files go to /tmp (the 20 GB one
// as a sparse file that takes no disk space) and are removed at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <variant>

#include "delimited_reader.hpp"
#include "matrix_market_reader.hpp"
#include "open_file.hpp"

namespace {

const std::filesystem::path kFolder =
    std::filesystem::temp_directory_path() / ("matview-bench-" + std::to_string(getpid()));
// The files go when the program ends.
const struct RemoveFolder {
  ~RemoveFolder() { std::filesystem::remove_all(kFolder); }
} remove_folder;

std::string npy_header(const std::string& shape) {
  std::string dictionary = "{'descr': '<f8', 'fortran_order': False, 'shape': " + shape + ", }";
  while ((10 + dictionary.size() + 1) % 64 != 0) dictionary += ' ';
  dictionary += '\n';
  std::string header = "\x93NUMPY\x01";
  header += '\0';
  header += static_cast<char>(dictionary.size() & 0xff);
  header += static_cast<char>(dictionary.size() >> 8);
  return header + dictionary;
}

// A .npy of rows x cols doubles, all zero; sparse on disk.
std::string npy_of_zeros(const std::string& name, long rows, long cols) {
  std::filesystem::create_directories(kFolder);
  const std::string path = (kFolder / name).string();
  const std::string header =
      npy_header("(" + std::to_string(rows) + ", " + std::to_string(cols) + ")");
  std::ofstream(path, std::ios::binary) << header;
  if (truncate(path.c_str(), static_cast<off_t>(header.size() + 8ul * static_cast<unsigned long>(
                                                                          rows * cols))) != 0) {
    std::perror("truncate");
  }
  return path;
}

// Reads the cells a 25-row, 10-column screen shows at (row, 0), as the engine does.
double read_screen(const engine::Matrix& matrix, std::int64_t row) {
  const auto& memory = std::get<engine::MemoryAccess>(matrix.access);
  double sum = 0;
  for (std::int64_t i = row; i < row + 25; ++i) {
    for (std::int64_t j = 0; j < 10; ++j) {
      double value = 0;
      std::memcpy(&value, memory.base + i * memory.row_stride + j * memory.col_stride,
                  sizeof value);
      sum += value;
    }
  }
  return sum;
}

void NpyFirstScreen(benchmark::State& state, long rows, long cols) {
  const std::string path = npy_of_zeros("first" + std::to_string(rows) + ".npy", rows, cols);
  for (auto _ : state) {
    auto file = sources::open_file(path, {});
    benchmark::DoNotOptimize(read_screen(file->matrix(), 0));
  }
  std::filesystem::remove(path);
}
BENCHMARK_CAPTURE(NpyFirstScreen, npy_1KB, 10, 12);
BENCHMARK_CAPTURE(NpyFirstScreen, npy_20GB, 50000, 50000);

// PgDn: the next screen's cells, never read before (the mapping is opened anew each time).
void NpyPageDown(benchmark::State& state, bool at_end) {
  const std::string path = npy_of_zeros("page.npy", 50000, 50000);
  auto file = sources::open_file(path, {});
  std::int64_t row = at_end ? 50000 - 25 * 1000 : 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(read_screen(file->matrix(), row));
    row += 25;
    if (row + 25 > 50000) row = at_end ? 50000 - 25 * 1000 : 0;
  }
  file.reset();
  std::filesystem::remove(path);
}
BENCHMARK_CAPTURE(NpyPageDown, start_of_20GB, false);
BENCHMARK_CAPTURE(NpyPageDown, end_of_20GB, true);

std::size_t heap_in_use() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// About 100 MB of CSV: 8 columns of doubles printed to 17 significant digits, as exports do.
std::string csv_file() {
  const std::string path = (kFolder / "numbers.csv").string();
  if (std::filesystem::exists(path)) return path;
  std::filesystem::create_directories(kFolder);
  std::mt19937_64 random(1);
  std::uniform_real_distribution<double> values(-1000, 1000);
  std::FILE* out = std::fopen(path.c_str(), "w");
  std::fputs("a,b,c,d,e,f,g,h\n", out);
  for (int row = 0; row < 550000; ++row) {
    for (int col = 0; col < 8; ++col) std::fprintf(out, col ? ",%.17g" : "%.17g", values(random));
    std::fputc('\n', out);
  }
  std::fclose(out);
  return path;
}

void CsvParse(benchmark::State& state) {
  const std::string path = csv_file();
  const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
  double per_cell = 0;
  for (auto _ : state) {
    const std::size_t before = heap_in_use();
    sources::DelimitedTable table = sources::read_delimited(path);
    per_cell =
        static_cast<double>(heap_in_use() - before) / static_cast<double>(table.rows * table.cols);
    benchmark::DoNotOptimize(table.values[0]);
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["bytes_per_cell"] = per_cell;
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(CsvParse)->Unit(benchmark::kMillisecond)->Iterations(3);

// About 100 MB of coordinate entries, in column order as most files are.
std::string market_file(bool sorted) {
  const std::string path = (kFolder / (sorted ? "sorted.mtx" : "shuffled.mtx")).string();
  if (std::filesystem::exists(path)) return path;
  std::filesystem::create_directories(kFolder);
  std::mt19937_64 random(2);
  std::uniform_real_distribution<double> values(-1, 1);
  const int n = 1000000;
  const int per_column = 4;
  std::FILE* out = std::fopen(path.c_str(), "w");
  std::fprintf(out, "%%%%MatrixMarket matrix coordinate real general\n%d %d %d\n", n, n,
               n * per_column);
  std::uniform_int_distribution<int> rows(1, n);
  for (int col = 1; col <= n; ++col) {
    for (int k = 0; k < per_column; ++k) {
      const int row = sorted ? (col * 7 + k * (n / per_column)) % n + 1 : rows(random);
      std::fprintf(out, "%d %d %.17g\n", row, sorted ? col : rows(random), values(random));
    }
  }
  std::fclose(out);
  return path;
}

void MatrixMarketParse(benchmark::State& state, bool sorted) {
  const std::string path = market_file(sorted);
  const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
  double per_entry = 0;
  for (auto _ : state) {
    const std::size_t before = heap_in_use();
    sources::MatrixMarket market = sources::read_matrix_market(path);
    per_entry =
        static_cast<double>(heap_in_use() - before) / static_cast<double>(market.entries.size());
    benchmark::DoNotOptimize(market.entries.data());
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["bytes_per_nonzero"] = per_entry;
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK_CAPTURE(MatrixMarketParse, column_order, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(MatrixMarketParse, any_order, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
