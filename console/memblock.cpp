/*
 * Carries out the memory-block and screen-rectangle primitives on whichever machine is current at
 * the call. Dalloc and Dfree pass to its DOS arena, and Mpoke writes one word. Three save/restore
 * pairs move a rectangle between the screen and a buffer segment. Vsave and Vrest go cell by cell
 * through the video services, moving the cursor. The mono and cga pairs copy words straight
 * between display memory and the buffer, and the cga pair waits for a retrace before each word.
 * Both walkers fill the buffer packed row after row from offset 0.
 */
#include "memblock.hpp"

#include "pc/machine.hpp"

namespace {

pc::Machine& machine() {
  // Asked anew on every call, so the primitives act on the machine a ScopedMachine installed at
  // that moment.
  return pc::Machine::current();
}

std::uint16_t cell_offset(unsigned row, unsigned column) {
  // Uses the current mode's width, so (1, 0) is offset 160 at 80 columns but 264 at 132.
  return machine().cell_offset(static_cast<int>(row), static_cast<int>(column));
}

// The colour pair's display segment for the active page: page n of mode 3 lies at
// B800h + n x (page size / 16), as the machine lays its pages out.
std::uint16_t colour_segment(std::uint8_t page) {
  // Example: with 4096-byte pages each page is 256 paragraphs, so page 1 lies at B900h and page 9
  // wraps to page 1 as well.
  return static_cast<std::uint16_t>(pc::kColourSegment +
                                    (page % pc::kPages) * (machine().page_bytes() / 16));
}

// Walks the rectangle row by row, each test after the row or cell it guards, as the PC
// version does, so at least one cell of every row and one row are visited.
template <typename Visit>
void for_each_cell(std::uint8_t top, std::uint8_t left, std::uint8_t bottom, std::uint8_t right,
                   Visit visit) {
  // Rows are not padded: a 3-wide rectangle puts its second row's first cell at offset 6.
  std::uint16_t buffer_offset = 0;
  std::uint8_t row = top;
  do {
    std::uint8_t column = left;
    do {
      visit(row, column, buffer_offset);
      buffer_offset = static_cast<std::uint16_t>(buffer_offset + 2);
      ++column;
    } while (column <= right && column != 0);
    ++row;
  } while (row <= bottom && row != 0);
}

// The monochrome and colour pairs copy W = right - left + 1 (8 bits) words per row.
template <typename Copy>
void for_each_row(std::uint8_t top, std::uint8_t left, std::uint8_t bottom, std::uint8_t right,
                  Copy copy) {
  // Example: left 10 and right 19 give 10 words per row, so the buffer advances 20 bytes a row.
  const auto width = static_cast<std::uint8_t>(right - left + 1);
  std::uint16_t buffer_offset = 0;
  std::uint8_t row = top;
  do {
    for (unsigned k = 0; k < width; ++k) {
      // The screen offset is worked out again from the mode width for each cell, while the buffer
      // offset only counts on.
      copy(cell_offset(row, left + k), buffer_offset);
      buffer_offset = static_cast<std::uint16_t>(buffer_offset + 2);
    }
    ++row;
  } while (row <= bottom && row != 0);
}

void copy_word(std::uint16_t from_segment, std::uint16_t from_offset, std::uint16_t to_segment,
               std::uint16_t to_offset) {
  machine().set_word(to_segment, to_offset, machine().word(from_segment, from_offset));
}

}  // namespace

void Dalloc(const std::uint16_t& paragraphs, std::uint16_t& segment, std::uint16_t& available) {
  const std::uint16_t asked = paragraphs;
  std::uint16_t block = 0;
  std::uint16_t largest = 0;
  // The arena fills block on success and largest on error 8; the unused one stays 0.
  const std::uint16_t error = machine().dos().allocate(asked, block, largest);
  // As DOS leaves them: after a success BX still holds the size asked for.
  segment = error == 0 ? block : error;
  available = error == 0 ? asked : largest;
}

