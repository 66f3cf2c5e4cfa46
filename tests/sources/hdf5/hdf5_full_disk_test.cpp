// A disk that fills during edits of a compressed HDF5 dataset: the edit that fails is undone,
// nothing more is written to the file while it is viewed, the cells show what the file
// holds, and no cell that was not edited changes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <filesystem>
#include <map>
#include <random>
#include <set>

#include "dataset_support.hpp"
#include "hdf5_file.hpp"
#include "hdf5_files.hpp"
#include "probe_process.hpp"

namespace dataset_tests {
namespace {

constexpr hsize_t kSide = 512;

double original(hsize_t i, hsize_t j) {
  return static_cast<double>(i) * 1000.0 + static_cast<double>(j) + 0.25;
}

// 512 x 512 f8 in gzip chunks of 128 x 128.
void write_grid(const std::string& path) {
  std::vector<double> values(kSide * kSide);
  for (hsize_t i = 0; i < kSide; ++i)
    for (hsize_t j = 0; j < kSide; ++j) values[i * kSide + j] = original(i, j);
  write_hdf5(path, {{"/data", H5T_IEEE_F64LE, {kSide, kSide}, {128, 128}, values}});
}

// Edit k: a cell in another chunk each time, a value that compresses badly, so every edit
// moves its chunk to a new place at the end of the file.
struct GridEdit {
  hsize_t row;
  hsize_t col;
  double value;
};
GridEdit grid_edit(int k) {
  std::mt19937_64 random(static_cast<std::uint64_t>(k) + 1);
  return {static_cast<hsize_t>(k * 131) % kSide, static_cast<hsize_t>(k * 71 + 5) % kSide,
          std::uniform_real_distribution<double>(-1e6, 1e6)(random)};
}

// Every cell of the file: the acknowledged edits' values, the original everywhere else.
void expect_grid(const std::string& path,
                 const std::map<std::pair<hsize_t, hsize_t>, double>& edits) {
  const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
  ASSERT_GE(file, 0) << "the file does not open";
  const hid_t dataset = H5Dopen2(file, "/data", H5P_DEFAULT);
  std::vector<double> values(kSide * kSide);
  ASSERT_GE(H5Dread(dataset, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()), 0)
      << "the dataset does not read whole";
  H5Dclose(dataset);
  H5Fclose(file);
  int wrong = 0;
  for (hsize_t i = 0; i < kSide; ++i) {
    for (hsize_t j = 0; j < kSide; ++j) {
      const auto edit = edits.find({i, j});
      const double expected = edit == edits.end() ? original(i, j) : edit->second;
      if (values[i * kSide + j] != expected && ++wrong <= 5)
        ADD_FAILURE() << "cell (" << i << ", " << j << ") holds " << values[i * kSide + j]
                      << ", not " << expected;
    }
  }
  EXPECT_EQ(wrong, 0);
}

// A tmpfs of a given size mounted on a fresh folder (root only).
class SmallDisk {
 public:
  SmallDisk(const std::string& folder, const char* size) : folder_(folder) {
    std::filesystem::create_directory(folder_);
    const std::string options = std::string("size=") + size;
    mounted_ = mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return mounted_; }
  // Fills the disk with another file until only `spare` bytes are free.
  void fill_leaving(std::uint64_t spare) {
    struct statvfs disk {};
    statvfs(folder_.c_str(), &disk);
    const std::uint64_t free = static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize;
    const int fd = open((folder_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::vector<char> block(4096, 'x');
    for (std::uint64_t n = 0; n + spare + block.size() <= free; n += block.size())
      if (::write(fd, block.data(), block.size()) < 0) break;
    close(fd);
  }
  void empty_filler() { std::filesystem::remove(folder_ + "/filler"); }

 private:
  std::string folder_;
  bool mounted_ = false;
};

TEST(Hdf5FullDisk, ASmallFilesystemThatFills) {
  ScratchFolder folder;
  SmallDisk disk(folder.file("disk"), "2m");
  if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
  const std::string path = folder.file("disk/full.h5");
  write_grid(path);
  disk.fill_leaving(32 * 1024);

  std::map<std::pair<hsize_t, hsize_t>, double> acknowledged;
  int first_failure = -1;
  {
    const auto opened = sources::hdf5::open_dataset(path, {});
    auto* source = std::get<engine::BlockSource*>(opened->matrix().access);
    for (int k = 0; k < 12; ++k) {
      const GridEdit edit = grid_edit(k);
      const auto row = static_cast<std::int64_t>(edit.row);
      const auto col = static_cast<std::int64_t>(edit.col);
      const engine::SourceResult result = source->write_cell(row, col, &edit.value);
      if (result.ok) {
        EXPECT_EQ(first_failure, -1) << "edit " << k << " was made after a failed one";
        acknowledged[{edit.row, edit.col}] = edit.value;
        continue;
      }
      SCOPED_TRACE("edit " + std::to_string(k));
      EXPECT_EQ(result.message.find('\n'), std::string::npos) << result.message;
      if (first_failure < 0) {
        first_failure = k;
        EXPECT_NE(result.message.find("No space left on device"), std::string::npos)
            << result.message;
      }
      EXPECT_NE(result.message.find("read-only now"), std::string::npos) << result.message;
      // The cell shows what the file holds: its value before the edit.
      double shown = 0;
      ASSERT_TRUE(source->read_block(row, col, 1, 1, &shown).ok);
      EXPECT_EQ(shown, original(edit.row, edit.col));
    }
  }
  ASSERT_GE(first_failure, 0) << "the disk never filled";
  EXPECT_FALSE(std::filesystem::exists(folder.file("disk/.full.h5.matview-journal")));
  expect_grid(path, acknowledged);

  // With space again, a new opening edits as before.
  disk.empty_filler();
  const auto reopened = sources::hdf5::open_dataset(path, {});
  const double value = -1.5;
  EXPECT_TRUE(
      std::get<engine::BlockSource*>(reopened->matrix().access)->write_cell(0, 0, &value).ok);
}

// The same with the fault made by a write shim in another process, so that it runs without a
// filesystem of its own: the disk takes the first edits' bytes and then no more.
TEST(Hdf5FullDisk, AWriteShimThatReportsNoSpace) {
  ScratchFolder folder;
  const std::string path = folder.file("full.h5");
  write_grid(path);
  for (const long long room : {0LL, 60000LL, 150000LL}) {
    SCOPED_TRACE("room " + std::to_string(room));
    std::vector<std::string> arguments = {"edit", path, "/data"};
    for (int k = 0; k < 8; ++k) {
      const GridEdit edit = grid_edit(k);
      char value[32];
      std::snprintf(value, sizeof value, "%.17g", edit.value);
      arguments.insert(arguments.end(),
                       {std::to_string(edit.row), std::to_string(edit.col), value});
    }
    ProbeProcess probe(arguments, write_fault(path, "enospc", room));
    std::vector<std::string> lines = probe.rest();
    probe.wait();
    ASSERT_EQ(lines.size(), 17u);
    std::map<std::pair<hsize_t, hsize_t>, double> acknowledged;
    bool failed = false;
    for (int k = 0; k < 8; ++k) {
      const GridEdit edit = grid_edit(k);
      const std::string& line = lines[static_cast<std::size_t>(k)];
      if (line == "ok") {
        EXPECT_FALSE(failed) << "edit " << k << " was made after a failed one";
        acknowledged[{edit.row, edit.col}] =
            std::stod(lines[static_cast<std::size_t>(8 + k)].substr(
                lines[static_cast<std::size_t>(8 + k)].rfind(' ') + 1));
        continue;
      }
      EXPECT_NE(line.find("read-only now"), std::string::npos) << line;
      if (!failed) {
        EXPECT_NE(line.find("No space left on device"), std::string::npos) << line;
      }
      failed = true;
      // The viewer shows the cell's value as the file holds it.
      char expected[64];
      std::snprintf(expected, sizeof expected, "value %llu %llu %.17g",
                    static_cast<unsigned long long>(edit.row),
                    static_cast<unsigned long long>(edit.col), original(edit.row, edit.col));
      EXPECT_EQ(lines[static_cast<std::size_t>(8 + k)], expected);
    }
    EXPECT_TRUE(failed);
    expect_grid(path, acknowledged);
    write_grid(path);
  }
}

}  // namespace
}  // namespace dataset_tests
