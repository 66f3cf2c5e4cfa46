// The writer state of one Nwrite call: characters placed so far and blanks still owed.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace numtext::detail {

class RecordWriter {
 public:
  RecordWriter(char* record, int length) : record_(record), length_(length) {}

  // Blanks are owed, not written: they only appear when later text follows them.
  void skip(int n) { pending_ = std::min(pending_ + n, length_); }

  void place(std::string_view text) {
    settle_pending();
    std::size_t n = std::min(text.size(), room());
    // Field texts are short: a plain loop beats a block copy's start-up.
    char* to = record_ + placed_;
    for (std::size_t i = 0; i < n; ++i) to[i] = text[i];
    placed_ += static_cast<int>(n);
  }

  void place_repeated(char c, int count) {
    settle_pending();
    std::size_t n = std::min(static_cast<std::size_t>(std::max(count, 0)), room());
    std::memset(record_ + placed_, c, n);
    placed_ += static_cast<int>(n);
  }

  // A field's text ends at the field's last position; too long a text (beyond the
  // character fields' truncation) becomes asterisks.
  void place_field(int width, std::string_view text) {
    if (text.size() > static_cast<std::size_t>(width)) {
      place_repeated('*', width);
      return;
    }
    skip(width - static_cast<int>(text.size()));
    place(text);
  }

  // Every position after the last text becomes a blank, owed blanks included.
  void finish() { std::memset(record_ + placed_, ' ', room()); }

 private:
  std::size_t room() const { return static_cast<std::size_t>(length_ - placed_); }

  void settle_pending() {
    std::size_t n = std::min(static_cast<std::size_t>(pending_), room());
    std::memset(record_ + placed_, ' ', n);
    placed_ += static_cast<int>(n);
    pending_ = 0;
  }

  char* record_;
  int length_;
  int placed_ = 0;
  int pending_ = 0;
};

}  // namespace numtext::detail
