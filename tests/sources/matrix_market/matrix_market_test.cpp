// Matrix Market files: coordinate and array formats, every field and symmetry, edits kept
// in memory and saved to the same format byte for byte, malformed files refused with their
// line and column.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>

#include "element.hpp"
#include "source_fixture.hpp"

namespace {

using source_test::cell;
using source_test::cells;
using source_test::edit;
using source_test::open_error;
using Grid = std::vector<std::vector<double>>;

// Fixture for these tests: write(name, text) puts a file in the test's folder and returns its
// path, read(name) gives a file's bytes back, and names() lists the folder, so a test can check
// that no stray file is left.
class MatrixMarketFiles : public source_test::FileFolder {};

// Indexes passed to edit and cell are 0-based, while the file and the messages count from 1, so
// edit(matrix, 2, 2, ...) becomes the line "3 3 ..." in the saved file.
TEST_F(MatrixMarketFiles, CoordinateGeneralIsSparseAndSavesOnlyTheEditedTexts) {
  const std::string path = write("a.mtx",
                                 "%%MatrixMarket matrix coordinate real general\n"
                                 "% a comment that stays\n"
                                 "3 4 3\n"
                                 "3 1 -1.5e2\n"
                                 "1 1 2.5\n"
                                 "2 4 7\n");
  auto file = sources::open_file(path, {});
  const engine::Matrix& matrix = file->matrix();
  EXPECT_EQ(matrix.kind, engine::Kind::R8);
  EXPECT_EQ(matrix.rows, 3);
  EXPECT_EQ(matrix.cols, 4);
  EXPECT_EQ(matrix.note, "sparse, 3 stored");
  EXPECT_FALSE(matrix.read_only);
  // The file's "3 1 -1.5e2" lands in row 2, column 0; the entry order in the file does not matter.
  EXPECT_EQ(cells(matrix), (Grid{{2.5, 0, 0, 0}, {0, 0, 0, 7}, {-150, 0, 0, 0}}));
  EXPECT_FALSE(file->has_unsaved_edits());

  EXPECT_TRUE(edit(matrix, 0, 0, 0.1).ok);  // a stored entry
  EXPECT_TRUE(edit(matrix, 2, 2, -3).ok);   // a new one
  // Writing 0 where no entry exists adds nothing, so the saved size line goes from 3 to 4 and not
  // 5.
  EXPECT_TRUE(edit(matrix, 1, 1, 0).ok);    // a zero where nothing is stored: nothing stored
  EXPECT_EQ(cells(matrix), (Grid{{0.1, 0, 0, 0}, {0, 0, 0, 7}, {-150, 0, -3, 0}}));
  EXPECT_TRUE(file->has_unsaved_edits());
  EXPECT_EQ(read("a.mtx").substr(0, 14), "%%MatrixMarket");  // nothing written yet
  EXPECT_EQ(file->save(), std::nullopt);
  EXPECT_FALSE(file->has_unsaved_edits());
  // Only the edited entry's text changes ("2.5" to "0.1"); the untouched "-1.5e2" keeps its
  // spelling, and the one new entry follows the file's own entries.
  EXPECT_EQ(read("a.mtx"),
            "%%MatrixMarket matrix coordinate real general\n"
            "% a comment that stays\n"
            "3 4 4\n"
            "3 1 -1.5e2\n"
            "1 1 0.1\n"
            "2 4 7\n"
            "3 3 -3\n");
  // The save leaves a.mtx alone in the folder, with no temporary or backup file beside it.
  EXPECT_EQ(names(), std::vector<std::string>{"a.mtx"});
  // Reopening the saved file gives the same grid as the edited matrix in memory.
  EXPECT_EQ(cells(sources::open_file(path, {})->matrix()), cells(matrix));
}

TEST_F(MatrixMarketFiles, SymmetricEditsChangeBothMirrorCellsAndSaySo) {
  // (1, 3) is given above the diagonal; it stands for (3, 1) as well.
  const std::string path = write("s.mtx",
                                 "%%MatrixMarket matrix coordinate integer symmetric\n"
                                 "3 3 3\n"
                                 "1 1 5\n"
                                 "2 1 -2\n"
                                 "1 3 4\n");
  auto file = sources::open_file(path, {});
  const engine::Matrix& matrix = file->matrix();
  EXPECT_EQ(matrix.kind, engine::Kind::I8);
  EXPECT_EQ(matrix.note, "sparse, 3 stored, symmetric");
  // The one stored entry "1 3 4" fills both (0, 2) and (2, 0); (2, 1) and (1, 2) stay 0.
  EXPECT_EQ(cells(matrix), (Grid{{5, -2, 4}, {-2, 0, 0}, {4, 0, 0}}));
  // A block off the corner sees the mirror too.
  EXPECT_EQ(cell(matrix, 0, 2), 4);

  const engine::SourceResult upper = edit(matrix, 1, 2, 9);
  EXPECT_TRUE(upper.ok);
  // (1, 2) is file place (2, 3), whose mirror is (3, 2); messages name cells 1-based.
  EXPECT_EQ(upper.message, "Mirror cell (3, 2) changed too");
  EXPECT_EQ(edit(matrix, 2, 0, 8).message, "Mirror cell (1, 3) changed too");
  // A diagonal cell is its own mirror, so the edit reports nothing.
  EXPECT_EQ(edit(matrix, 1, 1, 1).message, "");
  EXPECT_EQ(cells(matrix), (Grid{{5, -2, 8}, {-2, 1, 9}, {8, 9, 0}}));
  EXPECT_EQ(file->save(), std::nullopt);
  // The edit at (3, 1) rewrites the existing "1 3" line in place and keeps its orientation; the
  // new entries are written below the diagonal, "3 2 9" for the (2, 3) edit, and (2, 2) comes
  // before (3, 2) although it was edited after it.
  EXPECT_EQ(read("s.mtx"),
            "%%MatrixMarket matrix coordinate integer symmetric\n"
            "3 3 5\n"
            "1 1 5\n"
            "2 1 -2\n"
            "1 3 8\n"
            "2 2 1\n"
            "3 2 9\n");
}

TEST_F(MatrixMarketFiles, SkewSymmetricMirrorsAreNegatedAndTheDiagonalStaysZero) {
  const std::string path = write("k.mtx",
                                 "%%MatrixMarket matrix coordinate real skew-symmetric\n"
                                 "3 3 1\n"
                                 "2 1 1.5\n");
  auto file = sources::open_file(path, {});
  const engine::Matrix& matrix = file->matrix();
  // "2 1 1.5" gives 1.5 at (1, 0) and its negation, -1.5, at (0, 1).
  EXPECT_EQ(cells(matrix), (Grid{{0, -1.5, 0}, {1.5, 0, 0}, {0, 0, 0}}));
  const auto refused = edit(matrix, 1, 1, 2);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.message, "A skew-symmetric matrix has 0 on its diagonal");
  // A refused edit leaves nothing to save.
  EXPECT_FALSE(file->has_unsaved_edits());
  EXPECT_EQ(edit(matrix, 0, 2, 4).message, "Mirror cell (3, 1) changed too, to -4");
  EXPECT_EQ(cells(matrix), (Grid{{0, -1.5, 4}, {1.5, 0, 0}, {-4, 0, 0}}));
  EXPECT_EQ(file->save(), std::nullopt);
  // The (1, 3) edit is saved as the lower entry "3 1 -4", which holds the mirror's negated value.
  EXPECT_EQ(read("k.mtx"),
            "%%MatrixMarket matrix coordinate real skew-symmetric\n"
            "3 3 2\n"
            "2 1 1.5\n"
            "3 1 -4\n");
}

