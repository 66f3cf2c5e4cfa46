#include "input_field.hpp"

#include "pc/keys.hpp"
#include "screen.hpp"
#include "window_record.hpp"

namespace window::detail {

namespace {

constexpr std::int16_t kBackspace = pc::keys::Backspace.character;
constexpr std::int16_t kEnter = pc::keys::Enter.character;
constexpr std::int16_t kEsc = pc::keys::Esc.character;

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

TypedField read_field(std::uint16_t wid, const FieldRules& rules) {
  TypedField field_text{Entry::Accepted, {}, 0};
  field_text.text.fill(' ');
  const std::uint8_t page = active_page();
  if (!valid_or_report(wid, rules.bad_window)) {
    field_text.entry = Entry::BadWindow;
    return field_text;
  }
  const int top = field(wid, kTop);
  const int left = field(wid, kLeft);
  const std::uint8_t attribute = low_byte(field(wid, kTextAttribute));
  const std::int16_t row = field(wid, kCursorRow);
  int column = field(wid, kCursorColumn);
  const std::uint8_t screen_row = low_byte(top + row);
  const auto place = [&]() {
    const std::uint8_t screen_column = low_byte(left + column);
    Vsetcur(screen_row, screen_column, page);
  };
  place();
  int& count = field_text.count;

  for (;;) {
    std::int16_t scan = 0;
    std::int16_t character = 0;
    Kgetkey(scan, character);
    if (character == kEnter) break;
    if (character == kEsc) {
      field_text.entry = Entry::Cancelled;
      return field_text;
    }
    if (character == kBackspace) {
      if (count == 0) continue;
      --column;
      place();
      const std::uint8_t blank = ' ';
      Vputc(attribute, blank, page);
      field_text.text[static_cast<std::size_t>(count - 1)] = ' ';
      --count;
      continue;
    }
    const bool sign = rules.leading_minus && count == 0 && character == '-';
    if (!sign && !accepted(character, rules.real)) continue;
    const std::uint8_t echo = low_byte(character);
    Vputc(attribute, echo, page);
    ++count;
    field_text.text[static_cast<std::size_t>(count - 1)] = static_cast<char>(echo);
    if (count == rules.key_limit) break;
    ++column;
    place();
  }
  set_field(wid, kCursorRow, row);
  set_field(wid, kCursorColumn, static_cast<std::int16_t>(column));
  return field_text;
}

}  // namespace window::detail
