// The machine fixture with what the window tests compare: a busy screen to open windows
// over, and snapshots of every cell and the cursor.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "machine_test.hpp"
#include "pc/cp437.hpp"
#include "window_helpers.hpp"

namespace window_tests {

struct ScreenSnapshot {
  std::vector<std::string> codes;  // character codes, 80 a row
  std::vector<std::string> attributes;
  std::pair<int, int> cursor;
  friend bool operator==(const ScreenSnapshot&, const ScreenSnapshot&) = default;

  // Columns [first, last] of a row as it was, in glyphs.
  std::string text(int row, int first = 0, int last = 79) const {
    std::string glyphs;
    for (int column = first; column <= last; ++column) {
      glyphs += pc::cp437_to_utf8(static_cast<std::uint8_t>(codes[row][column]));
    }
    return glyphs;
  }
};

template <typename Base>
class WindowFixture : public Base {
 public:
  // Open to the checks that the colour and monochrome tests share.
  using Base::attribute_at;
  using Base::char_at;
  using Base::cursor;
  using Base::machine;
  using Base::row_attributes;
  using Base::row_text;
  using Base::screen_text;
  using Base::text_at;

  // Every row different in characters and attribute, so a misplaced cell shows.
  void fill_screen() {
    for (int row = 0; row < 25; ++row) {
      std::string text;
      for (int column = 0; column < 80; ++column) {
        text += static_cast<char>('!' + (row * 7 + column) % 90);
      }
      this->fill_row(row, text, static_cast<std::uint8_t>(0x10 * (row % 8) + 0x01 + row % 15));
    }
  }

  ScreenSnapshot snapshot() const {
    ScreenSnapshot s{{}, {}, this->cursor()};
    for (int row = 0; row < 25; ++row) {
      std::string codes;
      for (int column = 0; column < 80; ++column) {
        codes += static_cast<char>(this->char_at(row, column));
      }
      s.codes.push_back(codes);
      s.attributes.push_back(this->row_attributes(row));
    }
    return s;
  }

  int allocated_blocks() { return this->machine().dos().allocated_blocks(); }
};

using WindowTest = WindowFixture<testing_support::MachineTest>;
using MonoWindowTest = WindowFixture<testing_support::MonoMachineTest>;

}  // namespace window_tests
