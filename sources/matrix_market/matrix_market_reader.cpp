/*
 * Parses a Matrix Market file into a MatrixMarket. read_market takes the banner and any '%' lines
 * into the preamble, then the size line, and hands the rest to read_coordinate or read_array.
 * LineFields splits lines into blank-separated fields and turns bad ones into FileErrors carrying
 * line and column. Coordinate entries are kept lower-triangle only when mirrored, then sorted and
 * summed by settle_entries. Array values fill a full column-major grid. An optional
 * MarketReadWatch is told as coordinate entries arrive.
 */
#include "matrix_market_reader.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "file_error.hpp"
#include "matrix.hpp"
#include "number_text.hpp"
#include "text_lines.hpp"

namespace sources {

namespace {

// ASCII-only lowering, so the banner's words compare without regard to case.
std::string lower_case(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// The fields of one line, read left to right; errors name the line and the field's column.
class LineFields {
 public:
  LineFields(const std::string& path, const TextLines& lines, std::string_view line)
      : path_(path), lines_(lines), line_(line) {}

  // Skips blanks from where the last field ended. start_ keeps the field's first position, so
  // error() points at its 1-based column. At the line's end it returns false and leaves field
  // untouched.
  bool next(std::string_view& field) {
    while (at_ < line_.size() && is_blank(line_[at_])) ++at_;
    if (at_ == line_.size()) return false;
    start_ = at_;
    while (at_ < line_.size() && !is_blank(line_[at_])) ++at_;
    field = line_.substr(start_, at_ - start_);
    return true;
  }
  FileError error(const std::string& what) const {
    return file_error_at(path_, lines_.line_number(), start_ + 1, what);
  }
  FileError error_at_end(const std::string& what) const {
    return file_error_at(path_, lines_.line_number(), line_.size() + 1, what);
  }
  // The whole field must parse, with at most a leading minus sign. "12x" stops from_chars early,
  // and "+3" is refused because from_chars takes no plus sign. Example: "0" with smallest 1 gives
  // "row count 0 is below 1".
  std::int64_t count(const char* what, std::int64_t smallest) {
    std::string_view field;
    if (!next(field)) throw error_at_end(std::string("missing ") + what);
    std::int64_t value = 0;
    const auto [end, problem] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (problem != std::errc() || end != field.data() + field.size()) {
      throw error(std::string(what) + " is not a whole number: " + quoted_excerpt(field));
    }
    if (value < smallest) {
      throw error(std::string(what) + " " + std::to_string(value) + " is below " +
                  std::to_string(smallest));
    }
    return value;
  }
  // Checks the file's 1-based index against the size and returns it 0-based: "4" with largest 4
  // gives 3, while "5" throws.
  std::int64_t index(const char* what, std::int64_t largest) {
    const std::int64_t value = count(what, 1);
    if (value > largest) {
      throw error(std::string(what) + " " + std::to_string(value) + " is beyond the size " +
                  std::to_string(largest));
    }
    return value - 1;
  }
  MarketValue value(MarketField field_kind) {
    std::string_view field;
    if (!next(field)) throw error_at_end("missing value");
    MarketValue number{};
    if (field_kind == MarketField::Integer) {
      // A plus sign is stepped over, since from_chars refuses it. next() never yields an empty
      // field, so front() always has a character.
      const char* first = field.data() + (field.front() == '+' ? 1 : 0);
      const auto [end, problem] =
          std::from_chars(first, field.data() + field.size(), number.integer);
      if (problem == std::errc::result_out_of_range) {
        throw error("integer beyond 64 bits (-9223372036854775808 to 9223372036854775807): " +
                    quoted_excerpt(field));
      }
      if (problem != std::errc() || end != field.data() + field.size()) {
        throw error("not an integer: " + quoted_excerpt(field));
      }
    } else if (!parse_number(field, number.real)) {
      throw error("not a number: " + quoted_excerpt(field));
    }
    return number;
  }
  // Any further field on the line is an error at that field's column.
  void expect_end() {
    std::string_view field;
    if (next(field)) throw error("unexpected text: " + quoted_excerpt(field));
  }

 private:
  const std::string& path_;
  const TextLines& lines_;
  std::string_view line_;
  std::size_t at_ = 0;
  std::size_t start_ = 0;
};

void read_banner(const std::string& path, std::string_view line, MatrixMarket& market) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && is_blank(line[at])) ++at;
    const std::size_t start = at;
    while (at < line.size() && !is_blank(line[at])) ++at;
    if (at > start) words.push_back(lower_case(line.substr(start, at - start)));
  }
  const auto bad = [&](const std::string& what) { return file_error_at(path, 1, 1, what); };
  if (words.size() != 5 || words[0] != "%%matrixmarket") {
    throw bad("the banner must read '%%MatrixMarket matrix FORMAT FIELD SYMMETRY'");
  }
  if (words[1] != "matrix") throw bad("object '" + words[1] + "' is not 'matrix'");
  if (words[2] == "coordinate") {
    market.coordinate = true;
  } else if (words[2] == "array") {
    market.coordinate = false;
  } else {
    throw bad("format '" + words[2] + "' is neither 'coordinate' nor 'array'");
  }
  if (words[3] == "real" || words[3] == "double") {
    market.field = MarketField::Real;
  } else if (words[3] == "integer") {
    market.field = MarketField::Integer;
  } else if (words[3] == "pattern" && market.coordinate) {
    market.field = MarketField::Pattern;
  } else if (words[3] == "complex") {
    throw bad("complex matrices are not supported");
  } else {
    throw bad("field '" + words[3] + "' is not real, integer or pattern");
  }
  if (words[4] == "general") {
    market.symmetry = MarketSymmetry::General;
  } else if (words[4] == "symmetric") {
    market.symmetry = MarketSymmetry::Symmetric;
  } else if (words[4] == "skew-symmetric") {
    market.symmetry = MarketSymmetry::SkewSymmetric;
  } else {
    throw bad("symmetry '" + words[4] + "' is not general, symmetric or skew-symmetric");
  }
}

