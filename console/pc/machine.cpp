/*
 * Implements the emulated PC over one 1 MiB address space. The video state lives in the BIOS data
 * area at segment 40h and in display memory, and the accessors read it back from there rather than
 * from fields. The constructor records the mode and cursor shape. set_text_mode then writes the
 * size fields, blanks the pages and homes the cursors, and page_segment and cell_offset derive
 * display addresses from those fields. Keys come first from the kept queue, then from the key
 * source. A fatal error goes through stop, and current() resolves to the machine a ScopedMachine
 * installed, or else a static fallback.
 */
#include "pc/machine.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace pc {

namespace {
// BIOS data area (segment 40h) offsets.
constexpr std::uint16_t kBiosData = 0x40;
constexpr std::uint16_t kModeOffset = 0x49;
constexpr std::uint16_t kColumnsOffset = 0x4A;
constexpr std::uint16_t kPageBytesOffset = 0x4C;
constexpr std::uint16_t kLastRowOffset = 0x84;
constexpr std::uint16_t kCursorsOffset = 0x50;  // one word per page: column low, row high
constexpr std::uint16_t kShapeOffset = 0x60;    // end line low, start line high
constexpr std::uint16_t kPageOffset = 0x62;

Machine*& installed() {
  static Machine* machine = nullptr;
  return machine;
}

// The services keep the page number within the eight cursor words the BIOS data area holds.
std::uint8_t page_index(std::uint8_t page) {
  // Masking with 7 works because kPages is a power of two: page 9 uses page 1's cursor word.
  return page & (kPages - 1);
}
}  // namespace

Machine::Machine(std::uint8_t mode) : memory_(kMemorySize), dos_(memory_.data()) {
  set_byte(linear(kBiosData, kModeOffset), mode);
  set_word(kBiosData, kShapeOffset, mode == 7 ? 0x0B0C : 0x0607);
  // Must follow the mode byte: page_segment, used to blank the pages, picks B000h or B800h from
  // it.
  set_text_mode(kColumns, kRows);
}

void Machine::fitting_mode(int& columns, int& rows) {
  // Columns are clamped first, then rows to what fits: 300 columns become 255, and rows at most
  // 32768 / 510 = 64.
  columns = std::clamp(columns, 1, kMaxModeColumns);
  rows = std::clamp(rows, 1, std::min(kMaxModeRows, kDisplayBytes / (2 * columns)));
}

void Machine::set_text_mode(int columns, int rows) {
  fitting_mode(columns, rows);
  // The page size rounds up to 256 bytes: 80 × 25 × 2 = 4000 becomes 4096.
  const int bytes = (columns * rows * 2 + 255) / 256 * 256;
  set_word(kBiosData, kColumnsOffset, static_cast<std::uint16_t>(columns));
  set_byte(linear(kBiosData, kLastRowOffset), static_cast<std::uint8_t>(rows - 1));
  set_word(kBiosData, kPageBytesOffset, static_cast<std::uint16_t>(bytes));
  set_byte(linear(kBiosData, kPageOffset), 0);
  // Only pages that fit 32 KiB are blanked: 4096-byte pages give 8, and a 30,720-byte 240 × 64
  // page gives 1.
  const int pages = std::min(kPages, kDisplayBytes / bytes);
  for (int page = 0; page < pages; ++page) {
    const std::uint16_t segment = page_segment(static_cast<std::uint8_t>(page));
    for (int offset = 0; offset < bytes; offset += 2) {
      set_word(segment, static_cast<std::uint16_t>(offset), 0x0720);
    }
  }
  // All eight cursor words are reset, even those of pages that did not fit.
  for (std::uint8_t page = 0; page < kPages; ++page) set_cursor(page, 0, 0);
}

int Machine::columns() const {
  return word(kBiosData, kColumnsOffset);
}
int Machine::rows() const {
  return byte(linear(kBiosData, kLastRowOffset)) + 1;
}
std::uint16_t Machine::page_bytes() const {
  return word(kBiosData, kPageBytesOffset);
}

void print_stop(const std::string& message) {
  // kStopLine is a string_view, so it is copied into a std::string to get a terminated C string.
  std::printf("%s\n%s\n", message.c_str(), std::string(kStopLine).c_str());
  std::fflush(stdout);
}

Machine& Machine::current() {
  if (Machine* machine = installed()) return *machine;
  // Built on first need and kept for the process; it serves every call made while no machine is
  // installed.
  static Machine fallback;
  return fallback;
}

std::uint16_t Machine::word(std::uint16_t segment, std::uint16_t offset) const {
  const std::uint32_t address = linear(segment, offset);
  // Low byte first; each byte goes through byte(), so a word at the very top of memory takes its
  // high byte from address 0.
  return static_cast<std::uint16_t>(byte(address) | byte(address + 1) << 8);
}

void Machine::set_word(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
  const std::uint32_t address = linear(segment, offset);
  set_byte(address, static_cast<std::uint8_t>(value));
  set_byte(address + 1, static_cast<std::uint8_t>(value >> 8));
}

void Machine::set_cursor_shape(std::uint16_t shape) {
  set_word(kBiosData, kShapeOffset, shape);
}

