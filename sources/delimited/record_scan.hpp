// Where the records of a CSV or TSV file end: at a line end outside quotes, so a quoted
// field may hold line ends. Comment lines ('#' first) end at their first line end whatever
// quotes they hold, and blank and comment lines hold no row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace sources {

// The first '\n' or '"' in [at, end), or end: sixteen bytes a step where the machine can.
const char* find_line_end_or_quote(const char* at, const char* end);

// Finds row starts in a stream of bytes handed over piece by piece, keeping its state
// between pieces (a record may span any number of them).
class RecordScanner {
 public:
  // skip_first_line: the file's first line names the delimiter ("sep=;"); skip_first_row:
  // the first row is a header row. Neither is reported as a row.
  RecordScanner(bool skip_first_line, bool skip_first_row)
      : skip_line_(skip_first_line), skip_row_(skip_first_row) {}
  // Scans bytes [0, size) lying at file offset `offset`, calling row(start offset) for each
  // data row that begins there.
  template <typename OnRow>
  void scan(const char* bytes, std::size_t size, std::uint64_t offset, OnRow&& row);

 private:
  enum class State { LineStart, Data, Comment };
  bool skip_line_;
  bool skip_row_;
  bool in_quotes_ = false;
  State state_ = State::LineStart;
  std::uint64_t line_start_ = 0;
};

template <typename OnRow>
void RecordScanner::scan(const char* bytes, std::size_t size, std::uint64_t offset, OnRow&& row) {
  const char* at = bytes;
  const char* const end = bytes + size;
  while (at < end) {
    switch (state_) {
      case State::LineStart: {
        // Blanks first: what follows says whether the line holds a row.
        const char c = *at;
        if (c == ' ' || c == '\t' || c == '\r') {
          ++at;
          break;
        }
        if (skip_line_) {
          skip_line_ = false;
          state_ = State::Comment;
          break;
        }
        if (c == '\n') {
          ++at;
          line_start_ = offset + static_cast<std::uint64_t>(at - bytes);
          break;
        }
        if (c == '#') {
          state_ = State::Comment;
          break;
        }
        state_ = State::Data;
        in_quotes_ = false;
        if (skip_row_) {
          skip_row_ = false;
        } else {
          row(line_start_);
        }
        break;
      }
      case State::Comment: {
        const void* newline = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
        if (newline == nullptr) {
          at = end;
          break;
        }
        at = static_cast<const char*>(newline) + 1;
        line_start_ = offset + static_cast<std::uint64_t>(at - bytes);
        state_ = State::LineStart;
        break;
      }
      case State::Data: {
        at = find_line_end_or_quote(at, end);
        if (at == end) break;
        if (*at == '"') {
          in_quotes_ = !in_quotes_;
          ++at;
        } else if (in_quotes_) {
          ++at;
        } else {
          ++at;
          line_start_ = offset + static_cast<std::uint64_t>(at - bytes);
          state_ = State::LineStart;
        }
        break;
      }
    }
  }
}

// The end of the record starting at `start` in [start, end): its line end outside quotes
// (or end), before a '\r' that ends the line.
const char* record_end(const char* start, const char* end, bool comment = false);

}  // namespace sources