// A type of its own rather than a function: the sort then inlines the comparison.
struct ByPlace {
  // Column first, then row: the order the entries are kept in and that write_matrix_market merges
  // by.
  bool operator()(const SparseEntry& a, const SparseEntry& b) const {
    return a.col != b.col ? a.col < b.col : a.row < b.row;
  }
};

// Sorts the entries by place and sums the repeats, in place or, for a watch whose readers
// look at the entries meanwhile, in a copy handed over at the end.
void settle_entries(const std::string& path, MatrixMarket& market, bool in_order,
                    const MarketReadWatch* watch) {
  std::vector<SparseEntry> copy;
  // With a watch, entries already in order with no repeated place need no work, which is why
  // settled is not called then. Otherwise the work is done in a copy, so readers of market.entries
  // see no change until settled hands it over.
  if (watch != nullptr) {
    if (in_order && std::adjacent_find(market.entries.begin(), market.entries.end(),
                                       [](const SparseEntry& a, const SparseEntry& b) {
                                         return a.row == b.row && a.col == b.col;
                                       }) == market.entries.end()) {
      return;
    }
    copy = market.entries;
  }
  auto& entries = watch != nullptr ? copy : market.entries;
  // Sorting is skipped when the file was in order. Repeats are then already adjacent, because an
  // equal place never clears in_order.
  if (!in_order) std::sort(entries.begin(), entries.end(), ByPlace{});
  // Repeated places add up, as assembled finite-element matrices mean them to.
  std::size_t kept = 0;
  // kept is the length of the compacted prefix. An entry at the last kept place is added into it;
  // any other entry is moved down. Example: (0,0)=1, (0,0)=2, (1,0)=5 becomes (0,0)=3, (1,0)=5
  // with kept 2.
  for (std::size_t k = 0; k < entries.size(); ++k) {
    if (kept > 0 && entries[kept - 1].row == entries[k].row &&
        entries[kept - 1].col == entries[k].col) {
      MarketValue& sum = entries[kept - 1].value;
      if (market.field != MarketField::Integer) {
        sum.real += entries[k].value.real;
      } else if (__builtin_add_overflow(sum.integer, entries[k].value.integer, &sum.integer)) {
        throw file_error(path, "the repeated entries at (" + std::to_string(entries[k].row + 1) +
                                   ", " + std::to_string(entries[k].col + 1) +
                                   ") add up beyond 64-bit integers");
      }
      market.summed_repeats = true;
    } else {
      entries[kept++] = entries[k];
    }
  }
  entries.resize(kept);
  entries.shrink_to_fit();
  if (watch != nullptr) watch->settled(std::move(copy));
}

