/*
 * Reads and writes a window record's header words through Mpeek and Mpoke at the record's segment.
 * It checks an identifier by its tag word and asks Vgetmode for the video mode and the active
 * page.
 */
#include "window_record.hpp"

#include "memblock.hpp"
#include "screen.hpp"

namespace window::detail {

std::int16_t field(std::uint16_t wid, std::uint16_t offset) {
  std::uint16_t value = 0;
  Mpeek(offset, wid, value);
  // The word's bits are read as signed, so 0xFFFF comes back as -1.
  return static_cast<std::int16_t>(value);
}

void set_field(std::uint16_t wid, std::uint16_t offset, std::int16_t value) {
  const auto word = static_cast<std::uint16_t>(value);
  Mpoke(offset, wid, word);
}

bool carries_own_tag(std::uint16_t wid) {
  std::uint16_t tag = 0;
  Mpeek(kTag, wid, tag);
  return tag == wid && wid != 0;
}

bool valid_or_report(std::uint16_t wid, std::string_view message) {
  if (carries_own_tag(wid)) return true;
  const std::uint8_t attribute = 7;
  Vputsb(attribute, message);
  return false;
}

VideoState video_state() {
  std::int16_t mode = 0;
  std::int16_t columns = 0;
  std::int16_t page = 0;
  Vgetmode(mode, columns, page);
  // The column count Vgetmode reports is dropped, and the page is cut to a byte.
  return VideoState{mode, low_byte(page)};
}

}  // namespace window::detail
