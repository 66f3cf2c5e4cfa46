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

// A field typed one key at a time: the caller hands it the keys it reads (read_field
// reads them itself; a view of the fit layout gets them from its key loop).
class FieldInput {
 public:
  // Places the cursor at the window's cursor; a bad window is reported and the field is done
  // at once.
  FieldInput(std::uint16_t wid, const FieldRules& rules);
  // Takes one key's character: echoes it, takes it back (Backspace) or ends the field
  // (Enter, Esc, the key limit).
  void take(std::int16_t character);
  bool done() const { return done_; }
  // What was typed, once done.
  const TypedField& typed() const { return typed_; }

 private:
  void place() const;

  std::uint16_t wid_;
  const FieldRules& rules_;
  TypedField typed_{Entry::Accepted, {}, 0};
  bool done_ = false;
  std::uint8_t page_ = 0;
  std::uint8_t attribute_ = 0;
  std::int16_t row_ = 0;
  int column_ = 0;
  std::uint8_t screen_row_ = 0;
  int left_ = 0;
};

TypedField read_field(std::uint16_t wid, const FieldRules& rules);

}  // namespace window::detail