void read_coordinate(const std::string& path, TextLines& lines, LineFields& size_line,
                     MatrixMarket& market, const MarketReadWatch* watch) {
  const std::int64_t expected = size_line.count("number of entries", 0);
  size_line.expect_end();
  const bool mirrored = market.symmetry != MarketSymmetry::General;
  // Each entry takes at least four bytes of text, so a lying count reserves no more memory.
  // Nor do the entries ever outgrow it: their storage stays put while a watch reads it.
  market.entries.reserve(static_cast<std::size_t>(
      std::min<std::uint64_t>(static_cast<std::uint64_t>(expected), lines.file_size() / 4 + 1)));
  if (watch != nullptr) watch->started(market);
  // Entries are told to the watch in batches, the first ones soon.
  constexpr std::size_t kBatch = 4096;
  std::size_t told = 0;
  bool in_order = true;
  std::string_view line;
  while (lines.next(line)) {
    if (trim_blanks(line).empty()) continue;
    LineFields fields(path, lines, line);
    // Checked before the line is parsed, so a surplus entry is reported at its own line and the
    // vector never grows past the count.
    if (static_cast<std::int64_t>(market.entries.size()) == expected) {
      throw fields.error("more entries than the " + std::to_string(expected) +
                         " the size line gives");
    }
    std::int64_t row = fields.index("row index", market.rows);
    std::int64_t col = fields.index("column index", market.cols);
    MarketValue value{1.0};
    if (market.field != MarketField::Pattern) value = fields.value(market.field);
    fields.expect_end();
    // Example for a symmetric file: "1 3 7" reads as row 0, column 2 and is stored as row 2,
    // column 0. In a skew-symmetric file its value becomes -7.
    if (mirrored && row < col) {
      // Lower triangle only; an upper entry stands for its mirror.
      std::swap(row, col);
      if (market.symmetry == MarketSymmetry::SkewSymmetric) {
        const auto mirror = negated(market.field, value);
        if (!mirror) throw fields.error("the mirror of this value is beyond 64-bit integers");
        value = *mirror;
      }
    }
    // Skew-symmetric storage keeps row > col only, so a diagonal entry has no place.
    if (market.symmetry == MarketSymmetry::SkewSymmetric && row == col) {
      throw file_error_at(path, lines.line_number(), 1,
                          "a skew-symmetric matrix has no diagonal entries");
    }
    const SparseEntry entry{static_cast<std::int32_t>(row), static_cast<std::int32_t>(col), value};
    // An entry at the same place as the one before keeps in_order true; settle_entries relies on
    // such repeats being adjacent.
    if (in_order && !market.entries.empty() && ByPlace{}(entry, market.entries.back()))
      in_order = false;
    market.entries.push_back(entry);
    // Fires once per 4096 new entries and reports the bytes up to the end of this line.
    if (watch != nullptr && market.entries.size() - told >= kBatch) {
      told = market.entries.size();
      watch->arrived(told, lines.line_offset() + line.size(), in_order);
    }
  }
  if (static_cast<std::int64_t>(market.entries.size()) < expected) {
    throw file_error(path, "the file ends after " + std::to_string(market.entries.size()) +
                               " of the " + std::to_string(expected) + " entries");
  }
  // The last call covers the remaining entries and the whole file, before the entries are settled.
  if (watch != nullptr) watch->arrived(market.entries.size(), lines.file_size(), in_order);
  settle_entries(path, market, in_order, watch);
}

