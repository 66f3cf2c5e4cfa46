/*
 * Tests the HDF5 source by building files with the helpers of hdf5_files.hpp, opening them through
 * sources::hdf5::open_dataset, and checking the matrix's kind, shape, note, read-only flag, title
 * and cell values. A parameterised suite runs each stored type through the same block checks. Edit
 * tests write a cell through the BlockSource and read it back through the source and through a
 * separate library opening with read_hdf5_element. Further tests cover a session killed during
 * edits, read-only refusals, the listing of numeric datasets, one-line error messages with stderr
 * captured empty, and finding the signature after a user block; each test works in its own
 * ScratchFolder.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "dataset_support.hpp"
#include "hdf5_file.hpp"
#include "hdf5_files.hpp"
#include "kill_during_edits.hpp"

namespace dataset_tests {
namespace {

using engine::Kind;

// One stored type to open. file_type is a function so each run builds a fresh handle that the test
// closes after writing; is_signed picks the pattern's sign, at is the --at index for an N-D
// dataset, and kind and note are what the matrix must report.
struct TypeCase {
  const char* label;
  hid_t (*file_type)();
  bool is_signed;
  std::vector<hsize_t> shape;
  std::vector<hsize_t> chunk;
  std::vector<std::int64_t> at;
  Kind kind;
  std::string note;
};

// Predefined types are copied too, so the H5Tclose after writing always closes a handle the test
// owns rather than a library constant.
hid_t copy(hid_t type) {
  return H5Tcopy(type);
}

// Chunk shapes that do not divide the shape, e.g. {3, 6, 4} in chunks of {2, 4, 3}, leave partial
// chunks at the edges, and little-endian and big-endian files are both covered. Only the two cases
// whose note contains "converted" must open read-only.
std::vector<TypeCase> type_cases() {
  return {
      {"f4_2d_contiguous", [] { return copy(H5T_IEEE_F32LE); }, true, {7, 5}, {}, {}, Kind::R4, ""},
      {"f8_2d_chunked",
       [] { return copy(H5T_IEEE_F64LE); },
       true,
       {7, 5},
       {3, 2},
       {},
       Kind::R8,
       ""},
      {"f8_big_endian", [] { return copy(H5T_IEEE_F64BE); }, true, {7, 5}, {}, {}, Kind::R8, ""},
      {"i2_3d_chunked",
       [] { return copy(H5T_STD_I16LE); },
       true,
       {3, 6, 4},
       {2, 4, 3},
       {2},
       Kind::I2,
       "at [2,:,:]"},
      {"i4_1d", [] { return copy(H5T_STD_I32LE); }, true, {9}, {}, {}, Kind::I4, ""},
      {"i4_1d_chunked", [] { return copy(H5T_STD_I32BE); }, true, {9}, {4}, {}, Kind::I4, ""},
      {"i1", [] { return copy(H5T_STD_I8LE); }, true, {7, 5}, {3, 3}, {}, Kind::I1, ""},
      {"u1", [] { return copy(H5T_STD_U8LE); }, false, {7, 5}, {}, {}, Kind::U1, ""},
      {"u2_big_endian", [] { return copy(H5T_STD_U16BE); }, false, {7, 5}, {}, {}, Kind::U2, ""},
      {"u4", [] { return copy(H5T_STD_U32LE); }, false, {7, 5}, {}, {}, Kind::U4, ""},
      {"i8_3d",
       [] { return copy(H5T_STD_I64LE); },
       true,
       {2, 7, 5},
       {1, 4, 4},
       {1},
       Kind::I8,
       "at [1,:,:]"},
      {"u8_big_endian", [] { return copy(H5T_STD_U64BE); }, false, {7, 5}, {}, {}, Kind::U8, ""},
      {"f2", half_float_type, true, {7, 5}, {}, {}, Kind::F2, ""},
      {"c16_pair",
       [] { return complex_pair_type(H5T_IEEE_F64BE); },
       true,
       {7, 5},
       {},
       {},
       Kind::C16,
       ""},
      // Not IEEE's half (bfloat16's fields), and a float wider than a double: converted.
      {"bfloat16", bfloat16_type, true, {7, 5}, {}, {}, Kind::R4, "converted from f2"},
      {"f16",
       [] { return copy(H5T_NATIVE_LDOUBLE); },
       true,
       {7, 5},
       {},
       {},
       Kind::R8,
       "converted from f16"},
  };
}

// Lets gtest print a failing case by its label instead of the struct's raw bytes.
void PrintTo(const TypeCase& c, std::ostream* out) {
  *out << c.label;
}

class Hdf5Types : public ::testing::TestWithParam<TypeCase> {};

// Every stored type shows as its kind, with the right values in every cell of blocks that
// cross chunk edges, in the plane --at picks.
TEST_P(Hdf5Types, BlocksShowTheStoredValues) {
  const TypeCase& c = GetParam();
  ScratchFolder folder;
  const std::string path = folder.file("types.h5");
  // The element count is the product of the shape: {3, 6, 4} gives 72 pattern values.
  std::int64_t count = 1;
  for (const hsize_t n : c.shape) count *= static_cast<std::int64_t>(n);
  const hid_t type = c.file_type();
  // The nested path works because write_hdf5 creates intermediate groups; the type handle is no
  // longer needed once the file is written.
  write_hdf5(path, {{"/g/sub/data", type, c.shape, c.chunk, pattern(count, c.is_signed)}});
  H5Tclose(type);

  sources::FileOptions options;
  // The name has no leading slash, yet the expected title below holds "/g/sub/data", so the
  // relative name must resolve from the root.
  options.dataset = "g/sub/data";
  options.at = c.at;
  const auto opened = sources::hdf5::open_dataset(path, options);
  const engine::Matrix& m = opened->matrix();
  // A 1-D dataset shows as one column of shape[0] rows; otherwise the last two dimensions are the
  // grid, so {3, 6, 4} shows as 6 x 4.
  const bool one_d = c.shape.size() == 1;
  EXPECT_EQ(m.kind, c.kind);
  EXPECT_EQ(m.rows, static_cast<std::int64_t>(one_d ? c.shape[0] : c.shape[c.shape.size() - 2]));
  EXPECT_EQ(m.cols, one_d ? 1 : static_cast<std::int64_t>(c.shape.back()));
  // The note says what is converted and which plane of an N-D dataset is shown.
  EXPECT_EQ(m.note, c.note);
  // Read-only is expected exactly when a conversion was needed, since such a cell cannot be
  // written back in its stored type.
  EXPECT_EQ(m.read_only, c.note.find("converted") != std::string::npos);
  EXPECT_EQ(m.title, "types.h5:/g/sub/data");

  // Row-major offset of the chosen plane's first element: at {2} on {3, 6, 4} gives 2 * 6 * 4 =
  // 48, at {1} on {2, 7, 5} gives 35. Only at[0] is used, which holds because every case has at
  // most one leading dimension.
  const std::int64_t plane_start = c.at.empty() ? 0 : c.at[0] * m.rows * m.cols;
  // Three blocks: the whole plane, an inner 4 x 3 block at (2, 1) that crosses chunk edges such as
  // those of {3, 2}, and the last cell alone. The inner block is skipped for 1-D, where the single
  // column cannot hold three.
  expect_block_matches_pattern(m, 0, 0, m.rows, m.cols, plane_start, m.cols, c.is_signed);
  if (!one_d) expect_block_matches_pattern(m, 2, 1, 4, 3, plane_start, m.cols, c.is_signed);
  expect_block_matches_pattern(m, m.rows - 1, m.cols - 1, 1, 1, plane_start, m.cols, c.is_signed);
}

// The label becomes the test name, which is why labels use underscores rather than spaces.
std::string case_label(const ::testing::TestParamInfo<TypeCase>& param) {
  return param.param.label;
}
INSTANTIATE_TEST_SUITE_P(Types, Hdf5Types, ::testing::ValuesIn(type_cases()), case_label);

// type is a predefined handle used as it is, so nothing here closes it.
struct EditCase {
  const char* label;
  hid_t type;
  std::vector<hsize_t> chunk;
  Kind kind;
  double value;
};

// An accepted Edit lands in the element it names, and in no other, whether the dataset is
// contiguous or its chunks are compressed.
TEST(Hdf5Edits, AnEditLandsInTheFile) {
  // Values sit at the limits of their types: -32768 is the i2 minimum, 2147483647 the i4 maximum,
  // and 2.5 is exact in f4.
  const std::vector<EditCase> cases = {
      {"f4 contiguous", H5T_IEEE_F32LE, {}, Kind::R4, 2.5},
      {"f8 chunked", H5T_IEEE_F64LE, {4, 4}, Kind::R8, -1.0e300},
      {"f8 big-endian chunked", H5T_IEEE_F64BE, {3, 2}, Kind::R8, 0.1},
      {"i2 chunked", H5T_STD_I16LE, {5, 5}, Kind::I2, -32768},
      {"i4 contiguous", H5T_STD_I32LE, {}, Kind::I4, 2147483647},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    const std::string path = folder.file("edit.h5");
    write_hdf5(path, {{"/data", c.type, {6, 8}, c.chunk, pattern(48, true)}});
    {
      const auto opened = sources::hdf5::open_dataset(path, {});
      const engine::Matrix& m = opened->matrix();
      ASSERT_EQ(m.kind, c.kind);
      ASSERT_FALSE(m.read_only);
      auto* source = std::get<engine::BlockSource*>(m.access);
      const auto bytes = cell_bytes(c.kind, c.value);
      const engine::SourceResult result = source->write_cell(4, 3, bytes.data());
      ASSERT_TRUE(result.ok) << result.message;
      std::vector<std::byte> cell(bytes.size());
      ASSERT_TRUE(source->read_block(4, 3, 1, 1, cell.data()).ok);
      // The cell read back through the source must hold the very bytes written.
      EXPECT_EQ(cell, bytes);
      EXPECT_EQ(opened->flush(), std::nullopt);
    }
    // An R4 cell holds a float, so the expected value is rounded through float before comparing
    // with the double that the library read converts to.
    const double stored = c.kind == Kind::R4 ? static_cast<float>(c.value) : c.value;
    EXPECT_EQ(read_hdf5_element(path, "/data", {4, 3}), stored);
    // Neighbours in the same row and column keep their pattern values: (4, 2) is element 4 * 8 + 2
    // = 34 of the 6 x 8 grid.
    EXPECT_EQ(read_hdf5_element(path, "/data", {4, 2}), pattern_value(4 * 8 + 2, true));
    EXPECT_EQ(read_hdf5_element(path, "/data", {3, 3}), pattern_value(3 * 8 + 3, true));
  }
}

// A session killed during its edits leaves a file that opens, with every edit it
// acknowledged. A contiguous dataset is written in place, so the kill may come in the middle
// of a run of edits; a compressed chunk moves in the file when it is written again and the
// library keeps no journal, so there the kill comes between edits, as does the one for the
// newest format, which is open read-write only for the moment of an edit.
TEST(Hdf5Edits, AKilledSessionKeepsEveryAcknowledgedEdit) {
  struct KillCase {
    const char* label;
    std::vector<hsize_t> chunk;
    bool latest_format;
    KillWhen when;
  };
  // Contiguous storage is killed mid-run; the chunked cases, including the newest format, are
  // killed between edits.
  for (const KillCase& c :
       {KillCase{"contiguous", {}, false, KillWhen::DuringEdits},
        KillCase{"chunked", {16, 16}, false, KillWhen::BetweenEdits},
        KillCase{"newest format, chunked", {16, 16}, true, KillWhen::BetweenEdits}}) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    const std::string path = folder.file("killed.h5");
    write_hdf5(path, {{"/g/data", H5T_IEEE_F64LE, {200, 200}, c.chunk, pattern(40000, true)}},
               c.latest_format);
    sources::FileOptions options;
    options.dataset = "/g/data";
    const int acknowledged =
        edit_until_killed([&] { return sources::hdf5::open_dataset(path, options); }, 40, c.when);
    // At least 40 acknowledged edits show that the kill came after the edits were made, not before
    // them.
    ASSERT_GE(acknowledged, 40);
    // Each acknowledged edit is checked in a fresh read-only opening, after the killed process is
    // gone.
    for (int k = 0; k < acknowledged; ++k) {
      const KilledEdit edit = killed_edit(k);
      EXPECT_EQ(read_hdf5_element(path, "/g/data",
                                  {static_cast<hsize_t>(edit.row), static_cast<hsize_t>(edit.col)}),
                edit.value)
          << "edit " << k;
    }
    // The killed session must leave nothing that stops a new session from editing.
    const auto reopened = sources::hdf5::open_dataset(path, options);
    EXPECT_FALSE(reopened->matrix().read_only);
  }
}

// Edits to a file of the newest format land too, and leave it closed after each one.
TEST(Hdf5Edits, NewestFormatEditsLandAndLeaveTheFileUnmarked) {
  ScratchFolder folder;
  const std::string path = folder.file("newest.h5");
  write_hdf5(path, {{"/data", H5T_STD_I32LE, {50, 40}, {8, 8}, pattern(2000, true)}}, true);
  const auto opened = sources::hdf5::open_dataset(path, {});
  auto* source = std::get<engine::BlockSource*>(opened->matrix().access);
  // Both values go to the same cell, so the second read must see the overwrite, not the first
  // value. The int32 is passed as the cell's own bytes because the dataset's kind is I4.
  for (const std::int32_t value : {-7, 123456}) {
    ASSERT_TRUE(source->write_cell(10, 20, &value).ok);
    // Another opening (read-only, as any reader would) finds the edit while the session runs.
    EXPECT_EQ(read_hdf5_element(path, "/data", {10, 20}), value);
  }
  // Rows 11 to 40, across all 40 columns, must still hold the pattern after the edits of row 10.
  expect_block_matches_pattern(opened->matrix(), 11, 0, 30, 40, 0, 40, true);
}

// With --read-only the matrix says so, and a write that reaches the source anyway fails
// while the file keeps its value.
TEST(Hdf5Edits, ReadOnlyRefusesWithTheLibrarysReason) {
  ScratchFolder folder;
  const std::string path = folder.file("ro.h5");
  write_hdf5(path, {{"/data", H5T_IEEE_F64LE, {3, 3}, {}, pattern(9, true)}});
  sources::FileOptions options;
  options.read_only = true;
  const auto opened = sources::hdf5::open_dataset(path, options);
  EXPECT_TRUE(opened->matrix().read_only);
  auto* source = std::get<engine::BlockSource*>(opened->matrix().access);
  const auto bytes = cell_bytes(Kind::R8, 99.0);
  // Stderr is captured so the test can prove that the library's error stack is not printed when
  // the write is refused.
  testing::internal::CaptureStderr();
  const engine::SourceResult result = source->write_cell(1, 1, bytes.data());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.message.find("HDF5: "), std::string::npos) << result.message;
  EXPECT_NE(result.message.find("read-only"), std::string::npos) << result.message;
  // Cell (1, 1) of the 3 x 3 grid is pattern element 4, unchanged after the refused write.
  EXPECT_EQ(read_hdf5_element(path, "/data", {1, 1}), pattern_value(4, true));
}

// The list holds the numeric datasets of one or more dimensions, groups included, and
// nothing else.
TEST(Hdf5Listing, NumericDatasetsWithShapesAndTypes) {
  ScratchFolder folder;
  const std::string path = folder.file("list.h5");
  const hid_t text = H5Tcopy(H5T_C_S1);
  H5Tset_size(text, 8);
  const hid_t pair = H5Tcreate(H5T_COMPOUND, 16);
  H5Tinsert(pair, "x", 0, H5T_IEEE_F64LE);
  H5Tinsert(pair, "y", 8, H5T_IEEE_F64LE);
  // No values are written, since the listing depends only on names, shapes and types; the string,
  // compound and scalar datasets must be left out.
  write_hdf5(path, {{"/a", H5T_IEEE_F64LE, {4, 3}, {}, {}},
                    {"/g/b", H5T_STD_I16LE, {10}, {5}, {}},
                    {"/g/text", text, {2}, {}, {}},
                    {"/g/pairs", pair, {2, 2}, {}, {}},
                    {"/scalar", H5T_IEEE_F64LE, {}, {}, {}},
                    {"/g/h/cube", H5T_STD_U8LE, {2, 3, 4}, {1, 3, 4}, {}}});
  H5Tclose(text);
  H5Tclose(pair);
  const std::vector<sources::ArrayEntry> entries = sources::hdf5::list_datasets(path);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "/a");
  EXPECT_EQ(entries[0].shape, (std::vector<std::int64_t>{4, 3}));
  EXPECT_EQ(entries[0].type, "f8");
  EXPECT_EQ(entries[1].name, "/g/b");
  EXPECT_EQ(entries[1].type, "i2");
  EXPECT_EQ(entries[2].name, "/g/h/cube");
  EXPECT_EQ(entries[2].shape, (std::vector<std::int64_t>{2, 3, 4}));
  EXPECT_EQ(entries[2].type, "u1");
  EXPECT_EQ(sources::entry_line(entries[2], 10, 10), "/g/h/cube   2 x 3 x 4   u1");
}

// A file with one numeric dataset opens it without a name; with several, a name is needed.
TEST(Hdf5Listing, WithoutANameTheOnlyDatasetOpens) {
  ScratchFolder folder;
  const std::string one = folder.file("one.h5");
  // The string dataset does not count, so the single numeric dataset opens without a name.
  write_hdf5(one, {{"/deep/only", H5T_STD_I32LE, {2, 2}, {}, pattern(4, true)},
                   {"/label", H5T_C_S1, {1}, {}, {}}});
  EXPECT_EQ(sources::hdf5::open_dataset(one, {})->matrix().title, "one.h5:/deep/only");
  const std::string two = folder.file("two.h5");
  write_hdf5(two, {{"/a", H5T_STD_I32LE, {2}, {}, {}}, {"/b", H5T_STD_I32LE, {2}, {}, {}}});
  // The inner try checks the message and rethrows so that EXPECT_THROW still sees the exception.
  EXPECT_THROW(
      {
        try {
          sources::hdf5::open_dataset(two, {});
        } catch (const sources::FileError& e) {
          EXPECT_EQ(std::string(e.what()), two + ": 2 datasets; name one with --dataset");
          throw;
        }
      },
      sources::FileError);
}

// Every refusal is one line naming the file and what is wrong, and the library's own error
// stack never reaches the terminal.
TEST(Hdf5Errors, OneLineNamingTheProblem) {
  ScratchFolder folder;
  const std::string path = folder.file("data.h5");
  const hid_t text = H5Tcopy(H5T_C_S1);
  H5Tset_size(text, 8);
  const hid_t pair = H5Tcreate(H5T_COMPOUND, 16);
  H5Tinsert(pair, "x", 0, H5T_IEEE_F64LE);
  H5Tinsert(pair, "y", 8, H5T_IEEE_F64LE);
  write_hdf5(path, {{"/g/m", H5T_IEEE_F64LE, {2, 3, 4}, {}, {}},
                    {"/g/text", text, {2}, {}, {}},
                    {"/pairs", pair, {2}, {}, {}},
                    {"/scalar", H5T_IEEE_F64LE, {}, {}, {}},
                    {"/empty", H5T_IEEE_F64LE, {0, 4}, {}, {}}});
  H5Tclose(text);
  H5Tclose(pair);
  const std::string plain = folder.file("plain.txt");
  { std::ofstream(plain) << "1,2,3\n"; }
  struct ErrorCase {
    std::string file;
    std::string dataset;
    std::vector<std::int64_t> at;
    std::string message;
  };
  // The message for "pairs" shows "/pairs", so relative names are reported in full. For '/g/m' of
  // shape {2, 3, 4}, index 2 is out of range for the first dimension, which the message counts
  // from 1, and two --at indexes are one too many for a 3-D dataset.
  const std::vector<ErrorCase> cases = {
      {plain, "/x", {}, plain + ": not an HDF5 file"},
      {folder.file("missing.h5"),
       "/x",
       {},
       folder.file("missing.h5") + ": No such file or directory"},
      {path, "/nothing", {}, path + ": no dataset '/nothing'"},
      {path, "/g/nothing/deeper", {}, path + ": no dataset '/g/nothing/deeper'"},
      {path, "/g", {}, path + ": '/g' is not a dataset"},
      {path, "/g/text", {}, path + ": dataset '/g/text' holds string values, not numbers"},
      {path, "pairs", {}, path + ": dataset '/pairs' holds compound values, not numbers"},
      {path, "/scalar", {}, path + ": dataset '/scalar' has no dimensions"},
      {path, "/empty", {}, path + ": dataset '/empty' is empty (shape 0 x 4)"},
      {path,
       "/g/m",
       {2},
       path + ": dataset '/g/m' has 2 elements in dimension 1, --at asks for index 2"},
      {path,
       "/g/m",
       {0, 0},
       path + ": dataset '/g/m' has 1 leading dimension, --at gives 2 indexes"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.dataset);
    sources::FileOptions options;
    options.dataset = c.dataset;
    options.at = c.at;
    // Capturing per case ties any stray library output to the case that printed it.
    testing::internal::CaptureStderr();
    try {
      sources::hdf5::open_dataset(c.file, options);
      ADD_FAILURE() << "opened";
    } catch (const sources::FileError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
}

// The signature is found at the start and after a user block.
TEST(Hdf5Signature, AtTheStartOrAfterAUserBlock) {
  ScratchFolder folder;
  const std::string plain = folder.file("plain.h5");
  write_hdf5(plain, {{"/a", H5T_IEEE_F64LE, {2}, {}, {1, 2}}});
  EXPECT_TRUE(sources::hdf5::has_hdf5_signature(plain));

  const std::string with_block = folder.file("block.h5");
  const hid_t creation = H5Pcreate(H5P_FILE_CREATE);
  // A 1024-byte user block places the superblock, and so the signature, after 1024 bytes of other
  // data.
  H5Pset_userblock(creation, 1024);
  const hid_t file = H5Fcreate(with_block.c_str(), H5F_ACC_TRUNC, creation, H5P_DEFAULT);
  const hsize_t n = 3;
  const hid_t space = H5Screate_simple(1, &n, nullptr);
  const hid_t dataset =
      H5Dcreate2(file, "v", H5T_STD_I16LE, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
  const double values[3] = {7, 8, 9};
  // The doubles are converted by the library into the i16 dataset.
  H5Dwrite(dataset, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, values);
  H5Dclose(dataset);
  H5Sclose(space);
  H5Fclose(file);
  H5Pclose(creation);
  EXPECT_TRUE(sources::hdf5::has_hdf5_signature(with_block));
  const auto opened = sources::hdf5::open_dataset(with_block, {});
  // Opening must look past the user block as well, and find the three elements.
  EXPECT_EQ(opened->matrix().rows, 3);

  const std::string text = folder.file("text.h5");
  // Three thousand 'x' bytes reach beyond the 1024-byte offset used above, so no signature is
  // found there or at the start.
  std::ofstream(text) << std::string(3000, 'x');
  EXPECT_FALSE(sources::hdf5::has_hdf5_signature(text));
}

}  // namespace
}  // namespace dataset_tests
