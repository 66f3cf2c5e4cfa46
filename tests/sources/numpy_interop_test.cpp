// Files written by numpy itself (Debian's /usr/bin/python3): the readers show numpy's values,
// and numpy reads back the edits the viewer stored.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "debian_python.hpp"
#include "source_fixture.hpp"

namespace {

using source_test::cell;
using source_test::edit;

using testing_support::kPython;
using testing_support::numpy_available;

// Fixture for files that numpy writes itself: each test gets its own folder from FileFolder, and
// scripts run by the system's Python create or check the files there.
class NumpyFiles : public source_test::FileFolder {
 protected:
  // The skip comes before FileFolder::SetUp, so a test skipped for lack of numpy never creates its
  // folder.
  void SetUp() override {
    if (!numpy_available()) GTEST_SKIP() << "numpy for " << kPython << " is not installed";
    FileFolder::SetUp();
  }
  // Runs a Python script in the test's folder; true when it ended with status 0.
  bool python(const std::string& script) const {
    // The prelude changes into the test's folder, so the relative names in every script ('f8.npy',
    // 'names.txt') land beside the files the C++ side opens; the script itself is saved there as
    // script.py.
    const std::string file = write("script.py", "import numpy as np, os\nos.chdir(" +
                                                    quoted(folder.string()) + ")\n" + script);
    // Any non-zero status, including a failed assert or an uncaught exception in the script, makes
    // this false.
    return std::system((std::string(kPython) + " " + file).c_str()) == 0;
  }
  static std::string quoted(const std::string& text) { return "'" + text + "'"; }
};

// Element [i, j] of every array numpy writes here: 10 i + j (+ a plane offset).
TEST_F(NumpyFiles, NumpyArraysOfEveryKindShowNumpysValues) {
  // base[i, j] = 10 i + j, so [3, 2] is 32. The files cover C and Fortran order, a big-endian
  // type, one-byte, half-float, boolean and 64-bit types, a 3-D array, and the version 2.0 and 3.0
  // headers.
  ASSERT_TRUE(python(R"(
base = np.add.outer(np.arange(4) * 10, np.arange(3))
np.save('f8.npy', base.astype('<f8'))
np.save('f4f.npy', np.asfortranarray(base.astype('<f4')))
np.save('i2be.npy', base.astype('>i2'))
np.save('u1.npy', base.astype('u1'))
np.save('f2.npy', base.astype('<f2'))
np.save('b.npy', base % 2 == 1)
np.save('i8.npy', base.astype('<i8') - 2**40)
np.save('cube.npy', np.stack([base + 1000 * k for k in range(3)]).astype('<i4'))
with open('v2.npy', 'wb') as f:
    np.lib.format.write_array(f, base.astype('<f8'), version=(2, 0))
with open('v3.npy', 'wb') as f:
    np.lib.format.write_array(f, base.astype('<f8'), version=(3, 0))
)"));
  // One readable file: the kind the reader must report, and an offset added to every expected
  // value.
  struct Case {
    std::string name;
    engine::Kind kind;
    double offset;
  };
  // The i8 offset is -2^40, so each value is only right if all 64 bits are read; it is still exact
  // as a double. b.npy and cube.npy are checked separately below.
  for (const Case& c : std::vector<Case>{{"f8.npy", engine::Kind::R8, 0},
                                         {"f4f.npy", engine::Kind::R4, 0},
                                         {"i2be.npy", engine::Kind::I2, 0},
                                         {"u1.npy", engine::Kind::U1, 0},
                                         {"f2.npy", engine::Kind::F2, 0},
                                         {"i8.npy", engine::Kind::I8, -1099511627776.0},
                                         {"v2.npy", engine::Kind::R8, 0},
                                         {"v3.npy", engine::Kind::R8, 0}}) {
    SCOPED_TRACE(c.name);
    // Each .npy holds one array, so no --dataset is needed.
    auto file = sources::open_file(path(c.name), {});
    const engine::Matrix& matrix = file->matrix();
    EXPECT_EQ(matrix.kind, c.kind);
    ASSERT_EQ(matrix.rows, 4);
    ASSERT_EQ(matrix.cols, 3);
    // Exact double comparison is sound here, because every expected value is an integer well
    // within 2^53.
    for (std::int64_t i = 0; i < 4; ++i) {
      for (std::int64_t j = 0; j < 3; ++j)
        EXPECT_EQ(cell(matrix, i, j), static_cast<double>(10 * i + j) + c.offset);
    }
  }
  // b.npy is base % 2 == 1. Row 1 holds 10, 11, 12, so [1, 0] reads 0 and [1, 1] reads 1.
  auto flags = sources::open_file(path("b.npy"), {});
  EXPECT_EQ(cell(flags->matrix(), 1, 0), 0);
  EXPECT_EQ(cell(flags->matrix(), 1, 1), 1);
  sources::FileOptions options;
  // at = {2} picks plane 2 of the 3 x 4 x 3 cube. Its [3, 2] is 32 + 2 * 1000 = 2032.
  options.at = {2};
  auto plane = sources::open_file(path("cube.npy"), options);
  EXPECT_EQ(cell(plane->matrix(), 3, 2), 2032);
}

TEST_F(NumpyFiles, NumpyReadsBackTheEditsStoredInPlace) {
  ASSERT_TRUE(python(R"(
base = np.add.outer(np.arange(4) * 10, np.arange(3))
np.save('f8.npy', base.astype('<f8'))
np.save('f4f.npy', np.asfortranarray(base.astype('<f4')))
np.save('i2.npy', base.astype('<i2'))
np.save('cube.npy', np.stack([base + 1000 * k for k in range(3)]).astype('<i4'))
)"));
  // Each edit opens the file, changes one cell and flushes; nullopt from flush means no error. The
  // file object is gone before the Python check below runs.
  const auto edit_file = [&](const std::string& name, std::int64_t i, std::int64_t j, double value,
                             sources::FileOptions options = {}) {
    auto file = sources::open_file(path(name), options);
    EXPECT_TRUE(edit(file->matrix(), i, j, value).ok);
    EXPECT_EQ(file->flush(), std::nullopt);
  };
  edit_file("f8.npy", 3, 1, -0.125);
  edit_file("f4f.npy", 0, 2, 1.5);
  // -32768 is the smallest int16, so the stored value sits at the edge of the type's range.
  edit_file("i2.npy", 2, 0, -32768);
  sources::FileOptions options;
  options.at = {1};
  // Cell (1, 1) of plane 1 is element [1, 1, 1] in numpy's indexing, as the check below expects.
  edit_file("cube.npy", 1, 1, 77, options);
  // check compares the dtype as well as the values. The f_contiguous assert shows that the
  // Fortran-order edit went to the column-major place of [0, 2] without the file being turned into
  // C order.
  EXPECT_TRUE(python(R"(
base = np.add.outer(np.arange(4) * 10, np.arange(3))
def check(name, expected):
    got = np.load(name)
    assert got.dtype == expected.dtype and np.array_equal(got, expected), (name, got)
e = base.astype('<f8'); e[3, 1] = -0.125; check('f8.npy', e)
e = base.astype('<f4'); e[0, 2] = 1.5; check('f4f.npy', e)
assert np.load('f4f.npy').flags.f_contiguous
e = base.astype('<i2'); e[2, 0] = -32768; check('i2.npy', e)
e = np.stack([base + 1000 * k for k in range(3)]).astype('<i4'); e[1, 1, 1] = 77; check('cube.npy', e)
)"));
}

// Every numeric dtype in both byte orders and both memory orders, numpy's own files with
// each type's extremes: the viewer delivers exactly numpy's values (compared as bytes, so
// nan, -0 and 64-bit integers beyond 2^53 count), and numpy reads back an edit in the same
// dtype, byte order and memory order.
TEST_F(NumpyFiles, EveryDtypeInEitherOrderReadsExactlyAndTakesEdits) {
  // 14 dtype codes x 2 byte orders x 2 memory orders. Each name also has a .raw file, holding the
  // six values in native byte order and column-major order, and a .new file, holding the edit's
  // value in native order. One-byte types keep their dtype under both orders, but both names are
  // still written.
  ASSERT_TRUE(python(R"(
names = []
for code in ('i1', 'u1', '?', 'i2', 'u2', 'i4', 'u4', 'i8', 'u8', 'f2', 'f4', 'f8', 'c8', 'c16'):
    t = np.dtype(code)
    if t.kind in 'iu':
        i = np.iinfo(t)
        values = [i.min, i.max, 0, 1, min(i.max, 2**53 + 1), i.max - 1]
        new = i.max - 2
    elif t.kind == 'b':
        values, new = [True, False, True, False, False, True], True
    else:
        f = np.finfo(t)
        values = [-0.0, f.smallest_subnormal, f.max, np.nan, -np.inf, 0.1]
        new = -1 / 3
        if t.kind == 'c':
            values = [complex(v, w) for v, w in zip(values, values[::-1])]
            new = complex(0.1, -2)
    for order in '<>':
        for memory in 'CF':
            d = t.newbyteorder(order) if t.itemsize > 1 else t
            a = np.array(values, dtype=t).reshape(2, 3).astype(d, order=memory)
            name = '%s%s%s' % (code.replace('?', 'b1'), {'<': 'le', '>': 'be'}[order], memory)
            np.save(name + '.npy', a)
            with open(name + '.raw', 'wb') as f:
                f.write(a.astype(t.newbyteorder('=')).tobytes(order='F'))
            with open(name + '.new', 'wb') as f:
                f.write(np.array([new], dtype=t.newbyteorder('=')).tobytes())
            names.append(name)
with open('names.txt', 'w') as f:
    f.write('\n'.join(names))
)"));
  // names.txt lists every file base name the script wrote, one per line.
  std::istringstream names(read("names.txt"));
  std::string name;
  int files = 0;
  while (std::getline(names, name)) {
    SCOPED_TRACE(name);
    ++files;
    auto file = sources::open_file(path(name + ".npy"), {});
    const engine::Matrix& matrix = file->matrix();
    ASSERT_EQ(matrix.rows, 2);
    ASSERT_EQ(matrix.cols, 3);
    // Every dtype, in either order, must open writable.
    EXPECT_FALSE(matrix.read_only);
    const std::string raw = read(name + ".raw");
    // .raw holds six native elements, so its size checks the reader's element size. For example,
    // c16 gives 6 * 16 = 96 bytes.
    ASSERT_EQ(raw.size(), 6 * engine::element_size(matrix.kind));
    std::string block(raw.size(), '\0');
    // std::get throws std::bad_variant_access if the reader gave memory access here instead of a
    // block source, and that fails the test.
    auto* source = std::get<engine::BlockSource*>(matrix.access);
    // read_block returns the 2 x 3 block column-major in native order, the same layout as .raw.
    // Comparing bytes catches nan payloads, -0 and u8/i8 values past 2^53, which a comparison as
    // doubles would miss.
    ASSERT_TRUE(source->read_block(0, 0, 2, 3, block.data()).ok);
    EXPECT_EQ(block, raw);
    // write_cell takes the native bytes of the new value rather than a double, so u8 max - 2 and
    // complex values are stored exactly. (1, 2) is the last element.
    ASSERT_TRUE(source->write_cell(1, 2, read(name + ".new").data()).ok);
    EXPECT_EQ(file->flush(), std::nullopt);
  }
  // 14 codes x 4 order combinations = 56 files.
  EXPECT_EQ(files, 14 * 4);
  // Each file must keep its byte order (one-byte types excepted, and '=' counts as big-endian on a
  // big-endian machine) and its memory order. Every element must equal .raw, except [1, 2], which
  // must equal .new.
  EXPECT_TRUE(python(R"(
for name in open('names.txt').read().split():
    a = np.load(name + '.npy')
    t = a.dtype
    assert (name[-3:-1] == 'be') == (t.byteorder == '>' or (t.byteorder == '=' and not np.little_endian and t.itemsize > 1)) or t.itemsize == 1, name
    assert a.flags.f_contiguous == (name[-1] == 'F'), name
    expected = np.frombuffer(open(name + '.raw', 'rb').read(), dtype=t.newbyteorder('=')).reshape(2, 3, order='F').copy()
    expected[1, 2] = np.frombuffer(open(name + '.new', 'rb').read(), dtype=t.newbyteorder('='))[0]
    assert a.astype(t.newbyteorder('=')).tobytes() == expected.tobytes(), (name, a, expected)
)"));
}

// savetxt writes its default exponent format. The CSV has the header line a,b,c with no comment
// prefix, the TSV has tabs, and b.txt is separated by spaces. base is divided by 4, so [3, 2] is
// 32 / 4 = 8.0.
TEST_F(NumpyFiles, NumpyReadsBackSavedTextEdits) {
  ASSERT_TRUE(python(R"(
base = np.add.outer(np.arange(4) * 10.0, np.arange(3)) / 4
np.savetxt('t.csv', base, delimiter=',', header='a,b,c', comments='')
np.savetxt('t.tsv', base, delimiter='\t')
np.savetxt('b.txt', base)
)"));
  for (const std::string name : {"t.csv", "t.tsv", "b.txt"}) {
    SCOPED_TRACE(name);
    auto file = sources::open_file(path(name), {});
    EXPECT_EQ(cell(file->matrix(), 3, 2), 32.0 / 4);
    edit(file->matrix(), 3, 2, 1e-9);
    edit(file->matrix(), 0, 0, -7);
    // Text files are written by save, not flush. The CSV header must still be there afterwards,
    // because loadtxt below skips exactly one row.
    EXPECT_EQ(file->save(), std::nullopt);
  }
  EXPECT_TRUE(python(R"(
base = np.add.outer(np.arange(4) * 10.0, np.arange(3)) / 4
base[3, 2] = 1e-9
base[0, 0] = -7
for name, delimiter, skip in (('t.csv', ',', 1), ('t.tsv', '\t', 0), ('b.txt', None, 0)):
    got = np.loadtxt(name, delimiter=delimiter, skiprows=skip)
    assert np.array_equal(got, base), (name, got)
)"));
}

}  // namespace
