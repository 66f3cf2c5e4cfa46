// An edit of a compressed chunk that is torn and killed at any one of its writes: the next
// opening undoes it from the journal, says so, and every cell reads back whole with its old
// value; an edit that was never torn lands.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>

#include "dataset_support.hpp"
#include "hdf5_file.hpp"
#include "hdf5_files.hpp"
#include "netcdf_file.hpp"
#include "netcdf_files.hpp"
#include "probe_process.hpp"

namespace dataset_tests {
namespace {

struct TornCase {
  const char* label;
  const char* file_name;
  const char* name;
  void (*create)(const std::string& path);
};

constexpr std::size_t kRows = 60;
constexpr std::size_t kCols = 50;

void create_hdf5(const std::string& path, bool latest) {
  write_hdf5(path, {{"/data", H5T_IEEE_F64LE, {kRows, kCols}, {16, 16}, pattern(3000, true)}},
             latest);
}

// The whole variable as the library reads it in a fresh opening; empty when it does not.
std::vector<double> whole(const std::string& path, const std::string& name, bool netcdf) {
  std::vector<double> values(kRows * kCols);
  if (netcdf) {
    int ncid = -1;
    int varid = -1;
    if (nc_open(path.c_str(), NC_NOWRITE, &ncid) != NC_NOERR) return {};
    const bool ok = nc_inq_varid(ncid, name.c_str(), &varid) == NC_NOERR &&
                    nc_get_var_double(ncid, varid, values.data()) == NC_NOERR;
    nc_close(ncid);
    return ok ? values : std::vector<double>{};
  }
  const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
  if (file < 0) return {};
  const hid_t dataset = H5Dopen2(file, name.c_str(), H5P_DEFAULT);
  const bool ok =
      H5Dread(dataset, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()) >= 0;
  H5Dclose(dataset);
  H5Fclose(file);
  return ok ? values : std::vector<double>{};
}

TEST(InterruptedEdit, ATornWriteIsUndoneAtTheNextOpening) {
  const std::vector<TornCase> cases = {
      {"HDF5", "torn.h5", "/data", [](const std::string& p) { create_hdf5(p, false); }},
      {"HDF5 newest format", "torn.h5", "/data",
       [](const std::string& p) { create_hdf5(p, true); }},
      {"netCDF-4", "torn.nc", "data",
       [](const std::string& p) {
         write_netcdf(p, NC_NETCDF4,
                      {{"", "data", NC_DOUBLE, {kRows, kCols}, {16, 16}, pattern(3000, true), {}}});
       }},
  };
  for (const TornCase& c : cases) {
    SCOPED_TRACE(c.label);
    const bool netcdf = std::string(c.file_name).ends_with(".nc");
    int kills = 0;
    bool landed = false;
    for (int tear_at = 1; tear_at <= 60 && !landed; ++tear_at) {
      SCOPED_TRACE("torn at write " + std::to_string(tear_at));
      ScratchFolder folder;
      const std::string path = folder.file(c.file_name);
      c.create(path);
      const std::vector<double> before = whole(path, c.name, netcdf);
      ASSERT_FALSE(before.empty());
      ProbeProcess probe({"edit", path, c.name, "20", "17", "4242.125"},
                         write_fault(path, "tear", tear_at));
      const std::string first = probe.line();
      const int status = probe.wait();
      if (first == "ok") {
        landed = true;
        EXPECT_EQ(whole(path, c.name, netcdf)[20 * kCols + 17], 4242.125);
        continue;
      }
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << first;
      ++kills;
      // The next opening undoes the torn edit and says so in the header.
      sources::FileOptions options;
      options.dataset = c.name;
      auto opened = netcdf ? sources::netcdf::open_variable(path, options)
                           : sources::hdf5::open_dataset(path, options);
      EXPECT_NE(opened->matrix().note.find("an interrupted edit was undone"), std::string::npos)
          << opened->matrix().note;
      EXPECT_FALSE(std::filesystem::exists(
          folder.file(std::string(".") + c.file_name + ".matview-journal")));
      double shown = 0;
      auto* source = std::get<engine::BlockSource*>(opened->matrix().access);
      ASSERT_TRUE(source->read_block(20, 17, 1, 1, &shown).ok);
      EXPECT_EQ(shown, before[20 * kCols + 17]);
      opened.reset();
      EXPECT_EQ(whole(path, c.name, netcdf), before);
    }
    EXPECT_TRUE(landed);
    EXPECT_GE(kills, 2);
  }
}

}  // namespace
}  // namespace dataset_tests