void Machine::set_cursor(std::uint8_t page, std::uint8_t row, std::uint8_t column) {
  set_word(kBiosData, static_cast<std::uint16_t>(kCursorsOffset + 2 * page_index(page)),
           static_cast<std::uint16_t>(row << 8 | column));
}

void Machine::get_cursor(std::uint8_t page, std::uint8_t& row, std::uint8_t& column,
                         std::uint16_t& shape) const {
  const std::uint16_t position =
      word(kBiosData, static_cast<std::uint16_t>(kCursorsOffset + 2 * page_index(page)));
  row = static_cast<std::uint8_t>(position >> 8);
  column = static_cast<std::uint8_t>(position);
  shape = cursor_shape();
}

void Machine::scroll_up(std::uint8_t lines, std::uint8_t attribute, std::uint8_t top,
                        std::uint8_t left, std::uint8_t bottom, std::uint8_t right) {
  const std::uint16_t segment = page_segment(active_page());
  const int height = bottom - top + 1;
  if (height <= 0 || right < left) return;
  // 0 lines, or at least the window's height, blanks the whole window.
  const int shift = (lines == 0 || lines >= height) ? height : lines;
  // Rows run top to bottom, so each source row, lying below, is read before it is overwritten.
  // Example: top 5, bottom 9, 2 lines moves rows 7–9 to 5–7 and blanks rows 8–9 with the
  // attribute.
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      const int source = row + shift;
      const std::uint16_t value = source <= bottom
                                      ? word(segment, cell_offset(source, column))
                                      : static_cast<std::uint16_t>(attribute << 8 | ' ');
      set_word(segment, cell_offset(row, column), value);
    }
  }
}

std::uint16_t Machine::read_cell(std::uint8_t page) const {
  std::uint8_t row = 0;
  std::uint8_t column = 0;
  std::uint16_t shape = 0;
  get_cursor(page, row, column, shape);
  return word(page_segment(page), cell_offset(row, column));
}

void Machine::write_cell(std::uint8_t page, std::uint8_t character, std::uint8_t attribute,
                         std::uint16_t count) {
  std::uint8_t row = 0;
  std::uint8_t column = 0;
  std::uint16_t shape = 0;
  get_cursor(page, row, column, shape);
  auto offset = cell_offset(row, column);
  // The cursor does not move, and the count runs on along the page's offsets, so cells past the
  // row's end continue on the next row.
  for (std::uint16_t i = 0; i < count; ++i, offset = static_cast<std::uint16_t>(offset + 2)) {
    set_word(page_segment(page), offset, static_cast<std::uint16_t>(attribute << 8 | character));
  }
}

void Machine::video_state(std::uint8_t& mode, std::uint8_t& columns, std::uint8_t& page) const {
  mode = this->mode();
  columns = static_cast<std::uint8_t>(word(kBiosData, kColumnsOffset));
  page = active_page();
}

std::uint8_t Machine::mode() const {
  return byte(linear(kBiosData, kModeOffset));
}
std::uint8_t Machine::active_page() const {
  return byte(linear(kBiosData, kPageOffset));
}
std::uint16_t Machine::cursor_shape() const {
  return word(kBiosData, kShapeOffset);
}

std::uint16_t Machine::page_segment(std::uint8_t page) const {
  const std::uint16_t base = mode() == 7 ? kMonoSegment : kColourSegment;
  // Pages are page_bytes / 16 paragraphs apart: with 4096-byte pages, page 2 of mode 3 is at
  // BA00h.
  return static_cast<std::uint16_t>(base + page_index(page) * (page_bytes() / 16));
}

std::uint16_t Machine::cell(std::uint8_t page, int row, int column) const {
  return word(page_segment(page), cell_offset(row, column));
}

std::uint8_t Machine::read_status_port() {
  status_port_ ^= 1;
  return status_port_;
}

void Machine::wait_retrace() {
  // From a fresh port, the first read gives 1 and the second 0, ending this loop; the third gives
  // 1, ending the next. The first wait takes three reads, later ones two.
  while ((read_status_port() & 1) != 0) {
  }
  while ((read_status_port() & 1) == 0) {
  }
  ++retrace_waits_;
}

KeyPair Machine::read_key() {
  if (!kept_keys_.empty()) {
    const KeyPair key = kept_keys_.front();
    kept_keys_.pop_front();
    return key;
  }
  // stop does not return, so with no kept keys and no source the null source is never called.
  if (key_source_ == nullptr) stop("No keyboard is attached.");
  return key_source_->next_key();
}

bool Machine::key_waiting() {
  return !kept_keys_.empty() || (key_source_ != nullptr && key_source_->key_ready());
}

void Machine::keep_keys(const std::vector<KeyPair>& keys) {
  // The batch goes in front of keys kept earlier, in its own order: keeping A, B and then C yields
  // C, A, B.
  kept_keys_.insert(kept_keys_.begin(), keys.begin(), keys.end());
}

void Machine::stop(const std::string& message) {
  if (stop_handler_) stop_handler_(message);
  // No handler, or one that returned: the plain console version of the stop.
  print_stop(message);
  std::exit(0);
}

ScopedMachine::ScopedMachine(Machine& machine) : previous_(installed()) {
  // Nested scopes must end in reverse order, each putting back the machine that was current when
  // it began.
  installed() = &machine;
}
ScopedMachine::~ScopedMachine() {
  installed() = previous_;
}

}  // namespace pc
