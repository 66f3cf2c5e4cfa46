// Screen captures for headless tests of full-screen flows: a scripted key source that also
// captures the screen whenever the program asks for a key, so each capture shows a settled
// screen, and the attribute layout the viewer paints. Header-only, shared by the viewer's
// and the demo's tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "machine_test.hpp"
#include "pc/cp437.hpp"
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
  // Retrace waits so far: every direct store into colour display memory (Vputs, Vputsa,
  // the colour save and restore) waits for one, and the viewer writes its grid, highlight
  // and status that way, so an unchanged count means none of them was rewritten.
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
struct Step : testing_support::Key {
  using Key::Key;
  static Step snap() {
    Step s("");
    s.capture = true;
    return s;
  }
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

// MachineTest with a capturing key source installed.
class CaptureTest : public testing_support::MachineTest {
 protected:
  CaptureTest() : keys(machine()) { machine().set_key_source(&keys); }
  void script(std::initializer_list<Step> steps) { keys.script(steps); }
  Screen now() const { return keys.capture(); }
  const Screen& shot(std::size_t i) const { return keys.screens.at(i); }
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

// Definitions.
inline std::string Screen::joined() const {
  std::string all;
  for (const std::string& row : text) all += row + "\n";
  return all;
}

inline void CapturingKeys::script(std::initializer_list<Step> steps) {
  for (const Step& step : steps) {
    if (step.capture) entries_.push_back({true, {}});
    for (const pc::KeyPair& key : step.pairs) entries_.push_back({false, key});
  }
}

inline pc::KeyPair CapturingKeys::next_key() {
  while (!entries_.empty() && entries_.front().capture) {
    screens.push_back(capture());
    entries_.pop_front();
  }
  if (entries_.empty()) throw testing_support::OutOfKeys();
  const pc::KeyPair key = entries_.front().key;
  entries_.pop_front();
  return key;
}

inline Screen CapturingKeys::capture() const {
  Screen s;
  const std::uint8_t page = machine_.active_page();
  for (int row = 0; row < pc::kRows; ++row) {
    std::string text;
    std::string codes;
    std::string attributes;
    for (int column = 0; column < pc::kColumns; ++column) {
      const std::uint16_t cell = machine_.cell(page, row, column);
      codes += static_cast<char>(cell & 0xFF);
      text += pc::cp437_to_utf8(static_cast<std::uint8_t>(cell & 0xFF));
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02X", cell >> 8);
      attributes += hex;
    }
    s.text.push_back(text);
    s.codes.push_back(codes);
    s.attributes.push_back(attributes);
  }
  std::uint8_t row = 0;
  std::uint8_t column = 0;
  std::uint16_t shape = 0;
  machine_.get_cursor(page, row, column, shape);
  s.cursor = {row, column};
  s.cursor_hidden = (shape & pc::kHiddenCursor) != 0;
  s.retrace_waits = machine_.retrace_waits();
  return s;
}

inline AttributeMap::AttributeMap() {
  for (auto& row : cells_)
    for (auto& cell : row) cell = 0x07;
}

inline void AttributeMap::set(int row, int first, int last, std::uint8_t attribute) {
  for (int column = first; column <= last; ++column) cells_[row][column] = attribute;
}

inline void AttributeMap::viewer_bars() {
  set(4, 1, 77, 0x70);
  for (int row = 5; row <= 19; ++row) set(row, 1, 7, 0x70);
}

inline void AttributeMap::highlight(int view_row, int view_column, int cell_width) {
  const int first = (view_column - 1) * cell_width + 8;
  set(view_row + 4, first, first + cell_width - 1, 0x70);
}

inline std::vector<std::string> AttributeMap::rows() const {
  std::vector<std::string> all;
  for (const auto& row : cells_) {
    std::string text;
    char hex[3];
    for (const std::uint8_t cell : row) {
      std::snprintf(hex, sizeof hex, "%02X", cell);
      text += hex;
    }
    all.push_back(text);
  }
  return all;
}

inline void expect_attributes(const Screen& screen, const AttributeMap& expected) {
  const std::vector<std::string> rows = expected.rows();
  for (int row = 0; row < 25; ++row) {
    EXPECT_EQ(screen.attributes[row], rows[row]) << "attributes of screen row " << row;
  }
}

inline AttributeMap viewer_attributes(int view_row, int view_column, int cell_width) {
  AttributeMap map;
  map.viewer_bars();
  map.highlight(view_row, view_column, cell_width);
  return map;
}

}  // namespace viewer_testing
