// The key loop shared by the four numeric input fields: echo at the window cursor with the
// text attribute, Backspace, Enter, Esc, and the key limit that ends input at once.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace window::detail {

struct FieldRules {
  std::string_view bad_window;  // the routine's message for a bad identifier
  int key_limit;                // typing this many characters ends the input at once
  int width;                    // leading characters handed to the conversion
  bool real;                    // also the point, signs and exponent letters
  bool leading_minus = false;   // a minus as the first character (the signed fields)
};

// The typed characters, blank-filled to the longest key limit.
using FieldText = std::array<char, 30>;

enum class Entry {
  BadWindow,  // the message is on screen; nothing was read
  Cancelled,  // Esc; the header's window cursor is unchanged
  Accepted,   // Enter or the key limit; the window cursor is stored in the header
};

struct TypedField {
  Entry entry;
  FieldText text;
  int count;  // characters typed
};

TypedField read_field(std::uint16_t wid, const FieldRules& rules);

}  // namespace window::detail
