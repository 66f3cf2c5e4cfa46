// .npz archives written by numpy itself (Debian's /usr/bin/python3): the chooser's list of
// the arrays inside, stored members viewed and edited in place with their CRC-32 kept
// right (numpy and zipfile read the archive back and check it), compressed members
// inflated and read-only, an interrupted edit undone at the next opening.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>

#include "debian_python.hpp"
#include "file_identity.hpp"
#include "mapped_file.hpp"
#include "rollback_journal.hpp"
#include "source_fixture.hpp"
#include "zip_crc.hpp"
#include "zip_directory.hpp"

namespace {

using source_test::cell;
using source_test::cells;
using source_test::edit;

using testing_support::kPython;
using testing_support::numpy_available;

class NpzFiles : public source_test::FileFolder {
 protected:
  void SetUp() override {
    if (!numpy_available()) GTEST_SKIP() << "numpy for " << kPython << " is not installed";
    FileFolder::SetUp();
  }
  // Runs a Python script in the test's folder; true when it ended with status 0.
  bool python(const std::string& script) const {
    const std::string file = write("script.py", "import numpy as np, os, zipfile\nos.chdir('" +
                                                    folder.string() + "')\n" + script);
    return std::system((std::string(kPython) + " " + file).c_str()) == 0;
  }
  static sources::FileOptions array(const std::string& name) {
    sources::FileOptions options;
    options.dataset = name;
    return options;
  }
};

// The arrays every archive here holds: element [i, j] is 10 i + j.
constexpr const char* kArrays = R"(
base = np.add.outer(np.arange(4) * 10, np.arange(3))
arrays = dict(c8=base.astype('<f8'), fortran4=np.asfortranarray(base.astype('<f4')),
              i4=base.astype('<i4'), i2=base.astype('<i2'), i8=base.astype('<i8'),
              column=np.arange(5, dtype='<f8'),
              cube=np.stack([base + 1000 * k for k in range(2)]).astype('<i4'))
)";

TEST_F(NpzFiles, TheChooserListsTheArraysWithShapeAndType) {
  ASSERT_TRUE(python(std::string(kArrays) + R"(
np.savez('plain.npz', **arrays)
np.savez_compressed('packed.npz', **arrays)
np.savez('one.npz', only=base.astype('<f8'))
)"));
  for (const std::string name : {"plain.npz", "packed.npz"}) {
    SCOPED_TRACE(name);
    const std::vector<sources::ArrayEntry> entries = sources::list_arrays(path(name));
    ASSERT_EQ(entries.size(), 7u);
    const std::vector<std::tuple<std::string, std::vector<std::int64_t>, std::string>> expected = {
        {"c8", {4, 3}, "f8"},     {"fortran4", {4, 3}, "f4"}, {"i4", {4, 3}, "i4"},
        {"i2", {4, 3}, "i2"},     {"i8", {4, 3}, "i8"},       {"column", {5}, "f8"},
        {"cube", {2, 4, 3}, "i4"}};
    for (std::size_t k = 0; k < expected.size(); ++k) {
      EXPECT_EQ(entries[k].name, std::get<0>(expected[k]));
      EXPECT_EQ(entries[k].shape, std::get<1>(expected[k]));
      EXPECT_EQ(entries[k].type, std::get<2>(expected[k]));
    }
  }
  // One array needs no choice; several need a name.
  EXPECT_EQ(sources::list_arrays(path("one.npz")).size(), 1u);
  EXPECT_EQ(cell(sources::open_file(path("one.npz"), {})->matrix(), 3, 2), 32);
  EXPECT_EQ(source_test::open_error(path("plain.npz")),
            path("plain.npz") + ": 7 arrays; name one with --dataset");
  EXPECT_EQ(
      source_test::open_error(path("plain.npz"), array("nope")),
      path("plain.npz") +
          ": no array 'nope' in the archive (it holds c8, fortran4, i4, i2, i8, column, cube)");
}

TEST_F(NpzFiles, StoredAndCompressedArraysShowNumpysValues) {
  ASSERT_TRUE(python(std::string(kArrays) + R"(
np.savez('plain.npz', **arrays)
np.savez_compressed('packed.npz', **arrays)
)"));
  for (const std::string file : {"plain.npz", "packed.npz"}) {
    const bool packed = file == "packed.npz";
    for (const std::string name : {"c8", "fortran4", "i4", "i2", "i8"}) {
      SCOPED_TRACE(file + ":" + name);
      auto opened = sources::open_file(path(file), array(name));
      const engine::Matrix& matrix = opened->matrix();
      EXPECT_EQ(matrix.title, file + ":" + name);
      ASSERT_EQ(matrix.rows, 4);
      ASSERT_EQ(matrix.cols, 3);
      for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j) EXPECT_EQ(cell(matrix, i, j), 10 * i + j);
      }
      // Compressed members cannot be written in place: read-only, and the header says why.
      if (packed || name != "i8") {
        EXPECT_EQ(matrix.read_only, packed);
      }
      EXPECT_EQ(matrix.note.starts_with("compressed: read-only"), packed) << matrix.note;
    }
    sources::FileOptions options = array("cube");
    options.at = {1};
    auto plane = sources::open_file(path(file), options);
    EXPECT_EQ(cell(plane->matrix(), 3, 2), 1032);
    EXPECT_NE(plane->matrix().note.find("at [1,:,:]"), std::string::npos);
  }
  // Nothing of the inflated copies is left behind in the folder.
  EXPECT_EQ(names().size(), 3u);
}