void Dfree(const std::uint16_t& segment, std::int16_t& status) {
  // The arena's 0, 7 or 9 is stored as a signed 16-bit status.
  status = static_cast<std::int16_t>(machine().dos().free(segment));
}

void Mpoke(const std::uint16_t& offset, const std::uint16_t& segment, const std::uint16_t& value) {
  machine().set_word(segment, offset, value);
}

void Vsave(const std::uint8_t& top, const std::uint8_t& left, const std::uint8_t& bottom,
           const std::uint8_t& right, const std::uint16_t& buffer) {
  pc::Machine& m = machine();
  const std::uint8_t page = m.active_page();
  const std::uint16_t segment = buffer;
  for_each_cell(top, left, bottom, right,
                [&](std::uint8_t row, std::uint8_t column, std::uint16_t at) {
                  // read_cell reads at the page's cursor, so the cursor is placed on each cell
                  // before it is read.
                  m.set_cursor(page, row, column);
                  m.set_word(segment, at, m.read_cell(page));
                });
}

void Vrest(const std::uint8_t& top, const std::uint8_t& left, const std::uint8_t& bottom,
           const std::uint8_t& right, const std::uint16_t& buffer) {
  pc::Machine& m = machine();
  const std::uint8_t page = m.active_page();
  const std::uint16_t segment = buffer;
  for_each_cell(top, left, bottom, right,
                [&](std::uint8_t row, std::uint8_t column, std::uint16_t at) {
                  m.set_cursor(page, row, column);
                  const std::uint16_t cell = m.word(segment, at);
                  // Low byte as character and high byte as attribute, written once at the cursor,
                  // which write_cell does not move.
                  m.write_cell(page, static_cast<std::uint8_t>(cell),
                               static_cast<std::uint8_t>(cell >> 8), 1);
                });
}

void Vsavemono(const std::uint8_t& top, const std::uint8_t& left, const std::uint8_t& bottom,
               const std::uint8_t& right, const std::uint16_t& buffer) {
  const std::uint16_t segment = buffer;
  for_each_row(top, left, bottom, right, [&](std::uint16_t screen, std::uint16_t at) {
    // Monochrome memory is read from B000h itself: the active page is not consulted.
    copy_word(pc::kMonoSegment, screen, segment, at);
  });
}

void Vrestmono(const std::uint8_t& top, const std::uint8_t& left, const std::uint8_t& bottom,
               const std::uint8_t& right, const std::uint16_t& buffer) {
  const std::uint16_t segment = buffer;
  for_each_row(top, left, bottom, right, [&](std::uint16_t screen, std::uint16_t at) {
    copy_word(segment, at, pc::kMonoSegment, screen);
  });
}

void Vsavecga(const std::uint8_t& top, const std::uint8_t& left, const std::uint8_t& bottom,
              const std::uint8_t& right, const std::uint16_t& buffer) {
  pc::Machine& m = machine();
  const std::uint16_t display = colour_segment(m.active_page());
  const std::uint16_t segment = buffer;
  for_each_row(top, left, bottom, right, [&](std::uint16_t screen, std::uint16_t at) {
    // The machine's status port alternates, so each wait ends at once and only bumps the retrace
    // counter.
    m.wait_retrace();
    copy_word(display, screen, segment, at);
  });
}

void Vrestcga(const std::uint8_t& top, const std::uint8_t& left, const std::uint8_t& bottom,
              const std::uint8_t& right, const std::uint16_t& buffer) {
  pc::Machine& m = machine();
  // Resolved once before the copy, from the page active at the call.
  const std::uint16_t display = colour_segment(m.active_page());
  const std::uint16_t segment = buffer;
  for_each_row(top, left, bottom, right, [&](std::uint16_t screen, std::uint16_t at) {
    m.wait_retrace();
    copy_word(segment, at, display, screen);
  });
}
