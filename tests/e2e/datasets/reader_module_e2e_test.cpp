// matview reads HDF5 and NetCDF through loadable modules that only the reader process of
// such a file loads: the viewer itself maps neither library, whatever the file; an HDF5
// file that NetCDF wrote goes on to the NetCDF module; a program outside the build finds
// the modules at their installed place beside it, and names a missing one in one line.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "dataset_support.hpp"
#include "hdf5_files.hpp"
#include "netcdf_files.hpp"
#include "tmux_driver.hpp"

namespace dataset_tests {
namespace {

namespace fs = std::filesystem;

std::string maps_of(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The processes whose parent is pid: the viewer's reader process.
std::vector<int> children_of(int pid) {
  std::vector<int> children;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t name_end = text.rfind(')');
    if (name_end == std::string::npos) continue;
    std::istringstream fields(text.substr(name_end + 1));
    std::string state;
    int parent = 0;
    if (fields >> state >> parent && parent == pid) children.push_back(std::stoi(name));
  }
  return children;
}

bool maps_any(const std::string& maps, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (maps.find(name) != std::string::npos) return true;
  return false;
}

struct Case {
  std::string file;
  std::function<void(const std::string&)> write;
  std::string shown;                 // on the screen once the file is viewed
  std::vector<std::string> modules;  // in the reader process; none: no reader process
};

TEST(ReaderModules, OnlyTheReaderProcessLoadsAFormatLibrary) {
  ScratchFolder folder;
  const std::vector<Case> cases = {
      {"m.csv", [](const std::string& p) { std::ofstream(p) << "1,2\n3,4\n"; }, "m.csv", {}},
      {"one.h5",
       [](const std::string& p) {
         write_hdf5(p, {{"/a", H5T_IEEE_F64LE, {3, 4}, {}, pattern(12, true)}});
       },
       "one.h5:/a",
       {"matview_hdf5.so", "libhdf5"}},
      {"one.nc",
       [](const std::string& p) {
         write_netcdf(p, NC_NETCDF4, {{"", "t", NC_FLOAT, {3, 3}, {}, pattern(9, true), {}}});
       },
       "one.nc:t",
       {"matview_netcdf.so", "libnetcdf"}},
      {"classic.nc",
       [](const std::string& p) {
         write_netcdf(p, 0, {{"", "t", NC_SHORT, {2, 2}, {}, pattern(4, true), {}}});
       },
       "classic.nc:t",
       {"matview_netcdf.so", "libnetcdf"}},
      // netCDF-4 under an HDF5 name: the HDF5 module finds that NetCDF wrote it.
      {"netcdf4.h5",
       [](const std::string& p) {
         write_netcdf(p, NC_NETCDF4, {{"", "v", NC_DOUBLE, {2, 3}, {}, pattern(6, true), {}}});
       },
       "netcdf4.h5:v",
       {"matview_hdf5.so", "matview_netcdf.so", "libnetcdf"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = folder.file(c.file);
    c.write(path);
    e2e::TmuxSession session({MATVIEW_PROGRAM, path});
    ASSERT_TRUE(session.wait_for_text(c.shown)) << session.screen();
    const int viewer = session.program_pid();
    EXPECT_FALSE(
        maps_any(maps_of(viewer), {"libhdf5", "libnetcdf", "matview_hdf5.so", "matview_netcdf.so"}))
        << maps_of(viewer);
    const std::vector<int> readers = children_of(viewer);
    if (c.modules.empty()) {
      EXPECT_TRUE(readers.empty());
    } else {
      ASSERT_EQ(readers.size(), 1u);
      const std::string reader = maps_of(readers[0]);
      for (const std::string& module : c.modules)
        EXPECT_NE(reader.find(module), std::string::npos) << module << "\n" << reader;
    }
    session.type("Q");
    ASSERT_TRUE(session.wait_for_text("(Y/N)")) << session.screen();
    session.type("Y");
    EXPECT_EQ(session.wait_for_exit(), 0) << session.screen();
  }
}

// A copy of the program outside the build tree looks where an install puts the modules
// (MODULES_FROM_PROGRAM beside its folder): without them, one line and status 1; with them,
// the file is viewed.
TEST(ReaderModules, AProgramOutsideTheBuildFindsItsInstalledModules) {
  ScratchFolder folder;
  const fs::path program = fs::path(folder.file("bin")) / "matview";
  fs::create_directories(program.parent_path());
  fs::copy_file(MATVIEW_PROGRAM, program);
  const std::string path = folder.file("one.h5");
  write_hdf5(path, {{"/a", H5T_IEEE_F64LE, {3, 4}, {}, pattern(12, true)}});
  const fs::path modules = (program.parent_path() / MODULES_FROM_PROGRAM).lexically_normal();

  e2e::SessionOptions wide;
  wide.width = 200;  // the one line unwrapped
  {
    e2e::TmuxSession session({program.string(), path}, wide);
    EXPECT_EQ(session.wait_for_exit(), 1) << session.screen();
    const std::string line = "matview: " + path +
                             ": HDF5 support is not installed (matview_hdf5.so not found in " +
                             modules.string() + ")";
    EXPECT_NE(session.screen().find(line), std::string::npos) << line << "\n" << session.screen();
  }
  fs::create_directories(modules);
  for (const char* module : {"matview_hdf5.so", "matview_netcdf.so"})
    fs::copy_file(fs::path(BUILD_MODULES) / module, modules / module);
  {
    e2e::TmuxSession session({program.string(), path});
    ASSERT_TRUE(session.wait_for_text("one.h5:/a")) << session.screen();
    session.type("Q");
    ASSERT_TRUE(session.wait_for_text("(Y/N)")) << session.screen();
    session.type("Y");
    EXPECT_EQ(session.wait_for_exit(), 0) << session.screen();
  }
}

}  // namespace
}  // namespace dataset_tests
