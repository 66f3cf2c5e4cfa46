// The window record: one DOS block per open window, named by its segment (the window
// identifier). Its first 32 bytes are sixteen 16-bit header words at fixed offsets, read and
// written one at a time with Mpeek and Mpoke; the saved screen rectangle follows at segment
// identifier + 2.
#pragma once

#include <cstdint>
#include <string_view>

namespace window::detail {

// Byte offsets of the header words.
inline constexpr std::uint16_t kTop = 0;
inline constexpr std::uint16_t kLeft = 2;
inline constexpr std::uint16_t kRows = 4;
inline constexpr std::uint16_t kCols = 6;
inline constexpr std::uint16_t kFrameAttribute = 8;
inline constexpr std::uint16_t kTextAttribute = 10;
inline constexpr std::uint16_t kCursorRow = 12;
inline constexpr std::uint16_t kCursorColumn = 14;
inline constexpr std::uint16_t kSavedRow = 16;
inline constexpr std::uint16_t kSavedColumn = 18;
inline constexpr std::uint16_t kTag = 30;
inline constexpr std::uint16_t kHeaderBytes = 32;
inline constexpr std::uint16_t kHeaderParagraphs = 2;

// One header word as a signed 16-bit integer, and its write.
std::int16_t field(std::uint16_t wid, std::uint16_t offset);
void set_field(std::uint16_t wid, std::uint16_t offset, std::int16_t value);

// The identifier is taken as a window while its block carries it in the tag word. Segment 0
// is never a block, and in memory that is still all zeros it would match its own tag.
bool carries_own_tag(std::uint16_t wid);

// Validates the identifier; on a bad one writes the routine's message at the cursor of the
// active page with attribute 7 and answers false.
bool valid_or_report(std::uint16_t wid, std::string_view message);

// The video mode and the active page, as Vgetmode reports them.
struct VideoState {
  std::int16_t mode;
  std::uint8_t page;
};
VideoState video_state();
inline std::uint8_t active_page() {
  return video_state().page;
}

// The attribute byte of a 16-bit attribute argument, and an 8-bit screen argument.
inline std::uint8_t low_byte(std::int32_t value) {
  return static_cast<std::uint8_t>(value);
}

}  // namespace window::detail