// numpy's own archives, and one whose every size and offset zipfile wrote in zip64 records
// (its limit lowered, as for arrays past 4 GiB): zip64 extra fields in the central
// directory, and the zip64 end of central directory.
TEST_F(NpzFiles, EditsOfStoredArraysAreWrittenInPlaceWithTheirCrc) {
  ASSERT_TRUE(python(std::string(kArrays) + R"(
np.savez('plain.npz', **arrays)
zipfile.ZIP64_LIMIT = 64
np.savez('wide.npz', **arrays)
assert b'PK\x06\x06' in open('wide.npz', 'rb').read()
)"));
  struct Edit {
    std::string name;
    std::int64_t i, j;
    double value;
  };
  for (const std::string archive : {"plain.npz", "wide.npz"}) {
    SCOPED_TRACE(archive);
    const auto before = sources::identity_at(path(archive));
    for (const Edit& e : std::vector<Edit>{{"c8", 3, 1, -0.125},
                                           {"c8", 0, 0, 1e300},
                                           {"fortran4", 0, 2, 1.5},
                                           {"i4", 2, 0, -2147483648.0},
                                           {"i2", 1, 1, 32767},
                                           {"column", 4, 0, 2.5}}) {
      SCOPED_TRACE(e.name);
      auto file = sources::open_file(path(archive), array(e.name));
      const engine::SourceResult result = edit(file->matrix(), e.i, e.j, e.value);
      EXPECT_TRUE(result.ok) << result.message;
      EXPECT_EQ(cell(file->matrix(), e.i, e.j), e.value);
      EXPECT_EQ(file->flush(), std::nullopt);
    }
    // The same file, written in place: no copy renamed over it, and no journal left.
    const auto after = sources::identity_at(path(archive));
    EXPECT_TRUE(sources::same_file(*before, *after));
  }
  EXPECT_EQ(names().size(), 3u);  // the archives and the script
  // zipfile checks every member's CRC-32 (testzip), numpy reads the new values.
  EXPECT_TRUE(python(std::string(kArrays) + R"(
for archive in ('plain.npz', 'wide.npz'):
    assert zipfile.ZipFile(archive).testzip() is None
    got = np.load(archive)
    e = arrays['c8'].copy(); e[3, 1] = -0.125; e[0, 0] = 1e300
    assert np.array_equal(got['c8'], e), got['c8']
    e = arrays['fortran4'].copy(); e[0, 2] = 1.5
    assert np.array_equal(got['fortran4'], e) and got['fortran4'].flags.f_contiguous
    e = arrays['i4'].copy(); e[2, 0] = -2**31; assert np.array_equal(got['i4'], e)
    e = arrays['i2'].copy(); e[1, 1] = 32767; assert np.array_equal(got['i2'], e)
    e = arrays['column'].copy(); e[4] = 2.5; assert np.array_equal(got['column'], e)
    for name in ('i8', 'cube'):
        assert np.array_equal(got[name], arrays[name]), name
)"));
}

TEST_F(NpzFiles, AKilledEditIsUndoneAtTheNextOpening) {
  ASSERT_TRUE(python("np.savez('plain.npz', a=np.arange(6.0).reshape(2, 3), b=np.ones(2))\n"));
  const std::string archive = path("plain.npz");
  // An edit that got as far as overwriting bytes of the archive when it was killed: its
  // journal holds the bytes as they were.
  {
    const sources::FileDescriptor fd = sources::open_descriptor(archive, true);
    const auto members = sources::read_zip_directory(fd.get(), std::filesystem::file_size(archive));
    sources::hdf5::RollbackJournal journal;
    ASSERT_EQ(journal.begin(archive), std::nullopt);
    journal.attach(fd.get());
    const std::uint64_t data_end = members[0].data_offset + members[0].size;
    ASSERT_EQ(journal.save_before_write(data_end - 8, 8), std::nullopt);
    ASSERT_EQ(journal.save_before_write(members[0].crc_offsets[0], 4), std::nullopt);
    ASSERT_EQ(pwrite(fd.get(), "torn....", 8, static_cast<off_t>(data_end - 8)), 8);
  }  // the journal is left as a kill leaves it
  // numpy refuses the archive as the kill left it.
  ASSERT_TRUE(python(R"(
try:
    np.load('plain.npz')['a']
    raise SystemExit('read a damaged member')
except zipfile.BadZipFile:
    pass
)"));
  auto file = sources::open_file(archive, array("a"));
  EXPECT_NE(file->matrix().note.find("an interrupted edit was undone"), std::string::npos)
      << file->matrix().note;
  EXPECT_EQ(cell(file->matrix(), 1, 2), 5);
  EXPECT_TRUE(python(R"(
assert zipfile.ZipFile('plain.npz').testzip() is None
assert np.array_equal(np.load('plain.npz')['a'], np.arange(6.0).reshape(2, 3))
)"));
}

TEST_F(NpzFiles, ArchivesThatCannotBeReadSayWhy) {
  ASSERT_TRUE(python(R"(
np.savez('plain.npz', a=np.arange(3.0))
data = open('plain.npz', 'rb').read()
open('cut.npz', 'wb').write(data[:len(data) // 2])
with zipfile.ZipFile('bz.npz', 'w', zipfile.ZIP_BZIP2) as z:
    with z.open('a.npy', 'w') as f:
        np.lib.format.write_array(f, np.arange(3.0))
np.savez('empty.npz')
)"));
  EXPECT_EQ(source_test::open_error(path("cut.npz")),
            path("cut.npz") + ": not a readable .npz archive: no end of central directory");
  EXPECT_EQ(source_test::open_error(path("bz.npz")),
            path("bz.npz") +
                ": array 'a' is compressed with zip method 12 (matview reads stored and deflated "
                "members)");
  EXPECT_EQ(source_test::open_error(path("empty.npz")),
            path("empty.npz") + ": the archive holds no arrays");
}

// The CRC after a change, from the old CRC and the changed bytes, is zlib's CRC of the
// changed member wherever the change lies.
TEST(ZipCrc, UpdatedFromTheChangeAloneMatchesTheWholeCrc) {
  std::string member(100000, '\0');
  for (std::size_t k = 0; k < member.size(); ++k) member[k] = static_cast<char>(k * 7 + k / 251);
  const auto crc_of = [](const std::string& bytes) {
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
  };
  std::uint32_t crc = crc_of(member);
  for (const std::size_t at : {std::size_t{0}, std::size_t{12345}, member.size() - 8}) {
    const std::string before = member.substr(at, 8);
    const std::string after("\x01\xff\x00\x80zq\x7f\x10", 8);
    member.replace(at, 8, after);
    crc = sources::updated_crc32(crc, member.size(), at, before, after);
    EXPECT_EQ(crc, crc_of(member)) << at;
  }
}

}  // namespace
