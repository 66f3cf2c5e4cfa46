// Headless viewer sessions: a scripted key source that also captures the screen whenever
// the program asks for a key, so each capture shows a settled screen.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "dc.hpp"
#include "machine_test.hpp"
#include "pc/keys.hpp"
#include "pc/machine.hpp"

namespace viewer_testing {

// One captured screen: 25 rows of glyphs, 25 rows of attributes (hexadecimal pairs), the
// cursor and whether it is shown.
struct Screen {
  std::vector<std::string> text;
  std::vector<std::string> codes;  // the same rows as raw character codes, one byte a cell
  std::vector<std::string> attributes;
  std::pair<int, int> cursor;
  bool cursor_hidden = false;
  // Retrace waits so far: every store into colour display memory waits for one, so an
  // unchanged count means nothing was written in between.
  std::uint64_t retrace_waits = 0;
  std::string joined() const;
  // Columns first to last of a row as raw character codes.
  std::string cells(int row, int first, int last) const {
    return codes[row].substr(first, last - first + 1);
  }
  // Same characters, attributes and cursor (the wait count aside).
  bool same_picture(const Screen& other) const {
    return text == other.text && attributes == other.attributes && cursor == other.cursor &&
           cursor_hidden == other.cursor_hidden;
  }
};

// A script entry: a key, typed characters, or Snap (capture the screen at the next key
// request).
struct Step {
  Step(pc::KeyPair key) : keys{key} {}  // NOLINT: implicit on purpose
  Step(const char* text);               // NOLINT: implicit on purpose
  static Step snap() {
    Step s("");
    s.capture = true;
    return s;
  }
  std::vector<pc::KeyPair> keys;
  bool capture = false;
};
inline const Step Snap = Step::snap();

class CapturingKeys : public pc::KeySource {
 public:
  explicit CapturingKeys(const pc::Machine& machine) : machine_(machine) {}
  void script(std::initializer_list<Step> steps);
  pc::KeyPair next_key() override;
  std::size_t pending() const { return entries_.size(); }
  std::vector<Screen> screens;
  Screen capture() const;

 private:
  struct Entry {
    bool capture;
    pc::KeyPair key;
  };
  const pc::Machine& machine_;
  std::deque<Entry> entries_;
};

// The element kind of an array type: 1 R4, 2 R8, 3 I2, 4 I4.
template <typename T>
constexpr std::int16_t kind_of() {
  if constexpr (std::is_same_v<T, float>) return 1;
  if constexpr (std::is_same_v<T, double>) return 2;
  if constexpr (std::is_same_v<T, std::int16_t>) return 3;
  return 4;
}

// The fixture: MachineTest with a capturing key source installed.
class ViewerTest : public testing_support::MachineTest {
 protected:
  ViewerTest() : keys(machine()) { machine().set_key_source(&keys); }
  void script(std::initializer_list<Step> steps) { keys.script(steps); }
  Screen now() const { return keys.capture(); }
  const Screen& shot(std::size_t i) const { return keys.screens.at(i); }

  // Runs the viewer on a column-major array; the other three array arguments are null, so
  // touching them would crash.
  template <typename T>
  void view(T* data, std::int16_t rows, std::int16_t cols, const char* title = "  TEST TITLE") {
    const std::int16_t kind = kind_of<T>();
    float* r4 = nullptr;
    double* r8 = nullptr;
    std::int16_t* i2 = nullptr;
    std::int32_t* i4 = nullptr;
    if constexpr (std::is_same_v<T, float>) r4 = data;
    if constexpr (std::is_same_v<T, double>) r8 = data;
    if constexpr (std::is_same_v<T, std::int16_t>) i2 = data;
    if constexpr (std::is_same_v<T, std::int32_t>) i4 = data;
    dcview(r4, r8, i2, i4, rows, cols, kind, title);
  }

  CapturingKeys keys;
};

// Attribute rows of a screen, all 07 except the cells set.
class AttributeMap {
 public:
  AttributeMap();
  void set(int row, int first, int last, std::uint8_t attribute);
  // The viewer's reverse heading bars: row 4 columns 1-77, rows 5-19 columns 1-7.
  void viewer_bars();
  // The highlighted cell of view (row, column) for a cell width.
  void highlight(int view_row, int view_column, int cell_width);
  std::vector<std::string> rows() const;

 private:
  std::uint8_t cells_[25][80];
};

// Checks all 25 attribute rows of a screen.
void expect_attributes(const Screen& screen, const AttributeMap& expected);

// The viewer's attributes with one highlighted cell: the reverse bars and that cell.
AttributeMap viewer_attributes(int view_row, int view_column, int cell_width);

// Column-major arrays filled with row + column, as the demo builds them.
template <typename T>
std::vector<T> sum_matrix(int nrows, int ncols) {
  std::vector<T> m(static_cast<std::size_t>(nrows) * ncols);
  for (int c = 1; c <= ncols; ++c)
    for (int r = 1; r <= nrows; ++r)
      m[static_cast<std::size_t>(r - 1) + static_cast<std::size_t>(c - 1) * nrows] =
          static_cast<T>(r + c);
  return m;
}

}  // namespace viewer_testing
