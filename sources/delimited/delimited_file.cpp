/*
 * Holds a CSV or TSV file's numbers in memory as an editable matrix and saves the edits back.
 * open_delimited reads the table, or passes large files to the lazy reader, and connects the
 * matrix to a DelimitedSource. That source reads and writes the table's row-major values and
 * remembers each edited cell. A save turns each edited cell's current value into text. While the
 * kept original is intact, the save splices those texts into a copy of the original bytes, found
 * by reading its lines again; otherwise it writes the whole table anew through save_atomically.
 */
#include "delimited_file.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "file_error.hpp"
#include "file_name.hpp"
#include "kept_original.hpp"
#include "kind_values.hpp"
#include "lazy_delimited.hpp"
#include "mapped_file.hpp"
#include "number_text.hpp"
#include "spliced_copy.hpp"
#include "text_lines.hpp"

namespace sources {

namespace {

class DelimitedSource : public engine::BlockSource {
 public:
  explicit DelimitedSource(DelimitedTable& table) : table_(table) {}
  engine::SourceResult read_block(std::int64_t row, std::int64_t col, std::int64_t rows,
                                  std::int64_t cols, void* out) override {
    // The block goes out column by column: for a 2 by 2 block it gets [row][col], [row+1][col],
    // [row][col+1], [row+1][col+1] from the row-major values.
    auto* cells = static_cast<double*>(out);
    for (std::int64_t c = 0; c < cols; ++c) {
      for (std::int64_t r = 0; r < rows; ++r) {
        cells[r + c * rows] =
            table_.values[static_cast<std::uint64_t>((row + r) * table_.cols + col + c)];
      }
    }
    return engine::SourceResult::success();
  }
  engine::SourceResult write_cell(std::int64_t row, std::int64_t col, const void* value) override {
    table_.values[static_cast<std::uint64_t>(row * table_.cols + col)] =
        load_element(engine::Kind::R8, value);
    edited_.insert({row, col});
    unsaved_ = true;
    return engine::SourceResult::success();
  }
  const std::set<std::pair<std::int64_t, std::int64_t>>& edited() const { return edited_; }
  // Every cell edited since the file was opened: a save rewrites these texts of the file as
  // read, however many saves came before.
  bool unsaved() const { return unsaved_; }
  void mark_saved() { unsaved_ = false; }

 private:
  DelimitedTable& table_;
  std::set<std::pair<std::int64_t, std::int64_t>> edited_;
  bool unsaved_ = false;
};

class DelimitedFile : public OpenedFile {
 public:
  DelimitedFile(std::unique_ptr<KeptOriginal> original, DelimitedTable table)
      : original_(std::move(original)), table_(std::move(table)), source_(table_) {}
  const engine::Matrix& matrix() const override { return matrix_; }
  bool has_unsaved_edits() const override { return source_.unsaved(); }
  std::optional<SaveConflict> save_conflict() const override { return original_->conflict(); }
  std::optional<std::string> save() override {
    // With nothing edited there is no write and no conflict check.
    if (!source_.unsaved()) return std::nullopt;
    if (auto conflict = original_->conflict()) return conflict->reason;
    return save_as(original_->path());
  }
  std::optional<std::string> save_as(const std::string& target) override {
    // This map is ordered by row, then column, which is the order write_delimited_edits meets the
    // cells as it walks the file's lines.
    std::map<std::pair<std::int64_t, std::int64_t>, std::string> texts;
    for (const auto& cell : source_.edited()) {
      texts[cell] = value_text(
          table_,
          table_.values[static_cast<std::uint64_t>(cell.first * table_.cols + cell.second)]);
    }
    auto error = save_atomically(
        target,
        [&](SaveWriter& out) -> std::optional<std::string> {
          // Splices are always found in the file that was read, even for save_as, because that
          // file is where the edited cells' bytes are.
          if (original_->intact()) {
            return write_delimited_edits(out, original_->path(), original_->fd(), table_, texts);
          }
          // Another program wrote into the file read: its bytes are gone, the numbers are not.
          write_delimited_table(out, table_);
          return std::nullopt;
        },
        &original_->opened());
    // After a save_as the edits count as saved, so a later save() writes nothing until another
    // edit.
    if (!error) source_.mark_saved();
    return error;
  }

