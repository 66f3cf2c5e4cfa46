// Small helpers for the window tests: the library takes every argument by reference, so
// these turn plain numbers into the variables it wants.
#pragma once

#include <cstdint>
#include <string_view>

#include "memblock.hpp"
#include "screen.hpp"
#include "window.hpp"
#include "window_record_view.hpp"

namespace window_tests {

struct Frame {
  int top = 0;
  int left = 0;
  int rows = 1;
  int cols = 1;
  std::string_view title = "`";
  int style = 1;
  int placement = 0;
  int brackets = 0;
  int frame_attribute = 0x07;
  int text_attribute = 0x07;
};

inline std::uint16_t open_window(const Frame& f) {
  std::uint16_t wid = 0;
  const auto v = [](int x) { return static_cast<std::int16_t>(x); };
  Wopen(wid, v(f.frame_attribute), v(f.text_attribute), v(f.top), v(f.left), v(f.rows), v(f.cols),
        f.title, v(f.style), v(f.placement), v(f.brackets));
  return wid;
}

inline void draw_frame(const Frame& f) {
  const auto v = [](int x) { return static_cast<std::int16_t>(x); };
  Wframe(v(f.frame_attribute), v(f.text_attribute), v(f.top), v(f.left), v(f.rows), v(f.cols),
         f.title, v(f.placement), v(f.brackets), v(f.style));
}

// Header word at a byte offset of the window record.
inline std::uint16_t header_word(std::uint16_t wid, int offset) {
  std::uint16_t value = 0;
  Mpeek(static_cast<std::uint16_t>(offset), wid, value);
  return value;
}

// The window cursor as the header holds it.
inline std::pair<int, int> window_cursor(std::uint16_t wid) {
  const window::RecordView record(wid);
  return {record.cursor_row(), record.cursor_column()};
}

inline void set_window_cursor(std::uint16_t wid, int row, int column) {
  auto r = static_cast<std::int16_t>(row);
  auto c = static_cast<std::int16_t>(column);
  Wsetcp(wid, r, c);
}

inline void place_cursor(int row, int column) {
  const auto r = static_cast<std::uint8_t>(row);
  const auto c = static_cast<std::uint8_t>(column);
  const std::uint8_t page = 0;
  Vsetcur(r, c, page);
}

// Size in paragraphs of the block a segment names, from its memory control block.
inline std::uint16_t block_paragraphs(std::uint16_t segment) {
  std::uint16_t size = 0;
  const auto control_block = static_cast<std::uint16_t>(segment - 1);
  const std::uint16_t size_offset = 3;
  Mpeek(size_offset, control_block, size);
  return size;
}

}  // namespace window_tests
