/*
 * Rewrites a Matrix Market file's edited values into a copy by building a list of splices (byte
 * offset, bytes to remove, text to insert) over the file as read, then passing them with the file
 * size to write_spliced. Coordinate files are walked line by line: an entry at an edited place has
 * its value token replaced, later repeats of that place are cut out, the size line's count is
 * corrected and added entries are appended at the end. Array files are walked token by token in
 * column order, with edited values taken from the dense store. A FileError while reading becomes
 * the returned message.
 */
#include "market_edits.hpp"

#include <unistd.h>

#include <charconv>
#include <type_traits>
#include <vector>

#include "file_error.hpp"
#include "number_text.hpp"
#include "spliced_copy.hpp"
#include "text_lines.hpp"

namespace sources {

namespace {

// A word of a line and its byte offset within that line, so a splice can aim at that word inside
// the file.
struct Token {
  std::string_view text;
  std::size_t start = 0;
};

// Splits on spaces and tabs only: runs of them give no empty tokens, and a blank line gives none
// at all.
std::vector<Token> tokens_of(std::string_view line) {
  std::vector<Token> tokens;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    const std::size_t start = at;
    while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
    if (at > start) tokens.push_back({line.substr(start, at - start), start});
  }
  return tokens;
}

// from_chars leaves value untouched when no number starts the text, so such text reads as -1; an
// entry line like that becomes row -2 and matches no edited place.
std::int64_t whole_number(std::string_view text) {
  std::int64_t value = -1;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// Whether the file's last byte is a line end (or the file is empty).
bool ends_with_line_end(int fd, std::uint64_t size) {
  // A failed read of the last byte counts as no line end, so appended entries still start on a
  // line of their own.
  if (size == 0) return true;
  char last = 0;
  return pread(fd, &last, 1, static_cast<off_t>(size - 1)) == 1 && last == '\n';
}

}  // namespace

// Integer files get the exact 64-bit text; every other field goes through number_text of the real
// value.
std::string market_value_text(const MatrixMarket& market, MarketValue value) {
  if (market.field == MarketField::Integer) return std::to_string(value.integer);
  return number_text(value.real);
}

std::optional<std::string> write_market_edits(
    SaveWriter& out, const std::string& path, int fd, const MatrixMarket& market,
    const std::set<std::pair<std::int64_t, std::int64_t>>& edited,
    const MarketSparseSource* sparse) {
  std::vector<Splice> splices;
  std::uint64_t size = 0;
  // Any mismatch between the file's text and what was read earlier ends the save here, before
  // write_spliced is reached.
  const auto changed = [&] {
    return std::optional<std::string>(path + " does not hold what was read from it");
  };
  try {
    TextLines lines(path, fd);
    size = lines.file_size();
    std::string_view line;
    // The banner, comments and blank lines up to the size line stay as they are.
    if (!lines.next(line)) return changed();
    // The loop stops at the first line after the banner that is neither a comment nor blank, and
    // that line is taken as the size line.
    while (lines.next(line) && (line.empty() || line.front() == '%' || trim_blanks(line).empty())) {
    }
    const std::vector<Token> size_tokens = tokens_of(line);
    const std::uint64_t size_line_offset = lines.line_offset();
    const std::int64_t n = market.rows;
    if (market.coordinate) {
      // Rows, columns and entry count; the count is the token rewritten when entries are dropped
      // or added.
      if (size_tokens.size() != 3) return changed();
      const bool mirrored = market.symmetry != MarketSymmetry::General;
      const bool skew = market.symmetry == MarketSymmetry::SkewSymmetric;
      std::set<std::pair<std::int64_t, std::int64_t>> written;
      std::int64_t dropped = 0;
      // A repeat of an edited place goes, line end and all: its end is the next line's start.
      std::optional<std::uint64_t> dropping;
      // Closes a pending drop at `end`, cutting from the repeat's line start up to there; it is
      // called with each next line's start and finally with the file size, so a last repeat
      // without a line end also goes whole.
      const auto end_drop = [&](std::uint64_t end) {
        if (dropping) splices.push_back({*dropping, end - *dropping, ""});
        dropping.reset();
      };
      while (lines.next(line)) {
        end_drop(lines.line_offset());
        const std::vector<Token> tokens = tokens_of(line);
        if (tokens.empty()) continue;
        if (tokens.size() < 2) return changed();
        std::int64_t row = whole_number(tokens[0].text) - 1;
        std::int64_t col = whole_number(tokens[1].text) - 1;
        // A mirrored file may list either triangle, while edited places are kept in the lower one,
        // so an upper entry (row < col) is looked up swapped.
        const bool swapped = mirrored && row < col;
        if (swapped) std::swap(row, col);
        if (edited.count({row, col}) == 0) continue;
        // Only the first line of an edited place gets the stored value; later ones are cut and
        // counted.
        if (!written.insert({row, col}).second) {
          dropping = lines.line_offset();
          ++dropped;
          continue;
        }
        if (tokens.size() < 3 || !sparse) return changed();
        MarketValue value = sparse->stored_value(row, col);
        // An upper-triangle line of a skew file holds the negation of the stored lower value.
        if (swapped && skew) value = negated(market.field, value).value_or(value);
        splices.push_back({lines.line_offset() + tokens[2].start, tokens[2].text.size(),
                           market_value_text(market, value)});
      }
      end_drop(size);
      static const std::remove_cvref_t<decltype(sparse->added())> kNone;
      const auto& added = sparse ? sparse->added() : kNone;
      if (dropped > 0 || !added.empty()) {
        // Example: a count of 10 with 2 dropped repeats and 3 added entries becomes 11. The splice
        // is inserted first because the size line comes before every entry splice pushed in the
        // loop.
        const std::int64_t count =
            whole_number(size_tokens[2].text) - dropped + static_cast<std::int64_t>(added.size());
        splices.insert(splices.begin(), Splice{size_line_offset + size_tokens[2].start,
                                               size_tokens[2].text.size(), std::to_string(count)});
      }
      std::string appended = ends_with_line_end(fd, size) ? "" : "\n";
      // added is keyed by (column, row), so place.second is the row; entries are written 1-based,
      // row first.
      for (const auto& [place, value] : added) {
        appended += std::to_string(place.second + 1) + ' ' + std::to_string(place.first + 1) + ' ' +
                    market_value_text(market, value) + '\n';
      }
      // The lone line end is not appended when nothing is added.
      if (!appended.empty() && !added.empty()) splices.push_back({size, 0, appended});
    } else {
      // Values column by column, each column from the diagonal down when mirrored.
      const auto first_row = [&](std::int64_t column) {
        // Mirrored arrays list only the lower triangle: symmetric ones from the diagonal,
        // skew-symmetric ones from just below it.
        if (market.symmetry == MarketSymmetry::General) return std::int64_t{0};
        return market.symmetry == MarketSymmetry::Symmetric ? column : column + 1;
      };
      std::int64_t col = 0;
      std::int64_t row = first_row(0);
      while (lines.next(line)) {
        for (const Token& token : tokens_of(line)) {
          if (col >= market.cols) return changed();
          if (edited.count({row, col}) != 0) {
            splices.push_back(
                {lines.line_offset() + token.start, token.text.size(),
                 market_value_text(market, market.dense[static_cast<std::size_t>(row + col * n)])});
          }
          // Past a column's last row the walk moves on; a skew matrix's last column has no row
          // below its diagonal and is skipped too. Example, 3 rows, skew: (1,0), (2,0), (2,1),
          // then col becomes 3 and any further token fails the check above.
          if (++row == market.rows) {
            ++col;
            row = first_row(col);
            if (row >= market.rows) {
              ++col;
              row = first_row(col);
            }
          }
        }
      }
    }
  } catch (const FileError& error) {
    return std::string(error.what());
  }
  return write_spliced(out, path, fd, size, splices);
}

}  // namespace sources