  std::unique_ptr<KeptOriginal> original_;
  // table_ is declared before source_, which keeps a reference to it, so it is built first.
  DelimitedTable table_;
  DelimitedSource source_;
  engine::Matrix matrix_;
};

// A field's text as the file would hold it: quoted when it holds the delimiter, a quote or
// blanks at its ends.
std::string field_text(const std::string& text, Delimiter delimiter) {
  // Example with ';' as the delimiter: a;b is written with quotes around it, and an empty name is
  // written as a pair of quotes so it still takes up a field.
  const bool plain = text.find_first_of(std::string("\"\n") + delimiter) == std::string::npos &&
                     trim_blanks(text).size() == text.size() && !text.empty();
  if (plain) return text;
  std::string quoted = "\"";
  for (char c : text) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + '"';
}

}  // namespace

std::string value_text(const DelimitedTable& table, double value) {
  std::string text = number_text(value);
  // Only points are swapped, so 1.5 becomes 1,5.
  if (table.decimal_comma) std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

void write_delimited_table(SaveWriter& out, const DelimitedTable& table) {
  const std::string delimiter(1, table.delimiter);
  if (table.sep_line) out.write("sep=" + delimiter + '\n');
  const bool row_names = !table.row_names.empty();
  if (table.has_header) {
    std::string line;
    for (std::size_t k = 0; k < table.column_names.size(); ++k) {
      // With row names, the header starts with an empty field above them, so each name stands over
      // its own column.
      if (k > 0 || row_names) line += delimiter;
      line += field_text(table.column_names[k], table.delimiter);
    }
    out.write(line + '\n');
  }
  std::string line;
  for (std::int64_t i = 0; i < table.rows; ++i) {
    line.clear();
    if (row_names)
      line += field_text(table.row_names[static_cast<std::size_t>(i)], table.delimiter);
    for (std::int64_t j = 0; j < table.cols; ++j) {
      if (j > 0 || row_names) line += delimiter;
      const double value = table.values[static_cast<std::uint64_t>(i * table.cols + j)];
      // An empty field reads as NaN.
      if (!std::isnan(value)) line += value_text(table, value);
    }
    out.write(line + '\n');
  }
}

std::optional<std::string> write_delimited_edits(
    SaveWriter& out, const std::string& path, int fd, const DelimitedTable& table,
    const std::map<std::pair<std::int64_t, std::int64_t>, std::string>& texts) {
  // Find each edited cell's bytes in the file, reading its lines as the reader did.
  std::vector<Splice> splices;
  std::uint64_t size = 0;
  try {
    TextLines lines(path, fd);
    size = lines.file_size();
    std::string_view line;
    DataLines data(table);
    std::int64_t row = -1;
    auto next_edit = texts.begin();
    while (next_edit != texts.end() && lines.next(line)) {
      // DataLines leaves out the sep line, skipped lines and the header just as the reader did, so
      // row counts the table's rows.
      if (!data.is_data(line)) continue;
      ++row;
      if (next_edit->first.first != row) continue;
      FieldSplitter splitter(line, table.delimiter);
      Field field;
      // Columns of text are not shown: the edited column's field in the line.
      const auto field_of = [&](std::int64_t col) {
        return table.field_of_column[static_cast<std::size_t>(col)];
      };
      // Edits within a row come in rising column order, and field_of_column rises too, so one pass
      // over the fields meets each edit in turn. Example: with a first text column, columns 0 and
      // 1 are fields 1 and 2.
      for (std::int64_t index = 0;
           splitter.next(field) && next_edit != texts.end() && next_edit->first.first == row;
           ++index) {
        if (field_of(next_edit->first.second) != index) continue;
        splices.push_back(
            {lines.line_offset() + field.start, field.text.size(), next_edit->second});
        ++next_edit;
      }
      // The line ran out of fields before this row's edits were placed, so the file no longer
      // holds the table that was read.
      if (next_edit != texts.end() && next_edit->first.first == row) {
        return path + " changed while it was open: line " + std::to_string(lines.line_number()) +
               " has fewer fields";
      }
    }
    if (next_edit != texts.end()) return path + " changed while it was open: it has fewer rows";
  } catch (const FileError& error) {
    return std::string(error.what());
  }

  return write_spliced(out, path, fd, size, splices);
}

std::unique_ptr<OpenedFile> open_delimited(const std::string& path, const FileOptions& options,
                                           const LoadProgress& progress) {
  auto original = std::make_unique<KeptOriginal>(path);
  // Large files go to the lazy reader; when it returns nothing, the whole file is read here after
  // all.
  if (regular_file_size(path, original->fd()) >= kLazyDelimitedFrom) {
    if (auto lazy = open_delimited_lazily(path, options)) return lazy;
  }
  DelimitedTable table = read_delimited(path, progress, original->fd());
  auto file = std::make_unique<DelimitedFile>(std::move(original), std::move(table));
  engine::Matrix& matrix = file->matrix_;
  matrix.kind = engine::Kind::R8;
  matrix.rows = file->table_.rows;
  matrix.cols = file->table_.cols;
  // The file object lives on the heap, so this pointer into it stays valid when the unique_ptr is
  // returned.
  matrix.access = static_cast<engine::BlockSource*>(&file->source_);
  matrix.read_only = options.read_only;
  matrix.title = options.title.empty() ? file_name_of(path) : options.title;
  matrix.column_names = file->table_.column_names;
  matrix.row_names = file->table_.row_names;
  const std::int64_t skipped = file->table_.text_columns_skipped;
  // The count leaves out a column of row names: 2 gives "2 text columns skipped" and 1 gives "1
  // text column skipped".
  if (skipped > 0)
    matrix.note = std::to_string(skipped) + " text column" + (skipped == 1 ? "" : "s") + " skipped";
  return file;
}

}  // namespace sources
