/*
 * Builds the screen captures and the expected attribute maps that viewer tests compare.
 * CapturingKeys holds a script of keys and capture marks; each time the viewer asks for a key, the
 * pending marks become Screen records, read from the machine's active page, before the next key is
 * handed out. AttributeMap starts with every cell at 07. viewer_attributes lays the viewer's bars
 * and the highlighted cell over that, so expect_attributes can compare the map row by row with a
 * capture.
 */
#include "viewer_session.hpp"

#include <cstdio>

#include "pc/cp437.hpp"

namespace viewer_testing {

std::string Screen::joined() const {
  std::string all;
  for (const std::string& row : text) all += row + "\n";
  return all;
}

// Each character becomes its key; a character that has no key makes the whole step throw instead
// of being skipped.
Step::Step(const char* text) {
  for (const char* c = text; *c != '\0'; ++c) {
    const auto key = pc::key_for_char(*c);
    if (!key) throw std::invalid_argument("no key types this character");
    keys.push_back(*key);
  }
}

void CapturingKeys::script(std::initializer_list<Step> steps) {
  for (const Step& step : steps) {
    // The capture mark goes before the step's keys, so the screen is taken as it stood when the
    // first of those keys is asked for.
    if (step.capture) entries_.push_back({true, {}});
    for (const pc::KeyPair& key : step.keys) entries_.push_back({false, key});
  }
}

pc::KeyPair CapturingKeys::next_key() {
  // All capture marks at the front are taken now, so consecutive marks record identical screens; a
  // script that ends in a mark still captures it before OutOfKeys is thrown.
  while (!entries_.empty() && entries_.front().capture) {
    screens.push_back(capture());
    entries_.pop_front();
  }
  if (entries_.empty()) throw testing_support::OutOfKeys();
  const pc::KeyPair key = entries_.front().key;
  entries_.pop_front();
  return key;
}

Screen CapturingKeys::capture() const {
  Screen s;
  const std::uint8_t page = machine_.active_page();
  for (int row = 0; row < pc::kRows; ++row) {
    std::string text;
    std::string codes;
    std::string attributes;
    for (int column = 0; column < pc::kColumns; ++column) {
      const std::uint16_t cell = machine_.cell(page, row, column);
      // codes keeps the raw character byte, text keeps its UTF-8 form, and attributes keeps the
      // high byte as two hex digits, so an attribute row holds two characters per cell.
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

AttributeMap::AttributeMap() {
  for (auto& row : cells_)
    for (auto& cell : row) cell = 0x07;
}

void AttributeMap::set(int row, int first, int last, std::uint8_t attribute) {
  for (int column = first; column <= last; ++column) cells_[row][column] = attribute;
}

// Attribute 70 goes on row 4 from column 1 to 77, and on columns 1 to 7 of rows 5 through 19.
void AttributeMap::viewer_bars() {
  set(4, 1, 77, 0x70);
  for (int row = 5; row <= 19; ++row) set(row, 1, 7, 0x70);
}

void AttributeMap::highlight(int view_row, int view_column, int cell_width) {
  // With a cell width of 9, view column 2 covers screen columns 17 to 25, on screen row view_row +
  // 4.
  const int first = (view_column - 1) * cell_width + 8;
  set(view_row + 4, first, first + cell_width - 1, 0x70);
}

std::vector<std::string> AttributeMap::rows() const {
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

void expect_attributes(const Screen& screen, const AttributeMap& expected) {
  const std::vector<std::string> rows = expected.rows();
  for (int row = 0; row < 25; ++row) {
    EXPECT_EQ(screen.attributes[row], rows[row]) << "attributes of screen row " << row;
  }
}

AttributeMap viewer_attributes(int view_row, int view_column, int cell_width) {
  AttributeMap map;
  map.viewer_bars();
  map.highlight(view_row, view_column, cell_width);
  return map;
}

}  // namespace viewer_testing