TEST_F(MatrixMarketFiles, PatternIsReadOnlyOnesAndRepeatsAreSummed) {
  auto pattern = sources::open_file(write("p.mtx",
                                          "%%MatrixMarket matrix coordinate pattern general\n"
                                          "2 2 2\n1 2\n2 1\n"),
                                    {});
  // Pattern files hold no values, so every stored place reads as 1 in a 2-byte integer kind, and
  // the matrix cannot be edited.
  EXPECT_EQ(pattern->matrix().kind, engine::Kind::I2);
  EXPECT_TRUE(pattern->matrix().read_only);
  EXPECT_EQ(cells(pattern->matrix()), (Grid{{0, 1}, {1, 0}}));
  EXPECT_FALSE(edit(pattern->matrix(), 0, 0, 1).ok);

  auto repeated = sources::open_file(write("r.mtx",
                                           "%%MatrixMarket matrix coordinate real general\n"
                                           "1 2 3\n1 2 1\n1 1 4\n1 2 2\n"),
                                     {});
  // "1 2 1" and "1 2 2" add up to 3; the note counts two stored places although the size line
  // gives three entries.
  EXPECT_EQ(cells(repeated->matrix()), (Grid{{4, 3}}));
  EXPECT_EQ(repeated->matrix().note, "sparse, 2 stored, repeated entries summed");
}

