/*
 * Implements the console's screen and keyboard primitives on the current pc::Machine; most
 * routines forward their reference arguments to one or two machine calls. Text goes out by one of
 * two paths. put_direct stores bytes straight into page 0's display memory from that page's
 * cursor, then moves the cursor once. put_through_bios writes one cell at a time through
 * write_cell and moves the cursor after each. Both stop at the text's terminator through
 * pc::shown. Vcuroff and Vcuron share the machine's saved_cursor_shape, so Vcuron restores
 * whatever the last Vcuroff saved.
 */
#include "screen.hpp"

#include "pc/machine.hpp"
#include "pc/text.hpp"
#include "stop.hpp"

namespace {

pc::Machine& machine() {
  return pc::Machine::current();
}

// Only the active page is kept; mode and columns are read because video_state fills all three.
std::uint8_t active_page() {
  std::uint8_t mode = 0;
  std::uint8_t columns = 0;
  std::uint8_t page = 0;
  machine().video_state(mode, columns, page);
  return page;
}

void cursor_of(std::uint8_t page, std::uint8_t& row, std::uint8_t& column) {
  std::uint16_t shape = 0;
  machine().get_cursor(page, row, column, shape);
}

// The direct writers: characters (and, with an attribute, attributes) stored straight into
// page 0 of display memory, B800h in mode 3 and B000h otherwise; a retrace wait before every
// byte stored except in mode 7.
void put_direct(std::string_view text, const std::uint8_t* attribute) {
  pc::Machine& m = machine();
  std::uint8_t mode = 0;
  std::uint8_t columns = 0;
  std::uint8_t page = 0;
  m.video_state(mode, columns, page);
  std::uint8_t row = 0;
  std::uint8_t column = 0;
  // Page 0's cursor is used whatever page is active, matching the page-0 segment the bytes go to.
  cursor_of(0, row, column);
  const std::uint16_t segment = mode == 3 ? pc::kColourSegment : pc::kMonoSegment;
  const bool wait = mode != 7;
  std::uint16_t offset = m.cell_offset(row, column);
  for (const char c : pc::shown(text)) {
    if (wait) m.wait_retrace();
    m.set_byte(pc::Machine::linear(segment, offset), static_cast<std::uint8_t>(c));
    if (attribute != nullptr) {
      if (wait) m.wait_retrace();
      m.set_byte(pc::Machine::linear(segment, static_cast<std::uint16_t>(offset + 1)), *attribute);
    }
    // Each cell is two bytes, character then attribute. A three-character text from offset 0 puts
    // characters at 0, 2 and 4, and any attribute at 1, 3 and 5.
    offset = static_cast<std::uint16_t>(offset + 2);
    ++column;
  }
  // The cursor moves only once, after the loop, to the column just past the last stored cell on
  // the same row.
  m.set_cursor(0, row, column);
}

// The BIOS string writer: per character, write it at the cursor and move the cursor right.
void put_through_bios(std::uint8_t attribute, std::string_view text, std::uint8_t page,
                      std::uint8_t row, std::uint8_t column) {
  for (const char c : pc::shown(text)) {
    // A write_cell with count 1 leaves the cursor where it is, so the loop moves it right itself;
    // row never changes.
    machine().write_cell(page, static_cast<std::uint8_t>(c), attribute, 1);
    ++column;
    machine().set_cursor(page, row, column);
  }
}

}  // namespace

void Vsetcur(const std::uint8_t& row, const std::uint8_t& column, const std::uint8_t& page) {
  machine().set_cursor(page, row, column);
}

void Vgetcur(std::uint8_t& row, std::uint8_t& column, const std::uint8_t& page) {
  cursor_of(page, row, column);
}

void Vgetmode(std::int16_t& mode, std::int16_t& columns, std::int16_t& page) {
  std::uint8_t m = 0;
  std::uint8_t c = 0;
  std::uint8_t p = 0;
  machine().video_state(m, c, p);
  mode = m;
  columns = c;
  page = p;
}

void Vcls() {
  const std::uint8_t page = active_page();
  // The cell read at the active page's cursor holds its attribute in the high byte and its
  // character in the low byte.
  const auto attribute = static_cast<std::uint8_t>(machine().read_cell(page) >> 8);
  // A line count of 0 blanks the whole screen, from (0, 0) to the last row and column the machine
  // reports.
  machine().scroll_up(0, attribute, 0, 0, static_cast<std::uint8_t>(machine().rows() - 1),
                      static_cast<std::uint8_t>(machine().columns() - 1));
}

void Vcuroff() {
  pc::Machine& m = machine();
  // A second Vcuroff without a Vcuron in between saves the hidden shape over the one saved before.
  m.saved_cursor_shape = m.cursor_shape();
  m.set_cursor_shape(pc::kHiddenCursor);
}

void Vcuron() {
  machine().set_cursor_shape(machine().saved_cursor_shape);
}

void Vrevattr(const std::uint8_t& attribute, std::int16_t& result) {
  const unsigned a = attribute;
  // The foreground bits 0-2 and background bits 4-6 trade places, while intensity 08h and blink
  // 80h stay. Example: 1Fh gives 70h | 01h | 08h = 79h.
  result = static_cast<std::int16_t>((a & 0x07) << 4 | (a & 0x70) >> 4 | (a & 0x88));
}

void Kgetkey(std::int16_t& scan, std::int16_t& character) {
  const pc::KeyPair key = machine().read_key();
  scan = key.scan;
  character = key.character;
}

void Kcheckkey(std::int16_t& waiting) {
  waiting = machine().key_waiting() ? 1 : 0;
}

void Vputs(std::string_view text) {
  put_direct(text, nullptr);
}

void Vputsa(const std::uint8_t& attribute, std::string_view text) {
  const std::uint8_t value = attribute;  // the argument is read once, before any store
  put_direct(text, &value);
}

void Vputc(const std::uint8_t& attribute, const std::uint8_t& character, const std::uint8_t& page) {
  machine().write_cell(page, character, attribute, 1);
}

void Vputcat(const std::uint8_t& attribute, const std::uint8_t& character, const std::uint8_t& row,
             const std::uint8_t& column, const std::uint8_t& page) {
  machine().set_cursor(page, row, column);
  machine().write_cell(page, character, attribute, 1);
}

void Vputsat(const std::uint8_t& attribute, std::string_view text, const std::uint8_t& row,
             const std::uint8_t& column, const std::uint8_t& page) {
  // put_through_bios takes the same row and column, so its cursor moves continue from the position
  // just set.
  machine().set_cursor(page, row, column);
  put_through_bios(attribute, text, page, row, column);
}

void Vputsb(const std::uint8_t& attribute, std::string_view text) {
  const std::uint8_t page = active_page();
  std::uint8_t row = 0;
  std::uint8_t column = 0;
  cursor_of(page, row, column);
  put_through_bios(attribute, text, page, row, column);
}

void Vscroll(const std::uint8_t& lines, const std::uint8_t& attribute, const std::uint8_t& top,
             const std::uint8_t& left, const std::uint8_t& bottom, const std::uint8_t& right) {
  machine().scroll_up(lines, attribute, top, left, bottom, right);
}

void Mpeek(const std::uint16_t& offset, const std::uint16_t& segment, std::uint16_t& value) {
  // The parameters come offset first, but word takes the segment first.
  value = machine().word(segment, offset);
}

namespace console {
void orderly_stop(const std::string& message) {
  machine().stop(message);
}
}  // namespace console