void read_array(const std::string& path, TextLines& lines, LineFields& size_line,
                MatrixMarket& market) {
  size_line.expect_end();
  const std::int64_t n = market.rows;
  const auto cells =
      static_cast<std::uint64_t>(market.rows) * static_cast<std::uint64_t>(market.cols);
  // Each value takes at least two bytes of text: refuse a size the file cannot hold before
  // taking memory for it.
  std::uint64_t expected = cells;
  // Example: n = 3 expects 6 values when symmetric (3 + 2 + 1) and 3 when skew-symmetric (2 + 1 +
  // 0), against 9 for general.
  if (market.symmetry == MarketSymmetry::Symmetric)
    expected = static_cast<std::uint64_t>(n * (n + 1) / 2);
  if (market.symmetry == MarketSymmetry::SkewSymmetric)
    expected = static_cast<std::uint64_t>(n * (n - 1) / 2);
  if (expected > lines.file_size() / 2 + 1) {
    throw file_error(path, "the size line asks for " + std::to_string(expected) +
                               " values, more than the file holds");
  }
  // The full grid is allocated even for mirrored matrices. Cells no value reaches stay
  // zero-filled, like a skew-symmetric diagonal.
  market.dense.assign(static_cast<std::size_t>(cells), MarketValue{});
  // Values come column by column, each column from the diagonal down when symmetric.
  std::int64_t row = 0;
  std::int64_t col = 0;
  const auto first_row = [&](std::int64_t column) {
    if (market.symmetry == MarketSymmetry::General) return std::int64_t{0};
    return market.symmetry == MarketSymmetry::Symmetric ? column : column + 1;
  };
  row = first_row(0);
  std::uint64_t read = 0;
  std::string_view line;
  while (lines.next(line)) {
    LineFields fields(path, lines, line);
    for (;;) {
      // Peeks through a copy, so a surplus value is reported at its own column before anything is
      // consumed. A blank line simply yields no field.
      LineFields probe = fields;
      std::string_view field;
      if (!probe.next(field)) break;
      if (read == expected) throw probe.error("more values than the size line gives");
      const MarketValue value = fields.value(market.field);
      const auto at = [&](std::int64_t r, std::int64_t c) {
        return static_cast<std::size_t>(r + c * n);
      };
      market.dense[at(row, col)] = value;
      // On the diagonal this writes the same cell twice, which changes nothing.
      if (market.symmetry == MarketSymmetry::Symmetric) market.dense[at(col, row)] = value;
      if (market.symmetry == MarketSymmetry::SkewSymmetric) {
        const auto mirror = negated(market.field, value);
        if (!mirror) throw fields.error("the mirror of this value is beyond 64-bit integers");
        market.dense[at(col, row)] = *mirror;
      }
      ++read;
      // Moves down the column, then to the next column's first row. Skew n = 3 fills (1,0), (2,0),
      // (2,1). Column 2 would then start at row 3, so col jumps to 3, and any further value meets
      // read == expected.
      if (++row == market.rows) {
        ++col;
        row = first_row(col);
        if (row >= market.rows) {  // skew-symmetric: the last column holds nothing
          ++col;
          row = first_row(col);
        }
      }
    }
  }
  if (read < expected) {
    throw file_error(path, "the file ends after " + std::to_string(read) + " of the " +
                               std::to_string(expected) + " values");
  }
}

}  // namespace

std::optional<MarketValue> negated(MarketField field, MarketValue value) {
  if (field != MarketField::Integer) return MarketValue{-value.real};
  if (value.integer == std::numeric_limits<std::int64_t>::min()) return std::nullopt;
  MarketValue mirror;
  mirror.integer = -value.integer;
  return mirror;
}

bool is_zero(MarketField field, MarketValue value) {
  return field == MarketField::Integer ? value.integer == 0 : value.real == 0;
}

namespace {

// The first line must be the banner. Each '%' line before the size line is kept verbatim in the
// preamble; blank lines there are dropped.
void read_market(MatrixMarket& market, const std::string& path, const LoadProgress& progress,
                 int fd, const MarketReadWatch* watch) {
  TextLines lines(path, fd, progress);
  std::string_view line;
  if (!lines.next(line)) throw file_error(path, "the file is empty");
  read_banner(path, line, market);
  market.preamble.assign(line);
  market.preamble += '\n';
  for (;;) {
    if (!lines.next(line)) throw file_error(path, "the file ends before the size line");
    if (!line.empty() && line.front() == '%') {
      market.preamble.append(line);
      market.preamble += '\n';
      continue;
    }
    if (trim_blanks(line).empty()) continue;
    break;
  }
  LineFields size_line(path, lines, line);
  // Both counts must be at least 1. A coordinate file's entry count is read later from this same
  // size_line, continuing after these two fields.
  market.rows = size_line.count("row count", 1);
  market.cols = size_line.count("column count", 1);
  if (market.rows > engine::kMaxCount || market.cols > engine::kMaxCount) {
    throw file_error_at(path, lines.line_number(), 1,
                        "more than " + std::to_string(engine::kMaxCount) + " rows or columns");
  }
  if (market.symmetry != MarketSymmetry::General && market.rows != market.cols) {
    throw file_error_at(path, lines.line_number(), 1,
                        "a symmetric or skew-symmetric matrix must be square");
  }
  if (market.coordinate) {
    read_coordinate(path, lines, size_line, market, watch);
  } else {
    read_array(path, lines, size_line, market);
  }
}

}  // namespace

MatrixMarket read_matrix_market(const std::string& path, const LoadProgress& progress, int fd) {
  MatrixMarket market;
  read_market(market, path, progress, fd, nullptr);
  return market;
}

// The caller's market is filled where it stands, because the watch's readers hold on to its
// entries' storage.
void read_matrix_market(MatrixMarket& market, const std::string& path, const LoadProgress& progress,
                        int fd, const MarketReadWatch& watch) {
  read_market(market, path, progress, fd, &watch);
}

}  // namespace sources
