// Compare mode in the running viewer: the shown differences marked (a diamond before the
// value and their own colour) exactly where differs() says so on every source kind, the
// header's B value and A-B, ] and [ with the wrap and without differences, the differences'
// statistics, and edits that change the marks at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "compare.hpp"
#include "engine_session.hpp"
#include "scan_sources.hpp"

namespace engine_testing {
namespace {

using pc::keys::Enter;
using pc::keys::Right;
using scan_testing::ScanMatrix;
using scan_testing::SourceKind;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr char kMarker = static_cast<char>(fit::kDifferenceMarker);

// 3 x 4 row by row. Against B they differ at (0,1), (1,2) (by 0.001), (2,0) (nan against a
// number) and (2,3); the NaNs at (1,1) are equal.
const std::vector<double> kA = {1, 2, 3, 4, 5, kNaN, 7, 8, 9, 10, 11, 12};
const std::vector<double> kB = {1, 2.5, 3, 4, 5, kNaN, 7.001, 8, kNaN, 10, 11, -12};

std::string trimmed(std::string s) {
  s.erase(0, s.find_first_not_of(' '));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

std::string prompt_line(const Shot& s) {
  return trimmed(s.inside(20));
}

std::string place(const Shot& s) {
  const std::string header = s.inside(1);
  const std::size_t at = header.rfind("R: ");
  return at == std::string::npos ? "" : trimmed(header.substr(at));
}

struct ShownCell {
  std::string text;
  bool marked = false;    // the diamond stands before it
  std::string attribute;  // of its last character, as two hex digits
};

// The cells of grid row i (from 1) as the screen shows them, the row label left out.
std::vector<ShownCell> shown_row(const Shot& s, int i) {
  const int row = 4 + i;
  const std::string line = s.inside(row);
  std::vector<ShownCell> cells;
  bool marked = false;
  bool label = true;
  for (std::size_t at = 0; at < line.size();) {
    if (line[at] == ' ') {
      ++at;
      continue;
    }
    if (line[at] == kMarker) {
      marked = true;
      ++at;
      continue;
    }
    // The marker takes the blank before a value: in tight columns it touches the text
    // before it.
    const std::size_t end =
        std::min(line.find_first_of(std::string(" ") + kMarker, at), line.size());
    if (!label) {
      const std::size_t column = 1 + end - 1;  // inside() starts at screen column 1
      cells.push_back({line.substr(at, end - at), marked,
                       s.attributes.at(static_cast<std::size_t>(row)).substr(2 * column, 2)});
    }
    label = false;
    marked = false;
    at = end;
  }
  return cells;
}

engine::ViewOptions comparing(const engine::Matrix& b, double rtol = 0, double atol = 0) {
  engine::ViewOptions options;
  options.number_format = engine::NumberFormat::Auto;  // as the front doors show files
  options.compare_with = &b;
  options.rtol = rtol;
  options.atol = atol;
  return options;
}

// The doubles in a file of their own, mapped as a file-backed matrix is.
class MappedDoubles {
 public:
  MappedDoubles(const std::vector<double>& values, std::int64_t cols) {
    char name[] = "/tmp/compare_mappedXXXXXX";
    const int fd = mkstemp(name);
    unlink(name);
    bytes_ = values.size() * sizeof(double);
    EXPECT_EQ(write(fd, values.data(), bytes_), static_cast<ssize_t>(bytes_));
    base_ = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    matrix_.kind = engine::Kind::R8;
    matrix_.rows = static_cast<std::int64_t>(values.size()) / cols;
    matrix_.cols = cols;
    matrix_.access = engine::MemoryAccess{static_cast<std::byte*>(base_), cols * 8, 8};
  }
  ~MappedDoubles() { munmap(base_, bytes_); }
  const engine::Matrix& matrix() const { return matrix_; }

 private:
  void* base_ = nullptr;
  std::size_t bytes_ = 0;
  engine::Matrix matrix_;
};

class CompareKeys : public EngineTest {
 protected:
  // Runs A against B with one capture and checks every shown cell's mark against differs().
  void expect_marks_as_differs(const engine::Matrix& a, const engine::Matrix& b,
                               fit::Tolerance tolerance, const std::string& what) {
    keys.shots.clear();
    script({Snap, "QY"});
    engine::view(a, comparing(b, tolerance.rtol, tolerance.atol));
    for (int i = 1; i <= 3; ++i) {
      const std::vector<ShownCell> cells = shown_row(shot(0), i);
      ASSERT_EQ(cells.size(), 4u) << what << shot(0).joined();
      for (int j = 0; j < 4; ++j) {
        const auto k = static_cast<std::size_t>((i - 1) * 4 + j);
        const bool differ = fit::differs({kA[k], 0}, {kB[k], 0}, tolerance);
        const ShownCell& cell = cells[static_cast<std::size_t>(j)];
        EXPECT_EQ(cell.marked, differ) << what << " R " << i << " C " << j + 1;
        if (i == 1 && j == 0) continue;  // the highlight keeps its reverse video
        EXPECT_EQ(cell.attribute, differ ? "0C" : "07") << what << " R " << i << " C " << j + 1;
      }
    }
  }
};

TEST_F(CompareKeys, MarksAreWhereDiffersSaysOnEverySource) {
  const fit::Tolerance tolerances[] = {{0, 0}, {0, 0.01}};
  for (const fit::Tolerance& tolerance : tolerances) {
    for (SourceKind a_kind : scan_testing::kAllSources) {
      ScanMatrix a(a_kind, 3, 4, kA);
      ScanMatrix b(
          a_kind == SourceKind::Dense ? SourceKind::ReversedColumnMajor : SourceKind::Dense, 3, 4,
          kB);
      expect_marks_as_differs(a.matrix(), b.matrix(), tolerance, scan_testing::source_name(a_kind));
    }
    MappedDoubles a(kA, 4);
    MappedDoubles b(kB, 4);
    expect_marks_as_differs(a.matrix(), b.matrix(), tolerance, "mapped");
  }
}

TEST_F(CompareKeys, HeaderShowsBAndTheDifferenceDroppingThemWhenNarrow) {
  ScanMatrix a(SourceKind::RowMajor, 3, 4, kA);
  ScanMatrix b(SourceKind::Sparse, 3, 4, kB);
  script({Right, Snap, pc::keys::Down, pc::keys::Down, Snap, Act::resize(32, 25), Snap, "QY"});
  engine::view(a.matrix(), comparing(b.matrix()));
  EXPECT_NE(shot(0).inside(1).find("= 2  B: 2.5  A-B: -0.5  R: 1 C: 2"), std::string::npos)
      << shot(0).inside(1);
  EXPECT_NE(shot(1).inside(1).find("= 10  B: 10  A-B: 0  R: 3 C: 2"), std::string::npos)
      << shot(1).inside(1);
  // 30 characters: A's value and the place stay, A-B goes first.
  EXPECT_NE(shot(2).inside(1).find("= 10  B: 10  R: 3 C: 2"), std::string::npos)
      << shot(2).inside(1);
}

TEST(DifferenceText, ExactForIntegersInTheCommonTypeOtherwise) {
  const auto element = [](engine::Kind kind, double real, std::int64_t integer = 0,
                          std::uint64_t unsigned_value = 0) {
    engine::Element e;
    e.kind = kind;
    e.real = real;
    e.integer = integer;
    e.unsigned_ = unsigned_value;
    return e;
  };
  using engine::Kind;
  const std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
  const std::uint64_t highest = std::numeric_limits<std::uint64_t>::max();
  struct Case {
    engine::Element a, b;
    std::string text;
  } cases[] = {
      {element(Kind::R8, 0.3), element(Kind::R8, 0.1), "0.19999999999999998"},
      {element(Kind::R4, 0.3), element(Kind::R4, 0.1), "0.20000002"},  // float32 - float32
      {element(Kind::U8, 0, 0, highest), element(Kind::I8, 0, lowest), "27670116110564327423"},
      {element(Kind::U1, 0, 0, 3), element(Kind::U1, 0, 0, 5), "-2"},  // no wrap-around
      {element(Kind::R8, kNaN), element(Kind::R8, 1), "nan"},
      {element(Kind::I4, 0, 7), element(Kind::R4, 0.5), "6.5"},
  };
  for (const Case& c : cases) EXPECT_EQ(fit::difference_text(c.a, c.b), c.text) << c.text;
}

TEST_F(CompareKeys, BracketsWalkTheDifferencesWrappingAndSayWhenThereAreNone) {
  ScanMatrix a(SourceKind::ReversedColumnMajor, 3, 4, kA);
  ScanMatrix b(SourceKind::Dense, 3, 4, kB);
  script({"]", Snap, "]", Snap, "]", Snap, "]", Snap, "]", Snap, "[", Snap, "[", Snap, "QY"});
  engine::view(a.matrix(), comparing(b.matrix()));
  const char* places[] = {"R: 1 C: 2", "R: 2 C: 3", "R: 3 C: 1", "R: 3 C: 4",
                          "R: 1 C: 2", "R: 3 C: 4", "R: 3 C: 1"};
  const char* notes[] = {"", "", "", "", "wrapped", "wrapped", ""};
  for (std::size_t k = 0; k < std::size(places); ++k) {
    EXPECT_EQ(place(shot(k)), places[k]) << k;
    EXPECT_EQ(prompt_line(shot(k)), notes[k]) << k;
  }

  keys.shots.clear();
  ScanMatrix same(SourceKind::Sparse, 3, 4, kA);
  script({Right, "]", Snap, "QY"});
  engine::view(a.matrix(), comparing(same.matrix()));
  EXPECT_EQ(place(shot(0)), "R: 1 C: 2");
  EXPECT_EQ(prompt_line(shot(0)), "No differences");

  keys.shots.clear();
  script({"[", Snap, "QY"});
  run(a.matrix());
  EXPECT_EQ(prompt_line(shot(0)),
            "Nothing is compared: ] and [ walk the differences in compare mode");
}

TEST_F(CompareKeys, StatisticsAddTheDifferences) {
  ScanMatrix a(SourceKind::Dense, 3, 4, kA);
  ScanMatrix b(SourceKind::RowMajor, 3, 4, kB);
  script({"S", Snap, "x", "QY"});
  engine::view(a.matrix(), comparing(b.matrix(), 0, 0.01));
  const std::string screen = shot(0).joined();
  EXPECT_NE(screen.find("Differences  rtol 0 atol 0.01"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Count        3"), std::string::npos) << screen;
  // 12 against -12; the NaN against 9 has no |A-B|.
  EXPECT_NE(screen.find("Max |A-B|    24  at R 3 C 4"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Max relative 2  at R 3 C 4"), std::string::npos) << screen;
}

TEST_F(CompareKeys, EditsChangeTheMarksAtOnce) {
  std::vector<double> a_values = kA;
  const engine::Matrix a = memory_matrix(engine::Kind::R8, 3, 4, a_values.data(), 32, 8);
  ScanMatrix b(SourceKind::Dense, 3, 4, kB);
  script({Right, "E2.5", Enter, Snap, pc::keys::Left, "E0", Enter, Snap, "QY"});
  engine::view(a, comparing(b.matrix()));
  EXPECT_FALSE(shown_row(shot(0), 1)[1].marked);
  EXPECT_EQ(shown_row(shot(0), 1)[1].text, "2.5");
  EXPECT_NE(shot(0).inside(1).find("A-B: 0  R: 1 C: 2"), std::string::npos);
  EXPECT_TRUE(shown_row(shot(1), 1)[0].marked);  // the highlighted cell shows it too
  EXPECT_EQ(shown_row(shot(1), 1)[1].attribute, "07");
}

TEST_F(CompareKeys, AMatrixOfAnotherShapeIsNotCompared) {
  ScanMatrix a(SourceKind::RowMajor, 3, 4, kA);
  ScanMatrix b(SourceKind::RowMajor, 4, 3, kB);
  script({Snap, "]", Snap, "QY"});
  engine::view(a.matrix(), comparing(b.matrix()));
  EXPECT_EQ(prompt_line(shot(0)), "The shapes differ: 3 x 4 and 4 x 3: not compared");
  for (const ShownCell& cell : shown_row(shot(0), 1)) EXPECT_FALSE(cell.marked);
  EXPECT_EQ(prompt_line(shot(1)),
            "Nothing is compared: ] and [ walk the differences in compare mode");
}

}  // namespace
}  // namespace engine_testing
