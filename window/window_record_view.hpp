// A typed view of an open window's record header: its named fields, read and written with
// Mpeek and Mpoke, for code outside the window library that needs one of them (the viewer
// takes its grid window's text attribute). The byte offsets stay inside the library.
#pragma once

#include <cstdint>

namespace window {

class RecordView {
 public:
  explicit RecordView(std::uint16_t wid) : wid_(wid) {}

  std::int16_t top() const;
  std::int16_t left() const;
  std::int16_t rows() const;
  std::int16_t cols() const;
  std::int16_t frame_attribute() const;
  std::int16_t text_attribute() const;
  std::int16_t cursor_row() const;
  std::int16_t cursor_column() const;
  void set_cursor(std::int16_t row, std::int16_t column) const;
  // The record is a window's while its tag word holds the identifier.
  bool is_window() const;

 private:
  std::uint16_t wid_;
};

}  // namespace window
