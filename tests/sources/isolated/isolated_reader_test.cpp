// HDF5 and NetCDF files read through the reader process: damaged files become one line
// naming the file, a reader that crashes, spins or allocates without bound is ended and
// named, and the viewer's side (this test program) lives on.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <iostream>
#include <map>

#include "damaged_files.hpp"
#include "open_file.hpp"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MATVIEW_TEST_ASAN 1
#endif
#endif
#ifndef MATVIEW_TEST_ASAN
#define MATVIEW_TEST_ASAN 0
#endif

namespace dataset_tests {
namespace {

using Clock = std::chrono::steady_clock;

// An environment variable set for one test.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnvironment() { unsetenv(name_); }

 private:
  const char* name_;
};

double milliseconds_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// What opening and reading the file came to: "opened, 3 of 9 blocks failed: why" or the
// error line.
std::string open_and_read(const std::string& path) {
  std::unique_ptr<sources::OpenedFile> file;
  try {
    file = sources::open_file(path, {});
  } catch (const sources::FileError& error) {
    const std::string line = error.what();
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_EQ(line.rfind(path + ": ", 0), 0u) << line;
    return line.substr(path.size() + 2);
  }
  const engine::Matrix& matrix = file->matrix();
  auto* source = std::get<engine::BlockSource*>(matrix.access);
  constexpr std::int64_t kTile = 16;
  std::vector<std::byte> block(kTile * kTile * 8);
  int blocks = 0;
  int failed = 0;
  std::string why;
  for (std::int64_t row = 0; row < std::min<std::int64_t>(matrix.rows, 64); row += kTile) {
    for (std::int64_t col = 0; col < std::min<std::int64_t>(matrix.cols, 64); col += kTile) {
      const engine::SourceResult result =
          source->read_block(row, col, std::min(kTile, matrix.rows - row),
                             std::min(kTile, matrix.cols - col), block.data());
      ++blocks;
      if (!result.ok) {
        ++failed;
        why = result.message;
        EXPECT_EQ(why.find('\n'), std::string::npos) << why;
      }
    }
  }
  return "opened, " + std::to_string(failed) + " of " + std::to_string(blocks) + " blocks failed" +
         (why.empty() ? "" : ": " + why);
}

// Each damaged file opens, or fails with one line naming the file; none takes this process
// with it. The outcomes are listed for the record.
TEST(IsolatedReader, DamagedFilesBecomeOneLine) {
  const ScopedEnvironment memory("MATVIEW_READER_MEMORY_MB", "1024");
  ScratchFolder folder;
  for (const DamagedFile& damaged : damaged_files(folder)) {
    const std::string path = folder.file(damaged.name);
    put_bytes(path, damaged.bytes);
    const auto start = Clock::now();
    const std::string outcome = open_and_read(path);
    std::cout << damaged.name << " (" << static_cast<int>(milliseconds_since(start))
              << " ms): " << outcome << '\n';
  }
}

// Classic headers that claim two thousand million variables or dimensions: where memory
// lets the library allocate for them, it then crashes; the crash is one line.
TEST(IsolatedReader, LibraryCrashOnHugeCountsIsOneLine) {
  const ScopedEnvironment memory("MATVIEW_READER_MEMORY_MB", "12000");
  ScratchFolder folder;
  for (const DamagedFile& damaged : lying_netcdf_headers()) {
    if (damaged.name != "huge_variable_count.nc") continue;
    const std::string path = folder.file(damaged.name);
    put_bytes(path, damaged.bytes);
    const std::string outcome = open_and_read(path);
#if defined(__SANITIZE_ADDRESS__) || MATVIEW_TEST_ASAN
    // The sanitizer's allocator refuses the request first and ends the reader.
    EXPECT_EQ(outcome.rfind("the NetCDF library ended reading the file (exit status 1: "
                            "AddressSanitizer: ",
                            0),
              0u)
        << outcome;
#else
    EXPECT_EQ(outcome, "the NetCDF library crashed reading the file (signal 11)");
#endif
  }
}

// Where the library's error stack says more than NetCDF's "HDF error" or a bare "HDF5
// library error", the line names it.
TEST(IsolatedReader, LibraryErrorsAreNamed) {
  ScratchFolder folder;
  std::map<std::string, std::string> valid;
  for (DamagedFile& file : valid_files(folder)) valid[file.name] = std::move(file.bytes);
  const std::string chunks = valid["chunked4.nc"];
  const std::string truncated = valid["contiguous.h5"].substr(0, 600);
  const std::string torn_chunk = overwritten(chunks, chunks.size() * 11 / 12, 8, false);
  put_bytes(folder.file("truncated.h5"), truncated);
  put_bytes(folder.file("torn.nc"), torn_chunk);
  EXPECT_EQ(open_and_read(folder.file("truncated.h5")),
            "cannot open the HDF5 file: truncated file: eof = 600, sblock->base_addr = 0, "
            "stored_eof = " +
                std::to_string(valid["contiguous.h5"].size()));
  EXPECT_EQ(open_and_read(folder.file("torn.nc")),
            "opened, 4 of 6 blocks failed: NetCDF: HDF error (inflate() failed)");
}

struct FaultCase {
  const char* fault;
  const char* file;
  const char* limit_name;  // an environment variable that bounds the reader, or nullptr
  const char* limit;
  const char* expected;  // what the line says after the file's name
};

// A reader that crashes, spins or allocates without bound, during the open, is ended and
// becomes one line naming the file and what happened.
TEST(IsolatedReader, FailingReaderBecomesOneLine) {
  ScratchFolder folder;
  write_hdf5(folder.file("a.h5"), {{"/a", H5T_IEEE_F64LE, {3, 4}, {}, pattern(12, true)}});
  write_netcdf(folder.file("a.nc"), 0, {{"", "t", NC_DOUBLE, {3, 4}, {}, pattern(12, true), {}}});
  const FaultCase cases[] = {
      {"crash", "a.h5", nullptr, nullptr, "the HDF5 library crashed reading the file (signal 11)"},
      {"crash", "a.nc", nullptr, nullptr,
       "the NetCDF library crashed reading the file (signal 11)"},
      {"spin", "a.nc", "MATVIEW_READER_CPU_SECONDS", "1",
       "the NetCDF library worked for more than 1 s of CPU time reading the file and was stopped"},
      {"allocate", "a.h5", "MATVIEW_READER_MEMORY_MB", "600",
       "the HDF5 library needed more than 600 MB of memory reading the file and was stopped"},
  };
  for (const FaultCase& c : cases) {
    const ScopedEnvironment fault("MATVIEW_READER_FAULT", c.fault);
    std::optional<ScopedEnvironment> limit;
    if (c.limit_name != nullptr) limit.emplace(c.limit_name, c.limit);
    const std::string path = folder.file(c.file);
    const auto start = Clock::now();
    EXPECT_EQ(open_and_read(path), c.expected) << c.fault << " " << c.file;
    std::cout << c.fault << " " << c.file << ": " << static_cast<int>(milliseconds_since(start))
              << " ms\n";
  }
}

// An open that takes long ends as soon as the progress callback says stop.
TEST(IsolatedReader, StoppedOpenEndsTheReader) {
  ScratchFolder folder;
  const std::string path = folder.file("a.h5");
  write_hdf5(path, {{"/a", H5T_IEEE_F64LE, {3, 4}, {}, pattern(12, true)}});
  const ScopedEnvironment fault("MATVIEW_READER_FAULT", "spin");
  for (const bool listing : {false, true}) {
    const auto start = Clock::now();
    Clock::time_point asked;
    const auto progress = [&](std::uint64_t, std::uint64_t) {
      if (milliseconds_since(start) < 300) return true;
      if (asked == Clock::time_point()) asked = Clock::now();
      return false;
    };
    if (listing)
      EXPECT_THROW(sources::list_arrays(path, progress), sources::LoadCancelled);
    else
      EXPECT_THROW(sources::open_file(path, {}, progress), sources::LoadCancelled);
    std::cout << (listing ? "list" : "open") << " stopped " << milliseconds_since(asked)
              << " ms after the stop\n";
  }
}

// A reader that crashes while the file is viewed: every read, write and the flush say so in
// one line, and the view's side goes on.
TEST(IsolatedReader, CrashWhileViewingFailsEachRequest) {
  ScratchFolder folder;
  const std::string path = folder.file("a.nc");
  write_netcdf(path, NC_NETCDF4, {{"", "t", NC_INT, {3, 4}, {}, pattern(12, true), {}}});
  const ScopedEnvironment fault("MATVIEW_READER_FAULT", "crash-read");
  auto file = sources::open_file(path, {});
  auto* source = std::get<engine::BlockSource*>(file->matrix().access);
  std::vector<std::byte> block(12 * 4);
  const std::string expected = "a.nc: the NetCDF library crashed reading the file (signal 11)";
  EXPECT_EQ(source->read_block(0, 0, 3, 4, block.data()).message, expected);
  EXPECT_EQ(source->read_block(0, 0, 1, 1, block.data()).message, expected);
  const std::int32_t value = 7;
  const engine::SourceResult written = source->write_cell(0, 0, &value);
  EXPECT_FALSE(written.ok);
  EXPECT_EQ(written.message, expected);
  EXPECT_EQ(file->flush(), "the NetCDF library crashed reading the file (signal 11)");
}

// Blocks of every size come back as the library reads them, edits land in the file, and
// the reader closes the file when the viewer is done.
TEST(IsolatedReader, BlocksAndEditsGoThroughTheReader) {
  ScratchFolder folder;
  const std::string path = folder.file("big.h5");
  write_hdf5(path, {{"/a", H5T_STD_I32LE, {300, 400}, {64, 64}, pattern(120000, true)}});
  auto file = sources::open_file(path, {});
  const engine::Matrix& matrix = file->matrix();
  EXPECT_EQ(matrix.title, "big.h5:/a");
  EXPECT_EQ(matrix.rows, 300);
  EXPECT_EQ(matrix.kind, engine::Kind::I4);
  auto* source = std::get<engine::BlockSource*>(matrix.access);
  // A small block, then one far larger than the shared memory first made.
  for (const std::int64_t size : {2, 250}) {
    std::vector<std::byte> block(static_cast<std::size_t>(size * size * 4));
    ASSERT_TRUE(source->read_block(10, 20, size, size, block.data()).ok);
    for (const std::int64_t r : {std::int64_t{0}, size - 1}) {
      EXPECT_EQ(element(engine::Kind::I4, block, static_cast<std::size_t>(r + (size - 1) * size)),
                pattern_value((10 + r) * 400 + 20 + size - 1, true));
    }
  }
  const std::int32_t value = -12345;
  ASSERT_TRUE(source->write_cell(299, 399, &value).ok);
  EXPECT_EQ(file->flush(), std::nullopt);
  file.reset();
  EXPECT_EQ(read_hdf5_element(path, "/a", {299, 399}), -12345);
}

// Every kind crosses to the reader and back: a 64-bit integer dataset stays int64, its
// values and an edit exact beyond 2^53.
TEST(IsolatedReader, EveryKindCrossesExactly) {
  ScratchFolder folder;
  const std::string path = folder.file("big.h5");
  const std::int64_t values[] = {INT64_MIN, (std::int64_t{1} << 53) + 1, -1, INT64_MAX};
  write_hdf5_bytes(path, "/big", H5T_STD_I64BE, H5T_NATIVE_INT64, {2, 2}, values);
  auto file = sources::open_file(path, {});
  ASSERT_EQ(file->matrix().kind, engine::Kind::I8);
  auto* source = std::get<engine::BlockSource*>(file->matrix().access);
  std::int64_t block[4] = {};
  ASSERT_TRUE(source->read_block(0, 0, 2, 2, block).ok);
  EXPECT_EQ(block[1], -1);  // column-major: (1, 0)
  EXPECT_EQ(block[2], (std::int64_t{1} << 53) + 1);
  EXPECT_EQ(block[3], INT64_MAX);
  const std::int64_t edit = (std::int64_t{1} << 53) + 3;
  ASSERT_TRUE(source->write_cell(1, 1, &edit).ok);
  file.reset();
  bool same_type = false;
  const std::vector<std::byte> stored =
      read_hdf5_bytes(path, "/big", H5T_NATIVE_INT64, H5T_STD_I64BE, &same_type);
  ASSERT_EQ(stored.size(), sizeof values);
  EXPECT_TRUE(same_type);
  std::int64_t last = 0;
  std::memcpy(&last, stored.data() + 3 * sizeof last, sizeof last);
  EXPECT_EQ(last, edit);
}

}  // namespace
}  // namespace dataset_tests
