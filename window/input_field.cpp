/*
 * Carries out FieldInput, one numeric field typed in a window. The constructor reads the window's
 * corner, text attribute and cursor from the header and places the screen cursor there. take
 * handles one key: it echoes accepted characters with Vputc, undoes one with Backspace, and ends
 * the field on Enter, Esc or the key limit. read_field feeds take with characters from Kgetkey
 * until the field is done. The text and count collect in typed_, which the conversions read
 * afterwards.
 */
#include "input_field.hpp"

#include "pc/keys.hpp"
#include "screen.hpp"
#include "window_record.hpp"

namespace window::detail {

namespace {

constexpr std::int16_t kBackspace = pc::keys::Backspace.character;
constexpr std::int16_t kEnter = pc::keys::Enter.character;
constexpr std::int16_t kEsc = pc::keys::Esc.character;

// Integer fields take digits only. Real fields also take the point, both signs, and the exponent
// letters E and D in either case.
bool accepted(std::int16_t character, bool real) {
  if (character >= '0' && character <= '9') return true;
  if (!real) return false;
  switch (character) {
    case '.':
    case '-':
    case '+':
    case 'E':
    case 'e':
    case 'D':
    case 'd':
      return true;
    default:
      return false;
  }
}

}  // namespace

FieldInput::FieldInput(std::uint16_t wid, const FieldRules& rules) : wid_(wid), rules_(rules) {
  // The text is blank-filled so that the conversion of the field's full width sees spaces after
  // the typed characters.
  typed_.text.fill(' ');
  page_ = active_page();
  if (!valid_or_report(wid, rules.bad_window)) {
    typed_.entry = Entry::BadWindow;
    done_ = true;
    return;
  }
  const int top = field(wid, kTop);
  left_ = field(wid, kLeft);
  attribute_ = low_byte(field(wid, kTextAttribute));
  row_ = field(wid, kCursorRow);
  column_ = field(wid, kCursorColumn);
  // The field stays on one screen row; only column_ moves as keys are typed and erased.
  screen_row_ = low_byte(top + row_);
  place();
}

void FieldInput::place() const {
  const std::uint8_t screen_column = low_byte(left_ + column_);
  Vsetcur(screen_row_, screen_column, page_);
}

void FieldInput::take(std::int16_t character) {
  if (done_) return;
  int& count = typed_.count;
  if (character == kEsc) {
    typed_.entry = Entry::Cancelled;
    done_ = true;
    return;
  }
  if (character == kBackspace) {
    // Backspace on an empty field is ignored. Otherwise the cursor steps back onto the last echoed
    // cell, a blank is written there, and the cursor stays on that cell, ready for the next
    // character.
    if (count == 0) return;
    --column_;
    place();
    const std::uint8_t blank = ' ';
    Vputc(attribute_, blank, page_);
    typed_.text[static_cast<std::size_t>(count - 1)] = ' ';
    --count;
    return;
  }
  if (character != kEnter) {
    // A minus counts as a sign only as the first character of a signed field. Real fields accept
    // '-' anywhere through accepted.
    const bool sign = rules_.leading_minus && count == 0 && character == '-';
    if (!sign && !accepted(character, rules_.real)) return;
    const std::uint8_t echo = low_byte(character);
    Vputc(attribute_, echo, page_);
    ++count;
    typed_.text[static_cast<std::size_t>(count - 1)] = static_cast<char>(echo);
    // Reaching the key limit ends the field without advancing the cursor and falls through to
    // store it, as Enter does. For example, WgetI2's sixth digit ends the field with column_ on
    // that digit's cell.
    if (count != rules_.key_limit) {
      ++column_;
      place();
      return;
    }
  }
  // Enter or the key limit: the window cursor is stored in the header.
  set_field(wid_, kCursorRow, row_);
  set_field(wid_, kCursorColumn, static_cast<std::int16_t>(column_));
  done_ = true;
}

TypedField read_field(std::uint16_t wid, const FieldRules& rules) {
  FieldInput input(wid, rules);
  while (!input.done()) {
    std::int16_t scan = 0;
    std::int16_t character = 0;
    Kgetkey(scan, character);
    // Only the character drives the field and the scan code is dropped. A character that is none
    // of the special keys and not accepted changes nothing.
    input.take(character);
  }
  return input.typed();
}

}  // namespace window::detail