// Cell (i, j) of an int64 matrix exactly, through its own bytes.
std::int64_t integer_at(const engine::Matrix& matrix, std::int64_t i, std::int64_t j) {
  // A 1 x 1 block of an I8 matrix is 8 bytes, decoded as an integer so that values above 2^53 keep
  // every digit.
  unsigned char element[8] = {};
  EXPECT_TRUE(std::get<engine::BlockSource*>(matrix.access)->read_block(i, j, 1, 1, element).ok);
  return engine::decode_element(engine::Kind::I8, element).integer;
}

engine::SourceResult store_integer(const engine::Matrix& matrix, std::int64_t i, std::int64_t j,
                                   std::int64_t value) {
  // The value is encoded as I8 bytes and written as such, never passing through a double.
  engine::Element element{.kind = engine::Kind::I8};
  element.integer = value;
  unsigned char bytes[8];
  engine::encode_element(element, bytes);
  return std::get<engine::BlockSource*>(matrix.access)->write_cell(i, j, bytes);
}

// Integer files are int64 throughout: values a double cannot hold are shown, mirrored and
// saved exactly, in dense and sparse files alike.
TEST_F(MatrixMarketFiles, IntegerFilesAreExact64BitIntegers) {
  // 2^53 + 1 is the smallest positive integer a double cannot hold, so any round trip through
  // double would turn it into 2^53.
  constexpr std::int64_t kBig = 9007199254740993;  // 2^53 + 1
  // Array values are listed by column; "+7" with its leading sign is accepted as 7.
  const std::string dense = write("i.mtx",
                                  "%%MatrixMarket matrix array integer general\n"
                                  "3 1\n9223372036854775807\n-9223372036854775808\n+7\n");
  {
    auto file = sources::open_file(dense, {});
    const engine::Matrix& matrix = file->matrix();
    EXPECT_EQ(matrix.kind, engine::Kind::I8);
    EXPECT_EQ(matrix.note, "");
    EXPECT_EQ(integer_at(matrix, 0, 0), INT64_MAX);
    EXPECT_EQ(integer_at(matrix, 1, 0), INT64_MIN);
    EXPECT_TRUE(store_integer(matrix, 2, 0, kBig).ok);
    EXPECT_EQ(integer_at(matrix, 2, 0), kBig);
    EXPECT_EQ(file->save(), std::nullopt);
  }
  // The file is closed at the end of the block; only the edited third value's text is replaced,
  // while the two extremes stay as written.
  EXPECT_EQ(read("i.mtx"),
            "%%MatrixMarket matrix array integer general\n"
            "3 1\n9223372036854775807\n-9223372036854775808\n9007199254740993\n");

  const std::string sparse = write("s.mtx",
                                   "%%MatrixMarket matrix coordinate integer symmetric\n"
                                   "2 2 1\n1 2 9007199254740995\n");
  {
    auto file = sources::open_file(sparse, {});
    const engine::Matrix& matrix = file->matrix();
    // The entry is stored once as "1 2", and both (0, 1) and (1, 0) read 2^53 + 3 exactly.
    EXPECT_EQ(integer_at(matrix, 1, 0), kBig + 2);
    EXPECT_EQ(integer_at(matrix, 0, 1), kBig + 2);
    EXPECT_EQ(store_integer(matrix, 0, 1, -kBig).message, "Mirror cell (2, 1) changed too");
    EXPECT_EQ(integer_at(matrix, 1, 0), -kBig);
    EXPECT_TRUE(store_integer(matrix, 1, 1, INT64_MIN + 1).ok);
    EXPECT_EQ(file->save(), std::nullopt);
  }
  // The count rises from 1 to 2: the mirrored edit rewrites "1 2" in place and the diagonal edit
  // follows it.
  EXPECT_EQ(read("s.mtx"),
            "%%MatrixMarket matrix coordinate integer symmetric\n"
            "2 2 2\n1 2 -9007199254740993\n2 2 -9223372036854775807\n");

  // A skew-symmetric mirror that no 64-bit integer holds is refused, nothing stored.
  auto skew = sources::open_file(write("k.mtx",
                                       "%%MatrixMarket matrix array integer skew-symmetric\n"
                                       "2 2\n9223372036854775807\n"),
                                 {});
  // A 2 x 2 skew-symmetric array lists only its one value below the diagonal, at (1, 0); (0, 1)
  // reads its negation.
  EXPECT_EQ(integer_at(skew->matrix(), 0, 1), -INT64_MAX);
  // Negating INT64_MIN would need 2^63, one beyond INT64_MAX, so the edit is refused; the next
  // check shows (1, 0) kept its value.
  EXPECT_EQ(store_integer(skew->matrix(), 0, 1, INT64_MIN).message,
            "The mirror cell would need 9223372036854775808, beyond 64-bit integers");
  EXPECT_EQ(integer_at(skew->matrix(), 1, 0), INT64_MAX);
  // With a legal value both cells change: -(2^53 + 1) above, 2^53 + 1 in the mirror.
  EXPECT_EQ(store_integer(skew->matrix(), 0, 1, -kBig).message,
            "Mirror cell (2, 1) changed too, to 9007199254740993");
  EXPECT_EQ(integer_at(skew->matrix(), 1, 0), kBig);
}

