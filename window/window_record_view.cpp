/*
 * Gives RecordView read and write access to one window's header. Each accessor reads its header
 * word at the time of the call and keeps no copy, so it always shows the current header.
 * set_cursor writes the row and then the column, without clamping and without moving the screen
 * cursor. is_window is the tag check.
 */
#include "window_record_view.hpp"

#include "window_record.hpp"

namespace window {

using namespace detail;

std::int16_t RecordView::top() const {
  return field(wid_, kTop);
}
std::int16_t RecordView::left() const {
  return field(wid_, kLeft);
}
std::int16_t RecordView::rows() const {
  return field(wid_, kRows);
}
std::int16_t RecordView::cols() const {
  return field(wid_, kCols);
}
std::int16_t RecordView::frame_attribute() const {
  return field(wid_, kFrameAttribute);
}
std::int16_t RecordView::text_attribute() const {
  return field(wid_, kTextAttribute);
}
std::int16_t RecordView::cursor_row() const {
  return field(wid_, kCursorRow);
}
std::int16_t RecordView::cursor_column() const {
  return field(wid_, kCursorColumn);
}
// Unlike Wsetcp, nothing is clamped to the interior here and the identifier is not checked first.
void RecordView::set_cursor(std::int16_t row, std::int16_t column) const {
  set_field(wid_, kCursorRow, row);
  set_field(wid_, kCursorColumn, column);
}
bool RecordView::is_window() const {
  return carries_own_tag(wid_);
}

}  // namespace window
