// matview on HDF5 and NetCDF files in a real terminal: the chooser, a dataset, an edit
// that lands in the file, quit.
#include <gtest/gtest.h>

#include <memory>

#include "dataset_support.hpp"
#include "hdf5_files.hpp"
#include "netcdf_files.hpp"
#include "probe_process.hpp"
#include "tmux_driver.hpp"

namespace dataset_tests {
namespace {

class DatasetsEndToEnd : public ::testing::Test {
 protected:
  std::unique_ptr<e2e::TmuxSession> start(const std::vector<std::string>& arguments,
                                          e2e::SessionOptions options = {}) {
    std::vector<std::string> argv = {MATVIEW_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return std::make_unique<e2e::TmuxSession>(argv, options);
  }
  // Quits the viewer (Q, then Y) and returns the exit status.
  static std::optional<int> quit(e2e::TmuxSession& session) {
    session.type("Q");
    EXPECT_TRUE(session.wait_for_text("(Y/N)")) << session.screen();
    session.type("Y");
    return session.wait_for_exit();
  }
  ScratchFolder folder_;
};

// Without a dataset name, a file of several datasets shows the chooser; Enter views the
// highlighted one, an Edit lands in the file, and Esc in the chooser ends with status 0.
TEST_F(DatasetsEndToEnd, ChooseADatasetEditItQuit) {
  const std::string path = folder_.file("three.h5");
  write_hdf5(path, {{"/a", H5T_IEEE_F64LE, {3, 4}, {}, pattern(12, true)},
                    {"/g/b", H5T_STD_I32LE, {6, 5}, {2, 2}, pattern(30, true)},
                    {"/g/c", H5T_STD_U8LE, {2, 3, 4}, {1, 3, 4}, pattern(24, false)}});
  auto session = start({path});
  ASSERT_TRUE(session->wait_for_text("Enter: view   Esc: quit")) << session->screen();
  const std::string chooser = session->screen();
  EXPECT_NE(chooser.find("three.h5"), std::string::npos);
  EXPECT_NE(chooser.find("/a    3 x 4      f8"), std::string::npos) << chooser;
  EXPECT_NE(chooser.find("/g/b  6 x 5      i4"), std::string::npos) << chooser;
  EXPECT_NE(chooser.find("/g/c  2 x 3 x 4  u1"), std::string::npos) << chooser;
  EXPECT_NE(chooser.find("1 of 3"), std::string::npos);

  session->send_keys({"Down", "Enter"});
  ASSERT_TRUE(session->wait_for_text("three.h5:/g/b")) << session->screen();
  ASSERT_TRUE(session->wait_for_text("-40")) << session->screen();
  session->send_keys({"Down", "Right"});
  session->type("E");
  ASSERT_TRUE(session->wait_for_text("Enter Cell Value")) << session->screen();
  session->type("-12345");
  session->send_key("Enter");
  ASSERT_TRUE(session->wait_for_text("-12345")) << session->screen();
  // Quitting the dataset goes back to the chooser; Esc there ends.
  session->type("Q");
  ASSERT_TRUE(session->wait_for_text("(Y/N)")) << session->screen();
  session->type("Y");
  ASSERT_TRUE(session->wait_for_text("Enter: view")) << session->screen();
  session->send_key("Escape");
  EXPECT_EQ(session->wait_for_exit(), 0);
  EXPECT_EQ(read_hdf5_element(path, "/g/b", {1, 1}), -12345);
  EXPECT_EQ(read_hdf5_element(path, "/g/b", {1, 0}), pattern_value(5, true));
}

// Esc at the chooser ends the program with status 0 and the file as it was.
TEST_F(DatasetsEndToEnd, EscAtTheChooserEnds) {
  const std::string path = folder_.file("two.nc");
  write_netcdf(path, NC_NETCDF4,
               {{"", "t", NC_FLOAT, {3, 3}, {}, pattern(9, true), {}},
                {"grid", "h", NC_SHORT, {4}, {}, pattern(4, true), {}}});
  auto session = start({path});
  ASSERT_TRUE(session->wait_for_text("Enter: view")) << session->screen();
  EXPECT_NE(session->screen().find("grid/h"), std::string::npos) << session->screen();
  session->send_key("Escape");
  EXPECT_EQ(session->wait_for_exit(), 0);
}

// Through a real terminal: names read as written (the chooser and the header in UTF-8 on
// the terminal), an empty dataset listed and refused, the plane of an N-D dataset in the
// header, the quit question of matview, and quitting a dataset back to the chooser, which
// then ends with Esc.
TEST_F(DatasetsEndToEnd, ChooserNamesEmptyEntriesAndReturnAfterQuit) {
  const std::string path = folder_.file("données.h5");
  write_hdf5(path, {{"/cube", H5T_IEEE_F64LE, {2, 3, 4}, {}, pattern(24, true)},
                    {"/température", H5T_IEEE_F64LE, {2, 3}, {}, pattern(6, true)},
                    {"/vide", H5T_IEEE_F64LE, {0, 3}, {}, {}}});
  auto session = start({path});
  ASSERT_TRUE(session->wait_for_text("Enter: view   Esc: quit")) << session->screen();
  std::string chooser = session->screen();
  EXPECT_NE(chooser.find("données.h5"), std::string::npos) << chooser;
  EXPECT_NE(chooser.find("/température  2 x 3      f8"), std::string::npos) << chooser;
  EXPECT_NE(chooser.find("/vide         0 x 3      f8  empty"), std::string::npos) << chooser;

  session->send_keys({"End", "Enter"});
  ASSERT_TRUE(session->wait_for_text("/vide is empty (shape 0 x 3)")) << session->screen();
  session->send_keys({"Up", "Enter"});
  ASSERT_TRUE(session->wait_for_text("données.h5:/température float64 2 Rows 3 Cols"))
      << session->screen();
  session->type("Q");
  ASSERT_TRUE(session->wait_for_text("Quit matview? (Y/N)")) << session->screen();
  EXPECT_EQ(session->screen().find("Main Menu"), std::string::npos);
  session->type("Y");
  // Back in the chooser, on the entry viewed.
  ASSERT_TRUE(session->wait_for_text("2 of 3")) << session->screen();
  session->send_keys({"Home", "Enter"});
  ASSERT_TRUE(session->wait_for_text("données.h5:/cube float64 3 Rows 4 Cols  (at [0,:,:])"))
      << session->screen();
  session->type("Q");
  ASSERT_TRUE(session->wait_for_text("Quit matview? (Y/N)")) << session->screen();
  session->type("Y");
  ASSERT_TRUE(session->wait_for_text("1 of 3")) << session->screen();
  session->send_key("Escape");
  EXPECT_EQ(session->wait_for_exit(), 0);
}

// A NetCDF variable named on the command line opens directly, with its header note; an
// edit lands in the file.
TEST_F(DatasetsEndToEnd, NamedNetcdfVariableEdit) {
  const std::string path = folder_.file("packed.nc");
  write_netcdf(path, 0,
               {{"", "t", NC_SHORT, {4, 3}, {}, pattern(12, true), {{"scale_factor", 0.5}}},
                {"", "u", NC_DOUBLE, {2}, {}, {1, 2}, {}}});
  auto session = start({path, "--var", "t"});
  ASSERT_TRUE(session->wait_for_text("packed.nc:t")) << session->screen();
  EXPECT_TRUE(session->wait_for_text("raw: scale_factor")) << session->screen();
  session->type("E");
  ASSERT_TRUE(session->wait_for_text("Enter Cell Value")) << session->screen();
  session->type("777");
  session->send_key("Enter");
  ASSERT_TRUE(session->wait_for_text("777")) << session->screen();
  EXPECT_EQ(quit(*session), 0);
  EXPECT_EQ(read_netcdf_element(path, "t", {0, 0}), 777);
}

// A dataset that is not there: one line naming it, status 1, nothing on the screen left
// behind by the library.
TEST_F(DatasetsEndToEnd, MissingDatasetIsOneLineAndStatusOne) {
  const std::string path = folder_.file("one.h5");
  write_hdf5(path, {{"/a", H5T_IEEE_F64LE, {2, 2}, {}, pattern(4, true)}});
  auto session = start({path, "--dataset", "/nope"});
  EXPECT_EQ(session->wait_for_exit(), 1);
  const std::string screen = session->screen();
  EXPECT_NE(screen.find("matview: " + path + ": no dataset '/nope'"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("HDF5-DIAG"), std::string::npos) << screen;
}

// A write that fails (a full disk, made by a write shim) is one line on the prompt line, the
// rest of the screen stays as it was, the cell keeps its value, and the file is read-only
// from then on.
TEST_F(DatasetsEndToEnd, AFailedWriteIsOneLineAndTheFileGoesReadOnly) {
  const std::string path = folder_.file("full.h5");
  write_hdf5(path, {{"/data", H5T_STD_I32LE, {200, 100}, {64, 64}, pattern(20000, true)}});
  e2e::SessionOptions options;
  options.width = 100;
  options.height = 30;
  for (const auto& [name, value] : write_fault(path, "enospc", 0))
    options.environment.push_back(name + "=" + value);
  auto session = start({path}, options);
  ASSERT_TRUE(session->wait_for_text("full.h5:/data")) << session->screen();
  ASSERT_TRUE(session->wait_for_text("-40")) << session->screen();
  const std::string before = session->screen();
  session->type("E");
  ASSERT_TRUE(session->wait_for_text("Enter Cell Value")) << session->screen();
  session->type("31337");
  session->send_key("Enter");
  ASSERT_TRUE(session->wait_for_text("the file is read-only now")) << session->screen();
  const std::string after = session->screen();
  EXPECT_NE(
      after.find(" HDF5: No space left on device; nothing is stored; the file is read-only now"),
      std::string::npos)
      << after;
  // Every other line is as it was: the message took one line and the cell kept its value.
  std::size_t differing = 0;
  std::string a = before + "\n";
  std::string b = after + "\n";
  for (std::size_t i = 0, j = 0; i < a.size() && j < b.size();) {
    const std::string x = a.substr(i, a.find('\n', i) - i);
    const std::string y = b.substr(j, b.find('\n', j) - j);
    if (x != y) ++differing;
    i = a.find('\n', i) + 1;
    j = b.find('\n', j) + 1;
  }
  EXPECT_EQ(differing, 1u) << before << "\n----\n" << after;
  EXPECT_EQ(after.find("31337"), std::string::npos) << after;

  session->type("E");
  ASSERT_TRUE(session->wait_for_text("Enter Cell Value")) << session->screen();
  session->type("5");
  session->send_key("Enter");
  ASSERT_TRUE(session->wait_for_text("The file is read-only now: a write failed (No space left"))
      << session->screen();
  EXPECT_EQ(quit(*session), 0);
  EXPECT_EQ(read_hdf5_element(path, "/data", {0, 0}), pattern_value(0, true));
}

// A file that another program writes as a single-writer/multiple-reader writer is viewed
// beside it, and R shows what it wrote.
TEST_F(DatasetsEndToEnd, RShowsWhatAnotherWriterWrote) {
  const std::string path = folder_.file("swmr.h5");
  write_hdf5(path, {{"/data", H5T_STD_I32LE, {20, 10}, {8, 8}, pattern(200, true)}}, true);
  ProbeProcess writer({"swmr", path, "/data"});
  ASSERT_EQ(writer.line(), "writing");
  auto session = start({path});
  ASSERT_TRUE(session->wait_for_text("swmr.h5:/data")) << session->screen();
  ASSERT_TRUE(session->wait_for_text("-40")) << session->screen();
  writer.send("1 1 31337\n");
  ASSERT_EQ(writer.line(), "ok");
  EXPECT_EQ(session->screen().find("31337"), std::string::npos);
  session->type("R");
  EXPECT_TRUE(session->wait_for_text("31337")) << session->screen();
  EXPECT_EQ(quit(*session), 0);
  writer.close_input();
  EXPECT_EQ(writer.wait(), 0);
}

// 64-bit integers of either byte order, HDF5 and NetCDF, show with numpy's type names and
// their exact values, beyond 2^53 too.
TEST_F(DatasetsEndToEnd, SixtyFourBitIntegersExactInTheHeader) {
  const std::string h5 = folder_.file("big.h5");
  const std::int64_t i8[] = {INT64_MIN, -1, (std::int64_t{1} << 53) + 1, INT64_MAX};
  write_hdf5_bytes(h5, "/big", H5T_STD_I64BE, H5T_NATIVE_INT64, {2, 2}, i8);
  auto session = start({h5});
  ASSERT_TRUE(session->wait_for_text("big.h5:/big int64 2 Rows 2 Cols")) << session->screen();
  session->send_key("Down");
  ASSERT_TRUE(session->wait_for_text("= 9007199254740993  R: 2 C: 1")) << session->screen();
  EXPECT_EQ(quit(*session), 0);

  const std::string nc = folder_.file("big.nc");
  const std::uint64_t u8[] = {0, 1, 2, UINT64_MAX};
  write_netcdf_bytes(nc, NC_64BIT_DATA, NC_UINT64, 2, 2, u8);
  session = start({nc});
  ASSERT_TRUE(session->wait_for_text("big.nc:v uint64 2 Rows 2 Cols")) << session->screen();
  session->send_keys({"Down", "Right"});
  ASSERT_TRUE(session->wait_for_text("= 18446744073709551615  R: 2 C: 2")) << session->screen();
  EXPECT_EQ(quit(*session), 0);
}

}  // namespace
}  // namespace dataset_tests