TEST_F(MatrixMarketFiles, UneditedValuesKeepTheirExactTextOnSave) {
  // Neither integer is a double: read as one, written back from one, both would change.
  struct Case {
    std::string before;
    std::int64_t row, col;
    std::string after;
  };
  // Each case edits one cell to 6 and lists the whole file expected after the save.
  const std::vector<Case> cases = {
      {"%%MatrixMarket matrix coordinate integer general\n3 2 3\n1 1 9007199254740993\n"
       "2 1 5\n3 2 -9223372036854775807\n",
       1, 0,
       "%%MatrixMarket matrix coordinate integer general\n3 2 3\n1 1 9007199254740993\n"
       "2 1 6\n3 2 -9223372036854775807\n"},
      {"%%MatrixMarket matrix array integer general\n3 1\n9007199254740993\n  5\r\n"
       "-9223372036854775807\n",
       1, 0,
       "%%MatrixMarket matrix array integer general\n3 1\n9007199254740993\n  6\r\n"
       "-9223372036854775807\n"},
      // A repeated place, once edited, is the edited value alone.
      {"%%MatrixMarket matrix coordinate real general\n2 2 4\n1 1 1e0\n2 2 2\n1 1 3\n"
       "2 1 0.10\n",
       1, 1,
       "%%MatrixMarket matrix coordinate real general\n2 2 4\n1 1 1e0\n2 2 6\n1 1 3\n"
       "2 1 0.10\n"},
      {"%%MatrixMarket matrix coordinate real general\n2 2 4\n1 1 1e0\n2 2 2\n1 1 3\n"
       "2 1 0.10",
       0, 0, "%%MatrixMarket matrix coordinate real general\n2 2 3\n1 1 6\n2 2 2\n2 1 0.10"},
  };
  // Each case reuses i.mtx, written afresh from its before text.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    const std::string path = write("i.mtx", c.before);
    auto file = sources::open_file(path, {});
    // The third case's (1, 1) is place (2, 2), held once in the file; the fourth case's (0, 0) is
    // place (1, 1), held by "1 1 1e0" and "1 1 3", which become one "1 1 6" line, so the count
    // drops from 4 to 3 and the missing final newline stays missing.
    ASSERT_TRUE(edit(file->matrix(), c.row, c.col, 6).ok);
    EXPECT_EQ(file->save(), std::nullopt);
    EXPECT_EQ(read("i.mtx"), c.after);
  }
}

