// .npy files written byte by byte: every version, element type, byte order and memory order;
// the values shown, edits reaching the file's bytes, and headers that lie refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cfloat>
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
using engine::Kind;

// Adds nothing to FileFolder: each test uses its write(name, bytes), which returns the path of the
// file it creates, and its read(name), which returns that file's bytes.
class NpyFiles : public source_test::FileFolder {};

// The values 2 x 3 matrix [[1, 2, 3], [4, 5, 6]] * scale in C or Fortran element order.
template <typename T>
std::vector<T> two_by_three(bool fortran, T scale = 1) {
  // Fortran order stores the columns one after another, giving 1, 4, 2, 5, 3, 6, while C order
  // stores the rows. In both orders the last element is 6, at (1, 2).
  if (fortran)
    return {T(1 * scale), T(4 * scale), T(2 * scale), T(5 * scale), T(3 * scale), T(6 * scale)};
  // scale is applied before the cast to T, so with T = int32 and scale -1 the values run from -1
  // to -6.
  return {T(1 * scale), T(2 * scale), T(3 * scale), T(4 * scale), T(5 * scale), T(6 * scale)};
}

// For versions 1 to 3 and both orders, writes the 2 x 3 matrix under the given descr and checks
// that it opens as a writable block source of the given kind. It then edits element (1, 2) to 9,
// flushes, and compares the whole file with the original bytes with only that element changed.
template <typename T>
void check_in_place(NpyFiles& test, const std::string& descr, engine::Kind kind) {
  for (int version : {1, 2, 3}) {
    for (bool fortran : {false, true}) {
      SCOPED_TRACE(descr + " version " + std::to_string(version) + (fortran ? " F" : " C"));
      const std::string data = stored(two_by_three<T>(fortran));
      const std::string bytes = npy_file(version, npy_dictionary(descr, fortran, {2, 3}), data);
      // Every pass rewrites the same m.npy, so the file opened from it is closed at the end of the
      // inner scope before the bytes are read back or rewritten.
      const std::string path = test.write("m.npy", bytes);
      {
        auto file = sources::open_file(path, {});
        const engine::Matrix& matrix = file->matrix();
        EXPECT_EQ(matrix.kind, kind);
        // ASSERT rather than EXPECT, because the reads and the edit that follow go through this
        // alternative.
        ASSERT_TRUE(std::holds_alternative<engine::BlockSource*>(matrix.access));
        // A writable file of a native type with no plane chosen must give an editable matrix, an
        // empty note and the file's name as its title.
        EXPECT_FALSE(matrix.read_only);
        EXPECT_EQ(matrix.note, "");
        EXPECT_EQ(matrix.title, "m.npy");
        // The grid is compared row by row, so both memory orders must show [[1, 2, 3], [4, 5, 6]].
        EXPECT_EQ(cells(matrix), (Grid{{1, 2, 3}, {4, 5, 6}}));
        // The edit's result is not checked here; the file's bytes after the flush show whether it
        // took.
        edit(matrix, 1, 2, 9);
        EXPECT_EQ(file->flush(), std::nullopt);
        EXPECT_FALSE(file->has_unsaved_edits());
      }
      // Element (1, 2) is the last one in either order.
      std::vector<T> expected = two_by_three<T>(fortran);
      // Replacing back() gives the data part the edit should leave: only the 6 becomes 9.
      expected.back() = T(9);
      // The header must come back unchanged and only the last sizeof(T) bytes may differ. Each
      // descr here gives a 59-byte dictionary, so 10 or 12 + 59 + 1 is padded to a 128-byte header
      // in every version, followed by 6 * sizeof(T) bytes of data.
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

// One element's native bytes, and the same in the other byte order (a complex swaps each
// part on its own).
struct Typed {
  // The values stored with no byte swap, as the host holds them; block reads must deliver exactly
  // these bytes.
  std::string native;
  // Each element's bytes reversed; this is the data written under a '>' descr.
  std::string swapped;
};

template <typename T>
Typed typed(std::vector<T> values) {
  return {stored(values), stored(values, true)};
}

template <typename T>
Typed typed_complex(std::vector<T> parts) {
  // The parts alternate real and imaginary, so stored swaps each part of sizeof(T) bytes rather
  // than the whole element. For example, twelve float parts make six 8-byte c8 elements.
  return {stored(parts), stored(parts, true)};
}

struct EveryType {
  std::string code;  // the descr without its byte order
  engine::Kind kind;
  Typed data;    // six elements, [[a, b, c], [d, e, f]] in C order
  Typed edited;  // a new last element
};

// Each type's extremes: limits, 2^53 + 1, negative zero, subnormals, nan and infinities.
std::vector<EveryType> every_type() {
  const double inf = std::numeric_limits<double>::infinity();
  const float finf = std::numeric_limits<float>::infinity();
  // The i8 and u8 rows hold 9007199254740993 (2^53 + 1), which a double would round to 2^53, so
  // comparing bytes shows the value came through exactly. f2 has no C++ type, so it is given as
  // uint16 bit patterns, which swap the same way.
  return {
      {"i1", Kind::I1, typed<std::int8_t>({-128, -1, 0, 1, 2, 127}), typed<std::int8_t>({-7})},
      {"u1", Kind::U1, typed<std::uint8_t>({0, 1, 2, 128, 254, 255}), typed<std::uint8_t>({200})},
      {"b1", Kind::Bool, typed<std::uint8_t>({0, 1, 0, 1, 1, 0}), typed<std::uint8_t>({1})},
      {"i2", Kind::I2, typed<std::int16_t>({-32768, -1, 0, 1, 2, 32767}),
       typed<std::int16_t>({-300})},
      {"u2", Kind::U2, typed<std::uint16_t>({0, 1, 65535, 32768, 7, 8}),
       typed<std::uint16_t>({65534})},
      {"i4", Kind::I4, typed<std::int32_t>({INT32_MIN, -1, 0, 1, 2, INT32_MAX}),
       typed<std::int32_t>({-70000})},
      {"u4", Kind::U4, typed<std::uint32_t>({0, 1, UINT32_MAX, 2147483648u, 7, 8}),
       typed<std::uint32_t>({4000000000u})},
      {"i8", Kind::I8, typed<std::int64_t>({-1, INT64_MIN, 9007199254740993, 0, INT64_MAX, 6}),
       typed<std::int64_t>({-9007199254740993})},
      {"u8", Kind::U8, typed<std::uint64_t>({0, UINT64_MAX, 9007199254740993u, 4, 5, 6}),
       typed<std::uint64_t>({18446744073709551557u})},
      // Halves: 1, -0, 65504 (largest), 2^-24 (smallest subnormal), -inf, nan.
      {"f2", Kind::F2, typed<std::uint16_t>({0x3c00, 0x8000, 0x7bff, 0x0001, 0xfc00, 0x7e00}),
       typed<std::uint16_t>({0x2e66})},
      {"f4", Kind::R4, typed<float>({1.5f, -0.0f, 1e-45f, FLT_MAX, -finf, std::nanf("")}),
       typed<float>({0.1f})},
      {"f8", Kind::R8, typed<double>({1.25, -0.0, 5e-324, 1e300, -inf, std::nan("")}),
       typed<double>({0.1})},
      {"c8", Kind::C8,
       typed_complex<float>({3, -4, -0.0f, 1e-45f, finf, std::nanf(""), 1, 0, 0, 1, 2, 2}),
       typed_complex<float>({0.5f, -0.25f})},
      {"c16", Kind::C16,
       typed_complex<double>({3, -4, -0.0, 5e-324, inf, std::nan(""), 1, 0, 0, 1, 2, 2}),
       typed_complex<double>({0.1, -1e300})},
  };
}

// Every numeric type in either byte order and either memory order: each element delivered
// with exactly its value in the machine's order, and an edit stored in the file's order.
TEST_F(NpyFiles, EveryTypeInEitherByteOrderIsViewedAndEditedInPlace) {
  for (const EveryType& t : every_type()) {
    // Bytes per element of the kind, used to slice the data, the block and the file.
    const std::size_t size = engine::element_size(t.kind);
    for (const bool big : {false, true}) {
      // One-byte types have no byte order, so they run once per memory order, under '|'.
      if (size == 1 && big) continue;
      for (const bool fortran : {false, true}) {
        const std::string descr = (size == 1 ? "|" : big ? ">" : "<") + t.code;
        SCOPED_TRACE(descr + (fortran ? " F" : " C"));
        const std::string& file_data = big ? t.data.swapped : t.data.native;
        // The file's element order: C order as given, or the columns one after another.
        std::string data;
        // For Fortran order, k walks the C indexes column by column: 0 and 3, then 1 and 4, then 2
        // and 5.
        for (const int k :
             fortran ? std::vector<int>{0, 3, 1, 4, 2, 5} : std::vector<int>{0, 1, 2, 3, 4, 5})
          data += file_data.substr(static_cast<std::size_t>(k) * size, size);
        // Only version 1 is written here; check_in_place covers the three header versions.
        const std::string bytes = npy_file(1, npy_dictionary(descr, fortran, {2, 3}), data);
        const std::string path = write("m.npy", bytes);
        {
          auto file = sources::open_file(path, {});
          const engine::Matrix& matrix = file->matrix();
          EXPECT_EQ(matrix.kind, t.kind);
          EXPECT_FALSE(matrix.read_only);
          EXPECT_EQ(matrix.note, "");
          auto* source = std::get<engine::BlockSource*>(matrix.access);
          std::string block(6 * size, '\0');
          ASSERT_TRUE(source->read_block(0, 0, 2, 3, block.data()).ok);
          for (int i = 0; i < 2; ++i) {
            for (int j = 0; j < 3; ++j) {
              // The block comes back column by column, with (i, j) at index i + 2 j, while the
              // C-order native data holds it at 3 i + j. So (0, 1) is block index 2 but data index
              // 1, and (1, 0) is block index 1 but data index 3.
              const auto at = static_cast<std::size_t>(i + 2 * j) * size;
              // Bytes are compared, not values, so -0, subnormals and nan must arrive bit for bit
              // in the host's order.
              EXPECT_EQ(block.substr(at, size),
                        t.data.native.substr(static_cast<std::size_t>(3 * i + j) * size, size))
                  << i << "," << j;
            }
          }
          // write_cell takes the new element in host order; the file must end up holding it in the
          // file's own order.
          ASSERT_TRUE(source->write_cell(1, 2, t.edited.native.data()).ok);
          EXPECT_EQ(file->flush(), std::nullopt);
        }
        // Element (1, 2) is the last one in either order.
        const std::string& stored_edit = big ? t.edited.swapped : t.edited.native;
        // The header and the first five elements must stay as written, and the last size bytes
        // must hold the edit, swapped when the file is big-endian.
        EXPECT_EQ(read("m.npy"), bytes.substr(0, bytes.size() - size) + stored_edit);
      }
    }
  }
}

TEST_F(NpyFiles, AnElementThatIsNotAlignedIsReadAndEditedToo) {
  // A hand-written header of 71 bytes: the data starts at byte 81, off any 8-byte boundary.
  std::string header = npy_dictionary("<f8", false, {2});
  // Padding the dictionary to 70 bytes, plus the newline, makes a 71-byte header. After the
  // 10-byte preamble the doubles start at byte 81, one byte past a multiple of 8.
  header.resize(70, ' ');
  // Built by hand because npy_file always pads the header to a multiple of 64: the magic, version
  // 1.0, then the length 71 as two little-endian bytes.
  std::string bytes = std::string("\x93NUMPY\x01\x00", 8) + static_cast<char>(71) + '\0' + header +
                      '\n' + stored<double>({1, 2});
  const std::string path = write("m.npy", bytes);
  auto file = sources::open_file(path, {});
  EXPECT_EQ(cells(file->matrix()), (Grid{{1}, {2}}));
  EXPECT_TRUE(edit(file->matrix(), 1, 0, -3).ok);
  EXPECT_EQ(cells(file->matrix()), (Grid{{1}, {-3}}));
}

TEST_F(NpyFiles, BigEndianFortranOrderIsReadBlockByBlock) {
  // Version 2, with the values -1 to -6, each int32 byte-reversed and the columns stored one after
  // another.
  const std::string path =
      write("m.npy", npy_file(2, npy_dictionary(">i4", true, {2, 3}),
                              stored(two_by_three<std::int32_t>(true, -1), true)));
  auto file = sources::open_file(path, {});
  EXPECT_EQ(cells(file->matrix()), (Grid{{-1, -2, -3}, {-4, -5, -6}}));
  unsigned char block[2 * 2 * 4];
  auto* source = std::get<engine::BlockSource*>(file->matrix().access);
  // Rows 0 to 1 and columns 1 to 2 come back column by column as -2, -5, -3, -6, so the second and
  // third ints sit at byte offsets 4 and 8.
  ASSERT_TRUE(source->read_block(0, 1, 2, 2, block).ok);
  // load_element reads the block's bytes as a host-order I4, so the big-endian data must already
  // have been swapped by the read.
  EXPECT_EQ(sources::load_element(engine::Kind::I4, block + 4), -5);  // (1, 1)
  EXPECT_EQ(sources::load_element(engine::Kind::I4, block + 8), -3);  // (0, 2)
}

TEST_F(NpyFiles, OneDimensionIsAColumnAndNoDimensionIsOneCell) {
  auto column = sources::open_file(
      write("v.npy", npy_file(1, npy_dictionary("<f8", false, {4}), stored<double>({1, 2, 3, 4}))),
      {});
  // The one-dimensional shape (4,) becomes four rows of one column.
  EXPECT_EQ(column->matrix().rows, 4);
  EXPECT_EQ(column->matrix().cols, 1);
  EXPECT_EQ(cells(column->matrix()), (Grid{{1}, {2}, {3}, {4}}));
  auto bytes = sources::open_file(write("u.npy", npy_file(1, npy_dictionary("|u1", false, {3}),
                                                          stored<std::uint8_t>({7, 8, 9}))),
                                  {});
  EXPECT_EQ(cells(bytes->matrix()), (Grid{{7}, {8}, {9}}));
  // With an empty shape, npy_dictionary writes 'shape': (), and the single element is the whole
  // data part.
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
            // C order lets the last index change fastest and Fortran order the first. For example,
            // [1, 2, 1, 0] is index ((1 * 3 + 2) * 2 + 1) * 2 = 22 in C order and 1 + 2 * (2 + 3 *
            // 1) = 11 in Fortran order.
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
    // Fixes a = 1 and b = 2; the shown plane runs over i and j, holding 1200 + 10 i + j.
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
    EXPECT_NE(open_error(path, options)
                  .find("the array has 3 elements in dimension 2, --at asks for index 3"),
              std::string::npos);
    // A four-dimensional array shows its last two dimensions, so at most two indexes fit.
    options.at = {0, 0, 0};
    EXPECT_NE(
        open_error(path, options).find("the array has 2 leading dimensions, --at gives 3 indexes"),
        std::string::npos);
  }
}

TEST_F(NpyFiles, ReadOnlyWhenAskedOrWhenTheFileCannotBeWritten) {
  const std::string bytes =
      npy_file(1, npy_dictionary("<f8", false, {1, 2}), stored<double>({1, 2}));
  const std::string path = write("m.npy", bytes);
  sources::FileOptions options;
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
  // For example, shape (3, 3) of 8-byte doubles needs 3 * 3 * 8 = 72 bytes against the 32 written.
  // Three dimensions of 2^32 make 2^96 elements, past any 64-bit count. The last case keeps 40
  // bytes of a 64-byte header.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {npy_file(1, npy_dictionary("<f8", false, {3, 3}), f8x4),
       "shape (3, 3) of '<f8' needs 72 bytes of data, the file holds 32"},
      {npy_file(1, npy_dictionary("<f8", false, {0, 3}), ""), "the array is empty (shape 0 x 3)"},
      {npy_file(1, npy_dictionary("<c32", false, {2}), f8x4),
       "unsupported element type '<c32' (complex size)"},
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
    // open_error gives the message of a failed open.
    const std::string error = open_error(path);
    // rfind from position 0 tests for a prefix: the message must start with the path and ': '.
    EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(message), std::string::npos) << error;
  }
}

}  // namespace
