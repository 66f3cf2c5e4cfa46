// Opening and closing windows. A window's block holds its header and the screen it covers;
// closing puts that screen back, so windows closed in the reverse order of opening restore
// the screen layer by layer.
//
// A frame rectangle that does not lie on the screen (or rows or cols below 1) is clipped:
// the header keeps the geometry as given, and only the part of the frame rectangle on the
// screen is saved, drawn and restored, so nothing outside the screen and the window's own
// block changes. For a window that fits, the clipped rectangle is the whole frame.
#include <string>

#include "frame_geometry.hpp"
#include "host_entry.hpp"
#include "memblock.hpp"
#include "screen.hpp"
#include "stop.hpp"
#include "window.hpp"
#include "window_record.hpp"

namespace {

using namespace window::detail;

constexpr std::string_view kAllocationError = " Memory Allocation Error in Wopen`";
constexpr std::string_view kBadWid = " Error, Bad WID in Wclose() !`";
constexpr std::string_view kFreeError = "Error Freeing Memory in Wclose().`";

// A fatal error: the message at the cursor, then the orderly stop.
[[noreturn]] void report_and_stop(std::uint8_t attribute, std::string_view message) {
  Vputsb(attribute, message);
  console::orderly_stop(std::string(message.substr(0, message.find('`'))));
}

}  // namespace

void Wopen(std::uint16_t& wid, const std::int16_t& frame_attribute,
           const std::int16_t& text_attribute, const std::int16_t& top, const std::int16_t& left,
           const std::int16_t& rows, const std::int16_t& cols, std::string_view title,
           const std::int16_t& frame_style, const std::int16_t& title_placement,
           const std::int16_t& bracket_style) {
  const console::PublicEntry entry(console::EntryKind::Window, "Wopen");
  if (!entry.proceed()) return;
  const VideoState video = video_state();
  std::uint8_t cursor_row = 0;
  std::uint8_t cursor_column = 0;
  Vgetcur(cursor_row, cursor_column, video.page);

  const Rectangle saved = on_screen(frame_rectangle(top, left, rows, cols));
  const std::uint16_t paragraphs = record_paragraphs(saved);
  std::uint16_t available = 0;
  Dalloc(paragraphs, wid, available);
  if (wid == 7 || wid == 8) report_and_stop(low_byte(text_attribute), kAllocationError);
  const std::uint16_t id = wid;

  for (std::uint16_t offset = 0; offset < kHeaderBytes; offset += 2) set_field(id, offset, 0);
  set_field(id, kTag, static_cast<std::int16_t>(id));
  set_field(id, kTop, top);
  set_field(id, kLeft, left);
  set_field(id, kRows, rows);
  set_field(id, kCols, cols);
  set_field(id, kFrameAttribute, frame_attribute);
  set_field(id, kTextAttribute, text_attribute);
  set_field(id, kCursorRow, 1);
  set_field(id, kCursorColumn, 1);
  set_field(id, kSavedRow, cursor_row);
  set_field(id, kSavedColumn, cursor_column);

  save_rectangle(video.mode, saved, static_cast<std::uint16_t>(id + kHeaderParagraphs));
  Wframe(frame_attribute, text_attribute, top, left, rows, cols, title, title_placement,
         bracket_style, frame_style);
  const std::uint8_t row = low_byte(top + 1);
  const std::uint8_t column = low_byte(left + 1);
  Vsetcur(row, column, video.page);
}

void Wclose(const std::uint16_t& wid) {
  const console::PublicEntry entry(console::EntryKind::Window, "Wclose");
  if (!entry.proceed()) return;
  const VideoState video = video_state();
  const std::uint16_t id = wid;
  if (!valid_or_report(id, kBadWid)) return;

  const std::int16_t top = field(id, kTop);
  const std::int16_t left = field(id, kLeft);
  const std::int16_t rows = field(id, kRows);
  const std::int16_t cols = field(id, kCols);
  const std::int16_t text_attribute = field(id, kTextAttribute);
  const std::uint8_t saved_row = low_byte(field(id, kSavedRow));
  const std::uint8_t saved_column = low_byte(field(id, kSavedColumn));

  restore_rectangle(video.mode, on_screen(frame_rectangle(top, left, rows, cols)),
                    static_cast<std::uint16_t>(id + kHeaderParagraphs));
  // The block no longer names a window, so a later call with this identifier is refused
  // instead of working on memory that has been given back.
  set_field(id, kTag, 0);
  std::int16_t status = 0;
  Dfree(id, status);
  if (status != 0) report_and_stop(low_byte(text_attribute), kFreeError);
  Vsetcur(saved_row, saved_column, video.page);
}
