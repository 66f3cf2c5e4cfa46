// A field at window (2, 10) of a 60-column window: screen row 12 from column 15.
#pragma once

#include <cstdint>
#include <string>

#include "window_fixture.hpp"

namespace window_tests {

class InputFieldTest : public WindowTest {
 protected:
  void SetUp() override {
    wid = open_window({.top = 10, .left = 5, .rows = 3, .cols = 60, .text_attribute = 0x1E});
    set_window_cursor(wid, 2, 10);
  }
  std::string field(int width) const { return text_at(12, 15, 15 + width - 1); }

  std::uint16_t wid = 0;
  std::int16_t status = 99;
};

}  // namespace window_tests
