/*
 * Exercises the netCDF source against files made with the library: each format and type must show
 * the pattern values in the plane that --at picks. Other tests check that packing and fill
 * attributes are only named in the note, and that edits reach the file, survive a killed session
 * and are refused under --read-only. The rest checks which variables the listing offers, the
 * one-line error text for each refusal, and how classic and netCDF-4 files are recognised. Each
 * test writes its own file in a ScratchFolder, opens it through open_variable, and rereads it with
 * a fresh library opening to check what was stored.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "dataset_support.hpp"
#include "kill_during_edits.hpp"
#include "netcdf_file.hpp"
#include "netcdf_files.hpp"

namespace dataset_tests {
namespace {

using engine::Kind;

// An empty chunk means contiguous storage, and a non-empty at picks the index of the leading
// dimension, which selects the plane shown for a 3-D variable.
struct TypeCase {
  const char* label;
  int mode;
  nc_type type;
  bool is_signed;
  std::vector<std::size_t> shape;
  std::vector<std::size_t> chunk;
  std::vector<std::int64_t> at;
  Kind kind;
  std::string note;
};

std::vector<TypeCase> type_cases() {
  const int nc4 = NC_NETCDF4;
  const int cdf5 = NC_64BIT_DATA;
  return {
      {"classic_f4_2d", 0, NC_FLOAT, true, {7, 5}, {}, {}, Kind::R4, ""},
      {"classic_f8_1d", 0, NC_DOUBLE, true, {9}, {}, {}, Kind::R8, ""},
      {"classic_i2_3d", 0, NC_SHORT, true, {3, 6, 4}, {}, {1}, Kind::I2, "at [1,:,:]"},
      {"offset64_i4", NC_64BIT_OFFSET, NC_INT, true, {7, 5}, {}, {}, Kind::I4, ""},
      {"classic_i1", 0, NC_BYTE, true, {7, 5}, {}, {}, Kind::I1, ""},
      {"cdf5_u1", cdf5, NC_UBYTE, false, {7, 5}, {}, {}, Kind::U1, ""},
      {"cdf5_u2", cdf5, NC_USHORT, false, {7, 5}, {}, {}, Kind::U2, ""},
      {"cdf5_u4", cdf5, NC_UINT, false, {7, 5}, {}, {}, Kind::U4, ""},
      {"cdf5_i8", cdf5, NC_INT64, true, {7, 5}, {}, {}, Kind::I8, ""},
      {"nc4_u8", nc4, NC_UINT64, false, {7, 5}, {3, 3}, {}, Kind::U8, ""},
      {"nc4_i1_3d", nc4, NC_BYTE, true, {3, 6, 4}, {2, 4, 3}, {1}, Kind::I1, "at [1,:,:]"},
      {"nc4_f8_chunked", nc4, NC_DOUBLE, true, {7, 5}, {3, 2}, {}, Kind::R8, ""},
      {"nc4_f4_3d_chunked", nc4, NC_FLOAT, true, {3, 6, 4}, {2, 4, 3}, {2}, Kind::R4, "at [2,:,:]"},
      {"nc4_i2_1d_chunked", nc4, NC_SHORT, true, {9}, {4}, {}, Kind::I2, ""},
      {"nc4_i4_contiguous", nc4, NC_INT, true, {7, 5}, {}, {}, Kind::I4, ""},
  };
}

void PrintTo(const TypeCase& c, std::ostream* out) {
  *out << c.label;
}

class NetcdfTypes : public ::testing::TestWithParam<TypeCase> {};

// Every format and type shows as its kind with the right value in every cell, in the
// plane --at picks, in a group for netCDF-4.
TEST_P(NetcdfTypes, BlocksShowTheStoredValues) {
  const TypeCase& c = GetParam();
  ScratchFolder folder;
  const std::string path = folder.file("types.nc");
  std::int64_t count = 1;
  // For shape {3, 6, 4} this gives 72 pattern values.
  for (const std::size_t n : c.shape) count *= static_cast<std::int64_t>(n);
  // Groups exist only in netCDF-4, so only those cases place "v" under g/sub and open it by that
  // path.
  const std::string group = c.mode == NC_NETCDF4 ? "g/sub" : "";
  write_netcdf(path, c.mode,
               {{group, "v", c.type, c.shape, c.chunk, pattern(count, c.is_signed), {}}});
  const std::string name = group.empty() ? "v" : group + "/v";

  sources::FileOptions options;
  options.dataset = name;
  options.at = c.at;
  const auto opened = sources::netcdf::open_variable(path, options);
  const engine::Matrix& m = opened->matrix();
  const bool one_d = c.shape.size() == 1;
  EXPECT_EQ(m.kind, c.kind);
  // The last two dimensions become rows and columns, so {3, 6, 4} shows as 6 x 4; a 1-D variable
  // such as {9} shows as 9 rows and one column.
  EXPECT_EQ(m.rows, static_cast<std::int64_t>(one_d ? c.shape[0] : c.shape[c.shape.size() - 2]));
  EXPECT_EQ(m.cols, one_d ? 1 : static_cast<std::int64_t>(c.shape.back()));
  // The note says what is converted and which plane of an N-D variable is shown.
  EXPECT_EQ(m.note, c.note);
  // A variable is read-only only when the note says something is converted; no note here does, so
  // every case must open writable.
  EXPECT_EQ(m.read_only, c.note.find("converted") != std::string::npos);
  EXPECT_EQ(m.title, "types.nc:" + name);

  // The pattern index of the plane's first element; for at {1} on {3, 6, 4} that is 1 * 6 * 4 =
  // 24.
  const std::int64_t plane_start = c.at.empty() ? 0 : c.at[0] * m.rows * m.cols;
  // The checks cover the whole plane, an interior 4 x 3 block starting at (2, 1) that fits both 7
  // x 5 and 6 x 4, and the last cell alone.
  expect_block_matches_pattern(m, 0, 0, m.rows, m.cols, plane_start, m.cols, c.is_signed);
  if (!one_d) expect_block_matches_pattern(m, 2, 1, 4, 3, plane_start, m.cols, c.is_signed);
  expect_block_matches_pattern(m, m.rows - 1, m.cols - 1, 1, 1, plane_start, m.cols, c.is_signed);
}

std::string case_label(const ::testing::TestParamInfo<TypeCase>& param) {
  return param.param.label;
}
INSTANTIATE_TEST_SUITE_P(Types, NetcdfTypes, ::testing::ValuesIn(type_cases()), case_label);

// Packed and filled values are shown as stored, and the header says the variable has them.
TEST(NetcdfAttributes, RawValuesWithANote) {
  ScratchFolder folder;
  const std::string path = folder.file("packed.nc");
  // write_netcdf stores _FillValue in the variable's own type and the other attributes as doubles.
  write_netcdf(path, NC_NETCDF4,
               {{"",
                 "t",
                 NC_SHORT,
                 {2, 2},
                 {},
                 {-999, 10, 20, 30},
                 {{"_FillValue", -999}, {"scale_factor", 0.01}, {"add_offset", 273.15}}},
                {"", "u", NC_BYTE, {3}, {}, {1, 2, 3}, {{"missing_value", 0}}}});
  sources::FileOptions options;
  options.dataset = "t";
  const auto t = sources::netcdf::open_variable(path, options);
  // Values are not unpacked or masked: the fill value -999 reads back as -999, not as a missing
  // marker or a scaled temperature.
  EXPECT_EQ(t->matrix().note, "raw: _FillValue, scale_factor, add_offset");
  // Eight bytes hold the four shorts of the 2 x 2 block.
  std::vector<std::byte> block(8);
  ASSERT_TRUE(
      std::get<engine::BlockSource*>(t->matrix().access)->read_block(0, 0, 2, 2, block.data()).ok);
  EXPECT_EQ(element(Kind::I2, block, 0), -999);
  EXPECT_EQ(element(Kind::I2, block, 3), 30);
  options.dataset = "u";
  EXPECT_EQ(sources::netcdf::open_variable(path, options)->matrix().note, "raw: missing_value");
}

struct EditCase {
  const char* label;
  int mode;
  std::string group;
  nc_type type;
  std::vector<std::size_t> chunk;
  Kind kind;
  double value;
};

// An accepted Edit lands in the element it names and in no other.
TEST(NetcdfEdits, AnEditLandsInTheFile) {
  // The values sit at type limits (short minimum, int maximum), near the double underflow range
  // (1e-300), or are inexact in binary (-0.1).
  const std::vector<EditCase> cases = {
      {"classic f4", 0, "", NC_FLOAT, {}, Kind::R4, 2.5},
      {"classic i2", 0, "", NC_SHORT, {}, Kind::I2, -32768},
      {"cdf5 f8", NC_64BIT_DATA, "", NC_DOUBLE, {}, Kind::R8, 1e-300},
      {"netCDF-4 chunked f8 in a group", NC_NETCDF4, "g", NC_DOUBLE, {4, 4}, Kind::R8, -0.1},
      {"netCDF-4 i4", NC_NETCDF4, "", NC_INT, {}, Kind::I4, 2147483647},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    const std::string path = folder.file("edit.nc");
    // The 6 x 8 variable holds the signed pattern, so element (r, c) starts as pattern_value(r * 8
    // + c).
    write_netcdf(path, c.mode, {{c.group, "v", c.type, {6, 8}, c.chunk, pattern(48, true), {}}});
    const std::string name = c.group.empty() ? "v" : c.group + "/v";
    {
      sources::FileOptions options;
      options.dataset = name;
      const auto opened = sources::netcdf::open_variable(path, options);
      ASSERT_EQ(opened->matrix().kind, c.kind);
      ASSERT_FALSE(opened->matrix().read_only);
      auto* source = std::get<engine::BlockSource*>(opened->matrix().access);
      const auto bytes = cell_bytes(c.kind, c.value);
      const engine::SourceResult result = source->write_cell(4, 3, bytes.data());
      ASSERT_TRUE(result.ok) << result.message;
      std::vector<std::byte> cell(bytes.size());
      // Reading the cell back through the same source, before any flush, must return the bytes
      // just written.
      ASSERT_TRUE(source->read_block(4, 3, 1, 1, cell.data()).ok);
      EXPECT_EQ(cell, bytes);
      // A flush with nothing to report returns no message.
      EXPECT_EQ(opened->flush(), std::nullopt);
    }
    // For the float case the expected value is rounded to float, since that is what the file
    // holds.
    const double stored = c.kind == Kind::R4 ? static_cast<float>(c.value) : c.value;
    EXPECT_EQ(read_netcdf_element(path, name, {4, 3}), stored);
    // The neighbours (4, 2) and (3, 3) must keep their pattern values, showing the edit touched
    // only its own element.
    EXPECT_EQ(read_netcdf_element(path, name, {4, 2}), pattern_value(4 * 8 + 2, true));
    EXPECT_EQ(read_netcdf_element(path, name, {3, 3}), pattern_value(3 * 8 + 3, true));
  }
}

// A session killed during its edits leaves a file that opens, with every acknowledged edit.
// A classic file is written in place, so the kill may come in the middle of a run of edits;
// a netCDF-4 file is an HDF5 file, consistent between edits but not inside the flush of a
// compressed chunk (the library keeps no journal), so the kill there comes between edits.
TEST(NetcdfEdits, AKilledSessionKeepsEveryAcknowledgedEdit) {
  struct KillCase {
    const char* label;
    int mode;
    std::vector<std::size_t> chunk;
    KillWhen when;
  };
  for (const KillCase& c :
       {KillCase{"classic", 0, {}, KillWhen::DuringEdits},
        KillCase{"netCDF-4 chunked", NC_NETCDF4, {16, 16}, KillWhen::BetweenEdits}}) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    const std::string path = folder.file("killed.nc");
    write_netcdf(path, c.mode,
                 {{"", "v", NC_DOUBLE, {200, 200}, c.chunk, pattern(40000, true), {}}});
    // The opener lambda lets the helper reopen the file after the kill; the acknowledged count
    // must reach at least 40.
    const int acknowledged =
        edit_until_killed([&] { return sources::netcdf::open_variable(path, {}); }, 40, c.when);
    ASSERT_GE(acknowledged, 40);
    for (int k = 0; k < acknowledged; ++k) {
      // killed_edit(k) gives the row, column and value of the k-th edit, each of which must be in
      // the file.
      const KilledEdit edit = killed_edit(k);
      EXPECT_EQ(
          read_netcdf_element(
              path, "v", {static_cast<std::size_t>(edit.row), static_cast<std::size_t>(edit.col)}),
          edit.value)
          << "edit " << k;
    }
    // After the kill the file still opens, and opens writable.
    EXPECT_FALSE(sources::netcdf::open_variable(path, {})->matrix().read_only);
  }
}

// With --read-only a write that reaches the source fails with the library's reason.
TEST(NetcdfEdits, ReadOnlyRefusesWithTheLibrarysReason) {
  ScratchFolder folder;
  const std::string path = folder.file("ro.nc");
  write_netcdf(path, 0, {{"", "v", NC_DOUBLE, {3, 3}, {}, pattern(9, true), {}}});
  sources::FileOptions options;
  options.read_only = true;
  const auto opened = sources::netcdf::open_variable(path, options);
  EXPECT_TRUE(opened->matrix().read_only);
  // A double, matching the R8 kind of this variable.
  const double value = 99;
  const engine::SourceResult result =
      std::get<engine::BlockSource*>(opened->matrix().access)->write_cell(1, 1, &value);
  EXPECT_FALSE(result.ok);
  // The message is exactly the library's own text for NC_EPERM.
  EXPECT_EQ(result.message, nc_strerror(NC_EPERM));
  // Cell (1, 1) is row-major element 4 and keeps its pattern value.
  EXPECT_EQ(read_netcdf_element(path, "v", {1, 1}), pattern_value(4, true));
}

// The list holds the numeric variables of one or more dimensions, groups included.
TEST(NetcdfListing, NumericVariablesWithShapesAndTypes) {
  ScratchFolder folder;
  const std::string path = folder.file("list.nc");
  write_netcdf(path, NC_NETCDF4,
               {{"", "temp", NC_FLOAT, {4, 3}, {}, {}, {}},
                {"", "label", NC_CHAR, {8}, {}, {}, {}},
                {"", "names", NC_STRING, {2}, {}, {}, {}},
                {"", "scalar", NC_DOUBLE, {}, {}, {}, {}},
                {"g/sub", "cube", NC_UBYTE, {2, 3, 4}, {1, 3, 4}, {}, {}}});
  const std::vector<sources::ArrayEntry> entries = sources::netcdf::list_variables(path);
  // Only two entries remain: the char and string variables are not numeric, and the scalar has no
  // dimensions.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "temp");
  EXPECT_EQ(entries[0].shape, (std::vector<std::int64_t>{4, 3}));
  EXPECT_EQ(entries[0].type, "f4");
  // A variable in a group is listed by its path without a leading slash, and types by short codes
  // such as u1.
  EXPECT_EQ(entries[1].name, "g/sub/cube");
  EXPECT_EQ(entries[1].shape, (std::vector<std::int64_t>{2, 3, 4}));
  EXPECT_EQ(entries[1].type, "u1");

  const std::string classic = folder.file("classic.nc");
  write_netcdf(classic, 0,
               {{"", "only", NC_INT, {2, 2}, {}, {1, 2, 3, 4}, {}},
                {"", "title", NC_CHAR, {4}, {}, {}, {}}});
  // A file with a single numeric variable opens without --var, titled file:variable.
  EXPECT_EQ(sources::netcdf::open_variable(classic, {})->matrix().title, "classic.nc:only");
  try {
    // The netCDF-4 file has two numeric variables, so opening it without a name must be refused.
    sources::netcdf::open_variable(path, {});
    ADD_FAILURE() << "opened";
  } catch (const sources::FileError& e) {
    EXPECT_EQ(std::string(e.what()), path + ": 2 variables; name one with --var");
  }
}

// Every refusal is one line naming the file and what is wrong.
TEST(NetcdfErrors, OneLineNamingTheProblem) {
  ScratchFolder folder;
  const std::string path = folder.file("data.nc");
  write_netcdf(path, NC_NETCDF4,
               {{"", "label", NC_CHAR, {8}, {}, {}, {}},
                {"", "names", NC_STRING, {2}, {}, {}, {}},
                {"g", "m", NC_DOUBLE, {2, 3, 4}, {}, {}, {}}});
  const std::string plain = folder.file("plain.nc");
  { std::ofstream(plain) << "CDF but not really\n"; }
  struct ErrorCase {
    std::string file;
    std::string name;
    std::vector<std::int64_t> at;
    std::string message;
  };
  // "g" names a group rather than a variable, and "/g/m" is accepted with a leading slash; m has
  // shape {2, 3, 4}, so --at 5 exceeds its first dimension, which the message counts from 1.
  const std::vector<ErrorCase> cases = {
      {plain, "v", {}, plain + ": not a NetCDF file"},
      {folder.file("missing.nc"),
       "v",
       {},
       folder.file("missing.nc") + ": No such file or directory"},
      {path, "nothing", {}, path + ": no variable 'nothing'"},
      {path, "g", {}, path + ": no variable 'g'"},
      {path, "h/m", {}, path + ": no variable 'h/m'"},
      {path, "label", {}, path + ": variable 'label' holds character values, not numbers"},
      {path, "names", {}, path + ": variable 'names' holds string values, not numbers"},
      {path,
       "/g/m",
       {5},
       path + ": variable '/g/m' has 2 elements in dimension 1, --at asks for index 5"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    sources::FileOptions options;
    options.dataset = c.name;
    options.at = c.at;
    // Captured so the test can require that a refusal prints nothing on stderr besides the
    // exception.
    testing::internal::CaptureStderr();
    try {
      sources::netcdf::open_variable(c.file, options);
      ADD_FAILURE() << "opened";
    } catch (const sources::FileError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
}

// Classic signatures are told from the content; netCDF-4 files are HDF5 files the library
// opens.
TEST(NetcdfSignature, ClassicByContentNetcdf4ByTheLibrary) {
  ScratchFolder folder;
  for (const int mode : {0, NC_64BIT_OFFSET, NC_64BIT_DATA, NC_NETCDF4}) {
    // The .dat extension keeps the file name from deciding the format, so only content or the
    // library can.
    const std::string path = folder.file("f" + std::to_string(mode) + ".dat");
    write_netcdf(path, mode, {{"", "v", NC_INT, {2}, {}, {1, 2}, {}}});
    // Mode 0, NC_64BIT_OFFSET and NC_64BIT_DATA files carry the classic signature; a netCDF-4 file
    // does not, yet the library still opens it.
    EXPECT_EQ(sources::netcdf::has_classic_signature(path), mode != NC_NETCDF4) << mode;
    EXPECT_TRUE(sources::netcdf::library_opens(path)) << mode;
  }
  const std::string text = folder.file("text.nc");
  // A text file whose first bytes resemble a signature but carry no valid header is rejected by
  // both checks.
  std::ofstream(text) << "CDF\x03 nothing";
  EXPECT_FALSE(sources::netcdf::has_classic_signature(text));
  EXPECT_FALSE(sources::netcdf::library_opens(text));
}

}  // namespace
}  // namespace dataset_tests
