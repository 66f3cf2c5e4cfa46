// .npy files written byte by byte: every version, element type, byte order and memory order;
// the values shown, edits reaching the file's bytes, and headers that lie refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "npy_writer.hpp"
#include "source_fixture.hpp"

namespace {

using source_test::cell;
using source_test::cells;
using source_test::edit;
using source_test::npy_dictionary;
using source_test::npy_file;
using source_test::open_error;
using source_test::stored;

using Grid = std::vector<std::vector<double>>;

// Adds nothing to FileFolder: its write(name, bytes) returns the path of the file it creates, and
// its read(name) returns that file's bytes.
class NpyFiles : public source_test::FileFolder {};

// The values 2 x 3 matrix [[1, 2, 3], [4, 5, 6]] * scale in C or Fortran element order.
template <typename T>
std::vector<T> two_by_three(bool fortran, T scale = 1) {
  // Fortran order stores the columns one after another (1, 4, 2, 5, 3, 6); in both orders the last
  // element is 6, at (1, 2).
  if (fortran)
    return {T(1 * scale), T(4 * scale), T(2 * scale), T(5 * scale), T(3 * scale), T(6 * scale)};
  return {T(1 * scale), T(2 * scale), T(3 * scale), T(4 * scale), T(5 * scale), T(6 * scale)};
}

// For versions 1 to 3 and both orders, writes the 2 x 3 matrix under the given descr and checks
// that it opens writable, of the given kind, with no note. It then edits (1, 2) to 9, flushes, and
// checks that only that element's bytes changed.
template <typename T>
void check_in_place(NpyFiles& test, const std::string& descr, engine::Kind kind) {
  for (int version : {1, 2, 3}) {
    for (bool fortran : {false, true}) {
      SCOPED_TRACE(descr + " version " + std::to_string(version) + (fortran ? " F" : " C"));
      const std::string data = stored(two_by_three<T>(fortran));
      const std::string bytes = npy_file(version, npy_dictionary(descr, fortran, {2, 3}), data);
      // Every pass rewrites the same m.npy, so the inner scope closes the opened file before the
      // bytes are read back or rewritten.
      const std::string path = test.write("m.npy", bytes);
      {
        auto file = sources::open_file(path, {});
        const engine::Matrix& matrix = file->matrix();
        EXPECT_EQ(matrix.kind, kind);
        // ASSERT rather than EXPECT, because the reads and the edit below go through this
        // alternative.
        ASSERT_TRUE(std::holds_alternative<engine::BlockSource*>(matrix.access));
        EXPECT_FALSE(matrix.read_only);
        EXPECT_EQ(matrix.note, "");
        EXPECT_EQ(matrix.title, "m.npy");
        EXPECT_EQ(cells(matrix), (Grid{{1, 2, 3}, {4, 5, 6}}));
        // The edit's result is not checked here; the file's bytes after the flush show whether it
        // took.
        edit(matrix, 1, 2, 9);
        EXPECT_EQ(file->flush(), std::nullopt);
        EXPECT_FALSE(file->has_unsaved_edits());
      }
      // Element (1, 2) is the last one in either order.
      std::vector<T> expected = two_by_three<T>(fortran);
      expected.back() = T(9);
      // The header must stay unchanged: each descr here gives a 59-byte dictionary, padded to a
      // 128-byte header in every version, followed by 6 * sizeof(T) bytes of data of which only
      // the last element differs.
      EXPECT_EQ(test.read("m.npy"), bytes.substr(0, bytes.size() - data.size()) + stored(expected));
    }
  }
}

TEST_F(NpyFiles, NativeTypesAreViewedAndEditedInPlaceInEveryVersionAndOrder) {
  check_in_place<float>(*this, "<f4", engine::Kind::R4);
  check_in_place<double>(*this, "<f8", engine::Kind::R8);
  check_in_place<std::int16_t>(*this, "<i2", engine::Kind::I2);
  check_in_place<std::int32_t>(*this, "<i4", engine::Kind::I4);
}

// One case of a type shown through a conversion: the descr written, its data in C order, and what
// the opened matrix must report.
struct Converted {
  std::string descr;
  std::string data;  // [[a, b, c], [d, e, f]] in C order
  // The kind shown must be wide enough for every value: 65535 needs I4, and 4294967295 needs R8.
  engine::Kind kind;
  std::string note;
  // The values cells must return, as doubles.
  Grid values;
};

TEST_F(NpyFiles, OtherTypesAreConvertedReadOnly) {
  const double big = 9007199254740993.0;  // 2^53 + 1 rounds to 2^53 as a double
  // One-byte integers and bool widen to I2, u2 to I4, u4 and the 8-byte integers to R8, and halves
  // to R4. Big-endian descrs keep their kind but are still converted. The u8 maximum becomes 2^64,
  // the nearest double.
  const std::vector<Converted> cases = {
      {"|i1",
       stored<std::int8_t>({-128, -1, 0, 1, 2, 127}),
       engine::Kind::I2,
       "converted from i1",
       {{-128, -1, 0}, {1, 2, 127}}},
      {"|u1",
       stored<std::uint8_t>({0, 1, 2, 128, 254, 255}),
       engine::Kind::I2,
       "converted from u1",
       {{0, 1, 2}, {128, 254, 255}}},
      {"|b1",
       stored<std::uint8_t>({0, 1, 0, 1, 1, 0}),
       engine::Kind::I2,
       "converted from bool",
       {{0, 1, 0}, {1, 1, 0}}},
      {"<u2",
       stored<std::uint16_t>({0, 1, 65535, 32768, 7, 8}),
       engine::Kind::I4,
       "converted from u2",
       {{0, 1, 65535}, {32768, 7, 8}}},
      {"<u4",
       stored<std::uint32_t>({0, 1, 4294967295u, 2147483648u, 7, 8}),
       engine::Kind::R8,
       "converted from u4",
       {{0, 1, 4294967295.0}, {2147483648.0, 7, 8}}},
      {"<i8",
       stored<std::int64_t>(
           {-1, std::numeric_limits<std::int64_t>::min(), 9007199254740993, 0, 5, 6}),
       engine::Kind::R8,
       "converted from i8",
       {{-1, -9223372036854775808.0, big}, {0, 5, 6}}},
      {"<u8",
       stored<std::uint64_t>({0, 18446744073709551615u, 3, 4, 5, 6}),
       engine::Kind::R8,
       "converted from u8",
       {{0, 18446744073709551615.0, 3}, {4, 5, 6}}},
      // Half floats: 1, -2, 65504 (largest), 2^-24 (smallest subnormal), infinity, 0.5.
      {"<f2",
       stored<std::uint16_t>({0x3c00, 0xc000, 0x7bff, 0x0001, 0x7c00, 0x3800}),
       engine::Kind::R4,
       "converted from f2",
       {{1, -2, 65504}, {std::ldexp(1.0, -24), std::numeric_limits<double>::infinity(), 0.5}}},
      {">f4",
       stored<float>({1.5f, -2, 3, 4, 5, 6}, true),
       engine::Kind::R4,
       "converted from big-endian f4",
       {{1.5, -2, 3}, {4, 5, 6}}},
      {">f8",
       stored<double>({1.25, -2, 3, 4, 5, 1e300}, true),
       engine::Kind::R8,
       "converted from big-endian f8",
       {{1.25, -2, 3}, {4, 5, 1e300}}},
      {">i2",
       stored<std::int16_t>({-32768, -1, 0, 1, 2, 32767}, true),
       engine::Kind::I2,
       "converted from big-endian i2",
       {{-32768, -1, 0}, {1, 2, 32767}}},
      {">i4",
       stored<std::int32_t>({-2147483647 - 1, -1, 0, 1, 2, 2147483647}, true),
       engine::Kind::I4,
       "converted from big-endian i4",
       {{-2147483648.0, -1, 0}, {1, 2, 2147483647}}},
  };
  for (const Converted& c : cases) {
    SCOPED_TRACE(c.descr);
    // C order only, version 1.
    const std::string bytes = npy_file(1, npy_dictionary(c.descr, false, {2, 3}), c.data);
    const std::string path = write("m.npy", bytes);
    auto file = sources::open_file(path, {});
    const engine::Matrix& matrix = file->matrix();
    EXPECT_EQ(matrix.kind, c.kind);
    // A converted matrix is read-only even though the file itself is writable.
    EXPECT_TRUE(matrix.read_only);
    EXPECT_EQ(matrix.note, c.note);
    ASSERT_TRUE(std::holds_alternative<engine::BlockSource*>(matrix.access));
    EXPECT_EQ(cells(matrix), c.values);
    // A block inside the matrix, not at its corner.
    EXPECT_EQ(cell(matrix, 1, 2), c.values[1][2]);
    EXPECT_FALSE(edit(matrix, 0, 0, 1).ok);
    // The refused edit leaves the file byte for byte as written.
    EXPECT_EQ(read("m.npy"), bytes);
  }
}

// Fortran order under a big-endian descr is converted too; block reads still deliver host-order
// I4.
TEST_F(NpyFiles, FortranOrderIsConvertedToo) {
  const std::string path =
      write("m.npy", npy_file(2, npy_dictionary(">i4", true, {2, 3}),
                              stored(two_by_three<std::int32_t>(true, -1), true)));
  auto file = sources::open_file(path, {});
  EXPECT_EQ(cells(file->matrix()), (Grid{{-1, -2, -3}, {-4, -5, -6}}));
  unsigned char block[2 * 2 * 4];
  auto* source = std::get<engine::BlockSource*>(file->matrix().access);
  // Rows 0 to 1 and columns 1 to 2 come back column by column as -2, -5, -3, -6, so offsets 4 and
  // 8 hold (1, 1) and (0, 2).
  ASSERT_TRUE(source->read_block(0, 1, 2, 2, block).ok);
  EXPECT_EQ(sources::load_element(engine::Kind::I4, block + 4), -5);  // (1, 1)
  EXPECT_EQ(sources::load_element(engine::Kind::I4, block + 8), -3);  // (0, 2)
}

TEST_F(NpyFiles, OneDimensionIsAColumnAndNoDimensionIsOneCell) {
  auto column = sources::open_file(
      write("v.npy", npy_file(1, npy_dictionary("<f8", false, {4}), stored<double>({1, 2, 3, 4}))),
      {});
  // The shape (4,) gives four rows of one column.
  EXPECT_EQ(column->matrix().rows, 4);
  EXPECT_EQ(column->matrix().cols, 1);
  EXPECT_EQ(cells(column->matrix()), (Grid{{1}, {2}, {3}, {4}}));
  // A converted type takes the same shape.
  auto converted = sources::open_file(write("u.npy", npy_file(1, npy_dictionary("|u1", false, {3}),
                                                              stored<std::uint8_t>({7, 8, 9}))),
                                      {});
  EXPECT_EQ(cells(converted->matrix()), (Grid{{7}, {8}, {9}}));
  // An empty shape is written as 'shape': (), and its one element fills a single cell.
  auto scalar = sources::open_file(
      write("s.npy", npy_file(1, npy_dictionary("<i4", false, {}), stored<std::int32_t>({42}))),
      {});
  EXPECT_EQ(cells(scalar->matrix()), (Grid{{42}}));
}

TEST_F(NpyFiles, AtPicksThePlaneOfAnArrayOfMoreDimensions) {
  // shape (2, 3, 2, 2): element [a, b, i, j] = 1000 a + 100 b + 10 i + j.
  for (bool fortran : {false, true}) {
    SCOPED_TRACE(fortran ? "Fortran order" : "C order");
    std::vector<double> data(24);
    for (int a = 0; a < 2; ++a) {
      for (int b = 0; b < 3; ++b) {
        for (int i = 0; i < 2; ++i) {
          for (int j = 0; j < 2; ++j) {
            // C order lets the last index change fastest, Fortran order the first: [1, 2, 1, 0] is
            // index 22 in C order and 1 + 2 * (2 + 3 * 1) = 11 in Fortran order.
            const int index =
                fortran ? a + 2 * (b + 3 * (i + 2 * j)) : ((a * 3 + b) * 2 + i) * 2 + j;
            // Each value spells out its own indexes, so a misplaced element shows where it came
            // from.
            data[static_cast<std::size_t>(index)] = 1000 * a + 100 * b + 10 * i + j;
          }
        }
      }
    }
    const std::string path =
        write("n.npy", npy_file(1, npy_dictionary("<f8", fortran, {2, 3, 2, 2}), stored(data)));
    sources::FileOptions options;
    // Fixes a = 1 and b = 2; the plane runs over i and j, holding 1200 + 10 i + j.
    options.at = {1, 2};
    auto file = sources::open_file(path, options);
    EXPECT_EQ(cells(file->matrix()), (Grid{{1200, 1201}, {1210, 1211}}));
    EXPECT_EQ(file->matrix().note, "at [1,2,:,:]");
    options.at = {1};  // the rest default to 0
    EXPECT_EQ(cells(sources::open_file(path, options)->matrix()),
              (Grid{{1000, 1001}, {1010, 1011}}));
    // No indexes at all picks [0, 0, :, :].
    options.at = {};
    EXPECT_EQ(cells(sources::open_file(path, options)->matrix()), (Grid{{0, 1}, {10, 11}}));
    // b, the second dimension, takes only the indexes 0 to 2.
    options.at = {0, 3};
    EXPECT_NE(open_error(path, options).find("--at index 3 is outside dimension 2"),
              std::string::npos);
    // A four-dimensional array shows its last two dimensions, so at most two indexes fit.
    options.at = {0, 0, 0};
    EXPECT_NE(open_error(path, options).find("--at gives 3 indexes"), std::string::npos);
  }
}

TEST_F(NpyFiles, ReadOnlyWhenAskedOrWhenTheFileCannotBeWritten) {
  const std::string bytes =
      npy_file(1, npy_dictionary("<f8", false, {1, 2}), stored<double>({1, 2}));
  const std::string path = write("m.npy", bytes);
  sources::FileOptions options;
  // When asked for, read-only holds even on a writable file.
  options.read_only = true;
  EXPECT_TRUE(sources::open_file(path, options)->matrix().read_only);
  if (geteuid() != 0) {  // root may write anything
    // Without write permission the open still succeeds, read-only, and the values still read.
    chmod(path.c_str(), 0444);
    auto file = sources::open_file(path, {});
    EXPECT_TRUE(file->matrix().read_only);
    EXPECT_EQ(cells(file->matrix()), (Grid{{1, 2}}));
  }
}

TEST_F(NpyFiles, HeadersThatLieAreRefusedSayingWhatIsWrong) {
  const std::string f8x4 = stored<double>({1, 2, 3, 4});
  // For example, shape (3, 3) of doubles needs 3 * 3 * 8 = 72 bytes against the 32 written, and
  // three dimensions of 2^32 make 2^96 elements. The c16 case shows that complex types are
  // refused, and the last case keeps 40 bytes of a 64-byte header.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {npy_file(1, npy_dictionary("<f8", false, {3, 3}), f8x4),
       "shape (3, 3) of '<f8' needs 72 bytes of data, the file holds 32"},
      {npy_file(1, npy_dictionary("<f8", false, {0, 3}), ""), "the array is empty (shape (0, 3))"},
      {npy_file(1, npy_dictionary("<c16", false, {2}), f8x4),
       "unsupported element type '<c16' (complex numbers)"},
      {npy_file(1, npy_dictionary("|O", false, {2}), f8x4),
       "unsupported element type '|O' (Python objects)"},
      {npy_file(1, npy_dictionary("<U3", false, {1}), f8x4),
       "unsupported element type '<U3' (strings)"},
      {npy_file(1, npy_dictionary("<f16", false, {1}), f8x4), "unsupported element type '<f16'"},
      {npy_file(1, "{'descr': [('a', '<f8')], 'fortran_order': False, 'shape': (2,), }", f8x4),
       "unsupported element type (records)"},
      {npy_file(1, "{'descr': '<f8', 'shape': (2,), }", f8x4), "no 'fortran_order'"},
      {npy_file(1, "{'descr': '<f8', 'fortran_order': False, 'shape': (2,), 'x': 1}", f8x4),
       "unknown key 'x'"},
      {npy_file(1, "{'descr': '<f8', 'fortran_order': 0, 'shape': (2,), }", f8x4),
       "fortran_order is not True or False"},
      {npy_file(1, "{'descr': '<f8', 'fortran_order': False, 'shape': (-2,), }", f8x4),
       "shape: negative dimension"},
      {npy_file(1, "{'descr': '<f8', 'fortran_order': False, 'shape': (2,)", f8x4),
       "bad header dictionary"},
      {npy_file(1, "{'descr': '<f8, 'fortran_order': False, 'shape': (2,), }", f8x4),
       "bad header dictionary"},
      {npy_file(1, npy_dictionary("f8", false, {2}), f8x4), "gives no byte order"},
      {npy_file(1, npy_dictionary("<f8", false, {4294967296, 4294967296, 4294967296}), f8x4),
       "is too large"},
      {npy_file(4, npy_dictionary("<f8", false, {2}), f8x4), "unsupported .npy format version 4.0"},
      {npy_file(1, npy_dictionary("<f8", false, {2}), f8x4).substr(0, 40), "header cut short"},
  };
  for (const auto& [bytes, message] : cases) {
    const std::string path = write("bad.npy", bytes);
    const std::string error = open_error(path);
    // rfind from position 0 tests for a prefix: every message must start with the path and ': ',
    // then hold the case's text somewhere.
    EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(message), std::string::npos) << error;
  }
}

}  // namespace
