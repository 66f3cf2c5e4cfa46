/*
 * Reads a delimited text file of numbers into a DelimitedTable. first_lines samples up to 20 whole
 * lines from the first 64 KiB so detect_delimiter can pick the separator. TextLines then streams
 * the file and FieldSplitter cuts each line into fields. The first non-blank line fixes the column
 * count, and it becomes the header when any of its fields is not a number. Every later row must
 * match that count and hold only numbers or empty cells. Loading can be cancelled through the
 * LoadProgress callback, and errors name the file, line and column.
 */
#include "delimited_reader.hpp"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <limits>

#include "engine.hpp"
#include "file_error.hpp"
#include "mapped_file.hpp"
#include "number_text.hpp"
#include "text_lines.hpp"

namespace sources {

bool is_blank_line(std::string_view line) {
  // A line that trim_blanks reduces to nothing counts as blank, and the reader skips it.
  return trim_blanks(line).empty();
}

// An empty cell is a valid value, NaN, so a row such as "1,,3" loads with a gap instead of
// failing; any other text goes to parse_number.
bool cell_value(std::string_view text, double& value) {
  if (text.empty()) {
    value = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  return parse_number(text, value);
}

// With a negative given_fd the file is opened here and held by owned for the call; otherwise the
// caller's descriptor is read. pread with explicit offsets leaves that descriptor's file position
// where it was.
std::vector<std::string> first_lines(const std::string& path, std::size_t count, int given_fd) {
  FileDescriptor owned = given_fd < 0 ? open_descriptor(path, false) : FileDescriptor();
  const int fd = given_fd < 0 ? owned.get() : given_fd;
  std::string start(64 * 1024, '\0');
  std::size_t got = 0;
  while (got < start.size()) {
    const ssize_t n = pread(fd, start.data() + got, start.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw system_error(path, "cannot read", errno);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  // A short read means the whole file fit in the buffer, and only then may a last line without a
  // newline count as whole.
  const bool whole_file = got < start.size();
  start.resize(got);
  if (start.rfind("\xEF\xBB\xBF", 0) == 0) start.erase(0, 3);
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < start.size() && lines.size() < count) {
    const std::size_t newline = start.find('\n', at);
    if (newline == std::string::npos && !whole_file) break;  // cut off: not a whole line
    const std::size_t stop = newline == std::string::npos ? start.size() : newline;
    std::string line = start.substr(at, stop - at);
    // CRLF endings lose their carriage return, so "1,2\r\n" gives "1,2".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    // At a final line without a newline, stop equals the size, so at passes the end and the loop
    // stops.
    at = stop + 1;
  }
  return lines;
}

DelimitedTable read_delimited(const std::string& path, const LoadProgress& progress, int fd) {
  DelimitedTable table;
  {
    // The braces free the sampled lines before streaming begins.
    const std::vector<std::string> sample = first_lines(path, 20, fd);
    table.delimiter = detect_delimiter(std::vector<std::string_view>(sample.begin(), sample.end()));
  }
  TextLines lines(path, fd, progress);
  // Within a long line: a report every so many fields, so the bar moves and Esc works.
  constexpr std::int64_t kFieldsBetweenReports = std::int64_t{1} << 16;
  const auto report_within = [&](const Field& field) {
    // The offset is the line's start plus the field's offset in it, so a line of millions of
    // fields still moves the bar; a false return cancels the load.
    if (progress && !progress(lines.line_offset() + field.start, lines.file_size())) {
      throw LoadCancelled();
    }
  };
  std::string_view line;
  std::uint64_t width_line = 0;  // the line that fixed the number of fields
  bool first = true;
  while (lines.next(line)) {
    if (is_blank_line(line)) continue;
    FieldSplitter splitter(line, table.delimiter);
    Field field;
    std::int64_t count = 0;
    if (first) {
      first = false;
      width_line = lines.line_number();
      // A first row that is not all numbers names the columns. Read in one pass without
      // keeping the fields: a line may hold a hundred million of them.
      bool numbers = true;
      while (splitter.next(field)) {
        double value = 0;
        // After the first non-number, fields are only counted; the values pushed so far are
        // cleared below. For example, "a,1,2" sets numbers false at "a", leaves cols at 3 and
        // makes a header.
        if (numbers && cell_value(field.text, value)) {
          table.values.push_back(value);
        } else {
          numbers = false;
        }
        if (++count % kFieldsBetweenReports == 0) report_within(field);
      }
      table.cols = count;
      if (!numbers) {
        table.values.clear();
        table.has_header = true;
        // A second pass re-splits the line to collect the names, since the first pass kept none.
        splitter = FieldSplitter(line, table.delimiter);
        while (splitter.next(field)) table.column_names.push_back(unquoted(field));
        // The header is not a row, so it skips the width check and the row count.
        continue;
      }
    } else {
      while (splitter.next(field)) {
        ++count;
        // Splitting stops at the first extra field. With cols 3 and "1,2,3,4", count reaches 4,
        // and the check below reports "more".
        if (count > table.cols) break;
        double value = 0;
        if (!cell_value(field.text, value)) {
          // The column is field.start + 1, counted from 1 like the line.
          throw file_error_at(
              path, lines.line_number(), field.start + 1,
              "field " + std::to_string(count) + " is not a number: " + quoted_excerpt(field.text));
        }
        table.values.push_back(value);
        if (count % kFieldsBetweenReports == 0) report_within(field);
      }
    }
    // With cols 3 and a row "1,2", the message reads "fewer fields than the 3 of line N", where N
    // is the first data or header line.
    if (count != table.cols) {
      // Leave no partial row behind the message.
      throw file_error_at(path, lines.line_number(), 1,
                          std::string(count > table.cols ? "more" : "fewer") + " fields than the " +
                              std::to_string(table.cols) + " of line " +
                              std::to_string(width_line));
    }
    // A row is counted only once it has passed the width check.
    if (++table.rows > engine::kMaxCount) {
      throw file_error_at(path, lines.line_number(), 1,
                          "more than " + std::to_string(engine::kMaxCount) + " rows");
    }
  }
  // A file of blank lines, or one holding only a header, ends here.
  if (table.rows == 0) {
    throw file_error(
        path, table.has_header ? "holds a header row but no rows of numbers" : "holds no numbers");
  }
  if (table.cols > engine::kMaxCount) throw file_error(path, "too many columns");
  return table;
}

}  // namespace sources