TEST_F(MatrixMarketFiles, ArraysAreDenseColumnMajorInEverySymmetry) {
  // Values fill columns first: 1 and 4 make column 0, 2 and 5 column 1, 3 and 6 column 2.
  auto general = sources::open_file(write("g.mtx",
                                          "%%MatrixMarket matrix array real general\n"
                                          "2 3\n1\n4\n2\n5\n3 6\n"),  // two values on a line
                                    {});
  EXPECT_EQ(general->matrix().note, "");
  EXPECT_EQ(cells(general->matrix()), (Grid{{1, 2, 3}, {4, 5, 6}}));

  // A symmetric array lists only the lower triangle by column: 1, 2, 3 down column 0, then 4 and
  // 5, then 6.
  const std::string path = write("s.mtx",
                                 "%%MatrixMarket matrix array real symmetric\n"
                                 "3 3\n1\n2\n3\n4\n5\n6\n");
  auto symmetric = sources::open_file(path, {});
  const engine::Matrix& matrix = symmetric->matrix();
  EXPECT_EQ(cells(matrix), (Grid{{1, 2, 3}, {2, 4, 5}, {3, 5, 6}}));
  // (0, 2) mirrors (2, 0), the third value in the file, so the save changes its "3" to "-7" and
  // nothing else.
  EXPECT_EQ(edit(matrix, 0, 2, -7).message, "Mirror cell (3, 1) changed too");
  EXPECT_EQ(symmetric->save(), std::nullopt);
  EXPECT_EQ(read("s.mtx"), "%%MatrixMarket matrix array real symmetric\n3 3\n1\n2\n-7\n4\n5\n6\n");

  // A skew-symmetric array lists only below the diagonal: (1, 0) = 1, (2, 0) = 2 and (2, 1) = 3,
  // with the negations above.
  auto skew = sources::open_file(write("k.mtx",
                                       "%%MatrixMarket matrix array real skew-symmetric\n"
                                       "3 3\n1\n2\n3\n"),
                                 {});
  EXPECT_EQ(cells(skew->matrix()), (Grid{{0, -1, -2}, {1, 0, -3}, {2, 3, 0}}));
}

TEST_F(MatrixMarketFiles, AFailedSaveLeavesTheOriginalAndNoTemporaryFile) {
  // The test works only if creating a file in a read-only folder fails, which does not hold for
  // root.
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  const std::string text = "%%MatrixMarket matrix coordinate real general\n1 1 1\n1 1 2\n";
  const std::string path = write("a.mtx", text);
  auto file = sources::open_file(path, {});
  edit(file->matrix(), 0, 0, 3);
  // Without write access to the folder the save cannot create its temporary file.
  chmod(folder.c_str(), 0555);
  const auto error = file->save();
  // Write access is given back before any ASSERT, since an early return would leave the folder
  // locked for the fixture's cleanup.
  chmod(folder.c_str(), 0755);
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("cannot create a temporary file"), std::string::npos) << *error;
  // The failed save keeps the edit pending, and the original file and the folder are left as they
  // were.
  EXPECT_TRUE(file->has_unsaved_edits());
  EXPECT_EQ(read("a.mtx"), text);
  EXPECT_EQ(names(), std::vector<std::string>{"a.mtx"});
}

