// Files shared with other programs: another process reads the file while it is viewed,
// one that holds it for writing makes an Edit refused with one line (the cell keeps its
// value), and a file that a single-writer/multiple-reader writer holds is viewed beside it,
// its new values read again.
#include <gtest/gtest.h>

#include "dataset_support.hpp"
#include "hdf5_file.hpp"
#include "hdf5_files.hpp"
#include "netcdf_file.hpp"
#include "netcdf_files.hpp"
#include "probe_process.hpp"

namespace dataset_tests {
namespace {

struct SharedCase {
  const char* label;
  const char* file_name;
  const char* name;     // as matview names it
  const char* dataset;  // as the HDF5 library names it
  void (*create)(const std::string& path);
};

std::vector<SharedCase> shared_cases() {
  return {
      {"HDF5", "shared.h5", "/data", "/data",
       [](const std::string& p) {
         write_hdf5(p, {{"/data", H5T_IEEE_F64LE, {30, 20}, {8, 8}, pattern(600, true)}});
       }},
      {"HDF5 newest format", "shared.h5", "/data", "/data",
       [](const std::string& p) {
         write_hdf5(p, {{"/data", H5T_IEEE_F64LE, {30, 20}, {}, pattern(600, true)}}, true);
       }},
      {"netCDF-4", "shared.nc", "data", "/data",
       [](const std::string& p) {
         write_netcdf(p, NC_NETCDF4,
                      {{"", "data", NC_DOUBLE, {30, 20}, {8, 8}, pattern(600, true), {}}});
       }},
  };
}

std::unique_ptr<sources::OpenedFile> open_shared(const SharedCase& c, const std::string& path) {
  sources::FileOptions options;
  options.dataset = c.name;
  return std::string(c.file_name).ends_with(".nc") ? sources::netcdf::open_variable(path, options)
                                                   : sources::hdf5::open_dataset(path, options);
}

double cell(const sources::OpenedFile& opened, std::int64_t row, std::int64_t col) {
  double value = 0;
  const auto result =
      std::get<engine::BlockSource*>(opened.matrix().access)->read_block(row, col, 1, 1, &value);
  EXPECT_TRUE(result.ok) << result.message;
  return value;
}

TEST(SharedFiles, AnotherProgramReadsWhileTheFileIsViewed) {
  for (const SharedCase& c : shared_cases()) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    const std::string path = folder.file(c.file_name);
    c.create(path);
    const auto opened = open_shared(c, path);
    ASSERT_FALSE(opened->matrix().read_only);
    ProbeProcess reader({"read", path, c.dataset, "3", "4"});
    EXPECT_EQ(reader.line(), "value " + std::to_string(static_cast<int>(pattern_value(64, true))));
    EXPECT_EQ(reader.wait(), 0);  // until it ends, its lock would refuse the edit below
    // An edit made while viewed is what the other program reads next.
    const double value = 12.5;
    ASSERT_TRUE(
        std::get<engine::BlockSource*>(opened->matrix().access)->write_cell(3, 4, &value).ok);
    ProbeProcess again({"read", path, c.dataset, "3", "4"});
    EXPECT_EQ(again.line(), "value 12.5");
  }
}

// (A netCDF-4 file is read through the NetCDF library, which keeps the HDF5 library's shared
// lock while the file is viewed: no other program opens it for writing meanwhile.)
TEST(SharedFiles, AnEditWhileAnotherProgramWritesIsRefused) {
  for (const SharedCase& c : shared_cases()) {
    if (std::string(c.file_name).ends_with(".nc")) continue;
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    const std::string path = folder.file(c.file_name);
    c.create(path);
    const auto opened = open_shared(c, path);
    auto* source = std::get<engine::BlockSource*>(opened->matrix().access);
    {
      ProbeProcess writer({"hold", path});
      ASSERT_EQ(writer.line(), "held");
      const double value = 77.0;
      const engine::SourceResult refused = source->write_cell(5, 6, &value);
      EXPECT_FALSE(refused.ok);
      EXPECT_NE(refused.message.find("another program has the file open"), std::string::npos)
          << refused.message;
      EXPECT_EQ(refused.message.find('\n'), std::string::npos);
      // A file of the newest format that another program holds for writing cannot be read
      // meanwhile (the library refuses it): the view says so rather than show old values.
      double shown = 0;
      const engine::SourceResult read = source->read_block(5, 6, 1, 1, &shown);
      if (read.ok) {
        EXPECT_EQ(shown, pattern_value(5 * 20 + 6, true));
      } else {
        EXPECT_NE(read.message.find("marked as open for writing"), std::string::npos)
            << read.message;
      }
      writer.close_input();
      EXPECT_EQ(writer.wait(), 0);
    }
    EXPECT_EQ(cell(*opened, 5, 6), pattern_value(5 * 20 + 6, true));
    // Once the other program is done, edits are made again: a refusal is not a failure.
    const double value = 78.0;
    const engine::SourceResult stored = source->write_cell(5, 6, &value);
    EXPECT_TRUE(stored.ok) << stored.message;
    EXPECT_EQ(cell(*opened, 5, 6), 78.0);
  }
}

TEST(SharedFiles, ASingleWriterMultipleReaderFileIsViewedBesideItsWriter) {
  ScratchFolder folder;
  const std::string path = folder.file("swmr.h5");
  write_hdf5(path, {{"/data", H5T_IEEE_F64LE, {30, 20}, {8, 8}, pattern(600, true)}}, true);
  ProbeProcess writer({"swmr", path, "/data"});
  ASSERT_EQ(writer.line(), "writing");
  const auto opened = sources::hdf5::open_dataset(path, {});
  EXPECT_EQ(cell(*opened, 2, 3), pattern_value(43, true));
  writer.send("2 3 -9.75\n");
  ASSERT_EQ(writer.line(), "ok");
  // Read again (R in the viewer): the writer's new value.
  EXPECT_EQ(cell(*opened, 2, 3), -9.75);
  writer.close_input();
  EXPECT_EQ(writer.wait(), 0);
}

}  // namespace
}  // namespace dataset_tests

namespace dataset_tests {
namespace {

// A file of the newest format whose writer was killed keeps its mark "open for writing",
// and the library opens it no more: one line says what happened and how to clear it.
TEST(SharedFiles, AFileLeftMarkedByAKilledWriterSaysHowToClearIt) {
  ScratchFolder folder;
  const std::string path = folder.file("marked.h5");
  write_hdf5(path, {{"/data", H5T_IEEE_F64LE, {4, 4}, {}, pattern(16, true)}}, true);
  {
    ProbeProcess writer({"hold", path});
    ASSERT_EQ(writer.line(), "held");
  }  // killed with SIGKILL
  try {
    sources::hdf5::open_dataset(path, {});
    ADD_FAILURE() << "opened";
  } catch (const sources::FileError& e) {
    const std::string message = e.what();
    EXPECT_EQ(message.find('\n'), std::string::npos);
    EXPECT_EQ(message.rfind(path + ": marked as open for writing", 0), 0u) << message;
    EXPECT_NE(message.find("`h5clear -s " + path + "` clears the mark"), std::string::npos)
        << message;
  }
}

}  // namespace
}  // namespace dataset_tests
