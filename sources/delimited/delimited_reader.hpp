// Reading CSV and TSV files of numbers into 64-bit floats, 8 bytes a cell, in row order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "delimited_columns.hpp"
#include "delimited_fields.hpp"
#include "load_progress.hpp"

namespace sources {

// Doubles in fixed-size chunks: growing never copies, and memory stays at 8 bytes a value
// plus one partly filled chunk.
class ChunkedValues {
 public:
  static constexpr int kChunkBits = 17;
  void push_back(double value) {
    // Not cleared: every value is written before it is read.
    if ((size_ & kMask) == 0) chunks_.emplace_back(new double[kChunk]);
    chunks_.back()[size_ & kMask] = value;
    ++size_;
  }
  double& operator[](std::uint64_t index) { return chunks_[index >> kChunkBits][index & kMask]; }
  double operator[](std::uint64_t index) const {
    return chunks_[index >> kChunkBits][index & kMask];
  }
  std::uint64_t size() const { return size_; }
  void clear() {
    chunks_.clear();
    size_ = 0;
  }

 private:
  static constexpr std::uint64_t kChunk = std::uint64_t{1} << kChunkBits;
  static constexpr std::uint64_t kMask = kChunk - 1;
  std::vector<std::unique_ptr<double[]>> chunks_;
  std::uint64_t size_ = 0;
};

struct DelimitedTable {
  Delimiter delimiter = ',';
  bool sep_line = false;       // the first line ("sep=;") names the delimiter
  bool decimal_comma = false;  // numbers are written "1,5"
  bool has_header = false;
  std::vector<std::string> column_names;  // from the header row, one per column shown
  std::vector<std::string> row_names;     // from a first column of text, one per row
  // The fields of a line, and for each column shown the field (from 0) it comes from: the
  // columns of text are not shown.
  std::int64_t fields = 0;
  std::vector<std::int64_t> field_of_column;
  std::int64_t text_columns_skipped = 0;  // besides the one of row names
  std::int64_t rows = 0;
  std::int64_t cols = 0;
  ChunkedValues values;  // cell (i, j) at i * cols + j
};

// The delimiter, sep line and decimal comma of the file from its first lines (into table),
// and how its columns are taken. With first_data_line (the lazy reader's way), lines are
// records that may hold line ends in quotes, and the first one of data (or the header row)
// is kept there.
ColumnPlan plan_table(const std::string& path, int fd, DelimitedTable& table,
                      std::string* first_data_line = nullptr);

// Reads the file (the open fd when given, else the path); throws FileError naming path,
// line and column, or LoadCancelled. Progress is reported within long lines too.
DelimitedTable read_delimited(const std::string& path, const LoadProgress& progress = {},
                              int fd = -1);

// Whether a line holds no data (blanks only): such lines are skipped, and kept on save.
bool is_blank_line(std::string_view line);

// Walks the data lines of a file as the reader found them: skips blank and comment lines,
// the sep line and the header row. A save finds the edited fields with it.
class DataLines {
 public:
  explicit DataLines(const DelimitedTable& table)
      : sep_line_(table.sep_line), header_(table.has_header) {}
  // Whether the line (the file's next one) holds a row of data.
  bool is_data(std::string_view line);

 private:
  bool sep_line_;
  bool header_;
};

// A cell's text read as a number: empty and nan as NaN; false when it is not a number.
bool cell_value(std::string_view text, double& value);

// The first lines of the file (at most `count`, from its first 64 KiB), for detection;
// with records, a line end inside quotes belongs to the line.
std::vector<std::string> first_lines(const std::string& path, std::size_t count, int fd = -1,
                                     bool records = false);

}  // namespace sources
