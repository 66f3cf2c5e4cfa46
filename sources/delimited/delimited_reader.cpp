/*
 * Reads a whole delimited file into a DelimitedTable of row-major doubles. plan_table samples the
 * first hundred lines through first_lines. From them it settles the delimiter, any sep line, a
 * decimal comma, the header and the text columns. read_delimited then streams every line with
 * TextLines, splits each with FieldSplitter, and checks each row against the width of the first
 * data line. DataLines repeats the reader's choice of data lines for later passes over the file.
 */
#include "delimited_reader.hpp"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <limits>

#include "delimited_columns.hpp"
#include "file_error.hpp"
#include "mapped_file.hpp"
#include "matrix.hpp"
#include "number_text.hpp"
#include "text_lines.hpp"

namespace sources {

bool is_blank_line(std::string_view line) {
  return trim_blanks(line).empty();
}

bool cell_value(std::string_view text, double& value) {
  if (text.empty()) {
    value = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  return parse_number(text, value);
}

namespace {
// The line end after `at`: the next one, or with records the next one outside quotes (a
// comment line ends at its first).
std::size_t line_end(const std::string& text, std::size_t at, bool records) {
  const std::size_t first = text.find_first_not_of(" \t", at);
  // A comment line ends at its first line end, even with quotes in it. Otherwise each quote flips
  // the quoted state, so a "" pair inside a field flips it twice and changes nothing.
  if (!records || (first != std::string::npos && text[first] == '#')) return text.find('\n', at);
  bool quoted = false;
  for (std::size_t k = at; k < text.size(); ++k) {
    if (text[k] == '"') {
      quoted = !quoted;
    } else if (text[k] == '\n' && !quoted) {
      return k;
    }
  }
  return std::string::npos;
}
}  // namespace

std::vector<std::string> first_lines(const std::string& path, std::size_t count, int given_fd,
                                     bool records) {
  FileDescriptor owned = given_fd < 0 ? open_descriptor(path, false) : FileDescriptor();
  const int fd = given_fd < 0 ? owned.get() : given_fd;
  // Only the first 64 KiB are sampled. pread reads from offset 0 without moving the position of a
  // shared fd, and short reads are looped over.
  std::string start(64 * 1024, '\0');
  std::size_t got = 0;
  while (got < start.size()) {
    const ssize_t n = pread(fd, start.data() + got, start.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw system_error(path, "cannot read", errno);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  // Fewer bytes than asked for means the file ended within the buffer, so a last line with no line
  // end is still a whole line.
  const bool whole_file = got < start.size();
  start.resize(got);
  // A UTF-8 byte order mark before the first line is dropped.
  if (start.rfind("\xEF\xBB\xBF", 0) == 0) start.erase(0, 3);
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < start.size() && lines.size() < count) {
    const std::size_t newline = line_end(start, at, records);
    if (newline == std::string::npos && !whole_file) break;  // cut off: not a whole line
    const std::size_t stop = newline == std::string::npos ? start.size() : newline;
    std::string line = start.substr(at, stop - at);
    // CRLF line ends lose their carriage return.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    at = stop + 1;
  }
  return lines;
}

// Must be fed the file's lines in order from the first. The sep line and the header are each
// dropped once, by the first call that meets them.
bool DataLines::is_data(std::string_view line) {
  if (sep_line_) {
    sep_line_ = false;
    return false;
  }
  if (is_skipped_line(line)) return false;
  if (header_) {
    header_ = false;
    return false;
  }
  return true;
}

ColumnPlan plan_table(const std::string& path, int fd, DelimitedTable& table,
                      std::string* first_data_line) {
  // The lazy reader takes line ends in quotes as part of a field.
  const std::vector<std::string> sample = first_lines(path, 100, fd, first_data_line != nullptr);
  std::vector<std::string_view> data;
  for (std::size_t k = 0; k < sample.size(); ++k) {
    // Only the very first sample line is checked for a sep line.
    if (k == 0) {
      if (const auto named = sep_line_delimiter(sample[k])) {
        table.sep_line = true;
        table.delimiter = *named;
        continue;
      }
    }
    if (!is_skipped_line(sample[k])) data.push_back(sample[k]);
  }
  if (!table.sep_line) table.delimiter = detect_delimiter(data);
  ColumnPlan plan = plan_columns(data, table.delimiter);
  table.decimal_comma = plan.decimal_comma;
  if (first_data_line != nullptr && !data.empty()) *first_data_line = std::string(data.front());
  return plan;
}

DelimitedTable read_delimited(const std::string& path, const LoadProgress& progress, int fd) {
  DelimitedTable table;
  const ColumnPlan plan = plan_table(path, fd, table);
  TextLines lines(path, fd, progress);
  // Within a long line: a report every so many fields, so the bar moves and Esc works.
  constexpr std::int64_t kFieldsBetweenReports = std::int64_t{1} << 16;
  const auto report_within = [&](const Field& field) {
    if (progress && !progress(lines.line_offset() + field.start, lines.file_size())) {
      throw LoadCancelled();
    }
  };
  // Fields past the planned width count as numbers, and with no plan every field does.
  const auto is_text = [&](std::int64_t field) {
    return static_cast<std::size_t>(field) < plan.text.size() &&
           plan.text[static_cast<std::size_t>(field)];
  };
  const bool row_names = is_text(0);
  std::string_view line;
  std::uint64_t width_line = 0;  // the line that fixed the number of fields
  bool first = true;
  bool sep_pending = table.sep_line;
  while (lines.next(line)) {
    if (sep_pending) {
      sep_pending = false;
      continue;
    }
    if (is_skipped_line(line)) continue;
    FieldSplitter splitter(line, table.delimiter);
    Field field;
    std::int64_t count = 0;
    if (first && plan.text.empty()) {
      first = false;
      width_line = lines.line_number();
      // No whole line in the sample (a line of a hundred million fields, say): a first row
      // that is not all numbers names the columns. Read in one pass without keeping the
      // fields.
      bool numbers = true;
      while (splitter.next(field)) {
        double value = 0;
        // After the first field that is not a number, values are no longer kept, but fields are
        // still counted so the width is known for the header.
        if (numbers && field_value(field.text, table.decimal_comma, value)) {
          table.values.push_back(value);
        } else {
          numbers = false;
        }
        if (++count % kFieldsBetweenReports == 0) report_within(field);
      }
      table.fields = count;
      for (std::int64_t k = 0; k < count; ++k) table.field_of_column.push_back(k);
      if (!numbers) {
        table.values.clear();
        table.has_header = true;
        // The line is split again from its start to take the names, since the first pass kept no
        // fields.
        splitter = FieldSplitter(line, table.delimiter);
        while (splitter.next(field)) table.column_names.push_back(unquoted(field));
        continue;
      }
    } else if (first) {
      first = false;
      width_line = lines.line_number();
      table.fields = static_cast<std::int64_t>(plan.text.size());
      for (std::int64_t k = 0; k < table.fields; ++k) {
        if (!is_text(k)) table.field_of_column.push_back(k);
      }
      // Example: five fields with text in the first and fourth give field_of_column 1, 2, 4 and
      // one skipped column, because the first is the row names.
      table.text_columns_skipped = table.fields -
                                   static_cast<std::int64_t>(table.field_of_column.size()) -
                                   (row_names ? 1 : 0);
      if (plan.has_header) {
        table.has_header = true;
        for (std::int64_t k = 0; splitter.next(field); ++k) {
          if (!is_text(k)) table.column_names.push_back(unquoted(field));
        }
        // The names line up with the number columns: a short header row is filled out with empty
        // names, and a long one is cut.
        table.column_names.resize(table.field_of_column.size());
        continue;
      }
    }
    // A first row of numbers read in one pass above already has count set, so it skips this loop.
    if (count == 0) {
      while (splitter.next(field)) {
        ++count;
        // Stopping one field past the width is enough to report that there are more fields.
        if (count > table.fields) break;
        if (is_text(count - 1)) {
          // Of the text fields, only the first gives a row name, and only when column 0 is text;
          // other text fields are dropped.
          if (count == 1 && row_names) table.row_names.push_back(unquoted(field));
          continue;
        }
        double value = 0;
        if (!field_value(field.text, table.decimal_comma, value)) {
          // Columns in the message count from 1, so start 0 is column 1.
          throw file_error_at(
              path, lines.line_number(), field.start + 1,
              "field " + std::to_string(count) + " is not a number: " + quoted_excerpt(field.text));
        }
        table.values.push_back(value);
        if (count % kFieldsBetweenReports == 0) report_within(field);
      }
    }
    if (count != table.fields) {
      // Leave no partial row behind the message.
      throw file_error_at(path, lines.line_number(), 1,
                          std::string(count > table.fields ? "more" : "fewer") +
                              " fields than the " + std::to_string(table.fields) + " of line " +
                              std::to_string(width_line));
    }
    if (++table.rows > engine::kMaxCount) {
      throw file_error_at(path, lines.line_number(), 1,
                          "more than " + std::to_string(engine::kMaxCount) + " rows");
    }
  }
  table.cols = static_cast<std::int64_t>(table.field_of_column.size());
  if (table.rows == 0) {
    throw file_error(
        path, table.has_header ? "holds a header row but no rows of numbers" : "holds no numbers");
  }
  if (table.cols == 0) throw file_error(path, "holds no column of numbers");
  if (table.cols > engine::kMaxCount) throw file_error(path, "too many columns");
  return table;
}

}  // namespace sources