TEST_F(MatrixMarketFiles, MalformedFilesNameTheLineAndColumn) {
  const std::string coordinate = "%%MatrixMarket matrix coordinate real general\n";
  // Each pair is a file and a part of its error; line and column count from 1, and the column is
  // where the bad token starts, as with 'x' at column 3 of "2 x 1".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"%%MatrixMarket matrix coordinate complex general\n1 1 1\n1 1 1 0\n",
       ":1:1: complex matrices are not supported"},
      {"%%MatrixMarket vector coordinate real general\n", ":1:1: object 'vector' is not 'matrix'"},
      {"%%MatrixMarket matrix coordinate real hermitian\n", ":1:1: symmetry 'hermitian'"},
      {"%%MatrixMarket matrix array pattern general\n", ":1:1: field 'pattern'"},
      {coordinate + "% only comments\n", ": the file ends before the size line"},
      {coordinate + "2 x 1\n", ":2:3: column count is not a whole number: 'x'"},
      {coordinate + "2 2\n", ":2:4: missing number of entries"},
      {coordinate + "2 2 1\n1 3 1.0\n", ":3:3: column index 3 is beyond the size 2"},
      {coordinate + "2 2 1\n0 1 1.0\n", ":3:1: row index 0 is below 1"},
      {coordinate + "2 2 1\n1 1 abc\n", ":3:5: not a number: 'abc'"},
      {coordinate + "2 2 1\n1 1 1 1\n", ":3:7: unexpected text: '1'"},
      {coordinate + "2 2 1\n1 1 1\n2 2 2\n", ":4:1: more entries than the 1 the size line gives"},
      {coordinate + "2 2 3\n1 1 1\n", ": the file ends after 1 of the 3 entries"},
      {"%%MatrixMarket matrix coordinate integer general\n1 1 1\n1 1 1.5\n",
       ":3:5: not an integer: '1.5'"},
      {"%%MatrixMarket matrix coordinate integer general\n1 2 2\n1 1 1\n1 2 9223372036854775808\n",
       ":4:5: integer beyond 64 bits (-9223372036854775808 to 9223372036854775807): "
       "'9223372036854775808'"},
      {"%%MatrixMarket matrix array integer general\n2 1\n-9223372036854775809\n1\n",
       ":3:1: integer beyond 64 bits"},
      {"%%MatrixMarket matrix coordinate integer general\n1 1 2\n1 1 9223372036854775807\n"
       "1 1 1\n",
       ": the repeated entries at (1, 1) add up beyond 64-bit integers"},
      {"%%MatrixMarket matrix coordinate real symmetric\n2 3 0\n",
       ":2:1: a symmetric or skew-symmetric matrix must be square"},
      {"%%MatrixMarket matrix coordinate real skew-symmetric\n2 2 1\n1 1 1\n",
       ":3:1: a skew-symmetric matrix has no diagonal entries"},
      {"%%MatrixMarket matrix array real general\n1 2\n1\n2\n3\n",
       ":5:1: more values than the size line gives"},
      {"%%MatrixMarket matrix array real general\n2 2\n1\n",
       ": the file ends after 1 of the 4 values"},
      {"%%MatrixMarket matrix array real general\n100000 100000\n1\n",
       "the size line asks for 10000000000 values, more than the file holds"},
  };
  // All cases reuse bad.mtx, so the path at the start of each error is the same.
  for (const auto& [text, message] : cases) {
    const std::string path = write("bad.mtx", text);
    const std::string error = open_error(path);
    // rfind from position 0 returning 0 means the error begins with the file's path and a colon.
    EXPECT_EQ(error.rfind(path + ":", 0), 0u) << error;
    EXPECT_NE(error.find(message), std::string::npos) << error;
  }
}

}  // namespace
