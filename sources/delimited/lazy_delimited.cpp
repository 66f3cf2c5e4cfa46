/*
 * Serves a large delimited file as a matrix without reading it whole: a background RowIndex finds
 * the offset of each data row, and LazySource copies and parses only the rows a block asks for.
 * Edited cells live in a map inside LazySource and are drawn over the parsed values on every read.
 * A save turns that map into splices, each the file offset and length of an edited field plus its
 * new text, and streams the original bytes with those texts put in. The whole design relies on the
 * opened file staying as it was; each read first checks that it is still intact.
 */
#include "lazy_delimited.hpp"

#include <cerrno>
#include <cmath>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "delimited_file.hpp"
#include "delimited_reader.hpp"
#include "file_error.hpp"
#include "file_name.hpp"
#include "kept_original.hpp"
#include "kind_values.hpp"
#include "mapped_file.hpp"
#include "mapping_guard.hpp"
#include "row_index.hpp"
#include "spliced_copy.hpp"

namespace sources {

namespace {

// Skipped only when the record starts at offset 0, so it is never parsed as part of the first
// field.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kCounting = "counting rows...";

// One record's bytes copied out of the mapping: another program may cut the file short
// under it, and the copy is then refused rather than the process ended.
struct RecordCopy {
  const char* data = nullptr;
  std::uint64_t size = 0;
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  char* out = nullptr;
};

// Copies the record at `start` (without its line end and a byte order mark before the
// first line) into text; false when the file lost the bytes. text_start is where it begins.
bool copy_record(const MappedFile& file, std::uint64_t start, std::string& text,
                 std::uint64_t& text_start) {
  // The end field is filled in by the second guarded step, and the out field by the third.
  RecordCopy copy{reinterpret_cast<const char*>(file.data()), file.size(), start, 0, nullptr};
  if (start == 0 && file.size() >= kByteOrderMark.size()) {
    // Guarded like every other touch of the mapping.
    struct Mark {
      RecordCopy* copy;
      bool found = false;
    } mark{&copy};
    // If the guarded read fails, the record copy is refused as a whole, and read_row reports that
    // the file changed.
    if (!run_guarded(
            [](void* context) {
              auto* m = static_cast<Mark*>(context);
              m->found = std::string_view(m->copy->data, kByteOrderMark.size()) == kByteOrderMark;
            },
            &mark))
      return false;
    // The copy then begins three bytes in, and text_start follows it, so field offsets still add
    // up to file offsets.
    if (mark.found) copy.start = kByteOrderMark.size();
  }
  if (!run_guarded(
          [](void* context) {
            auto* c = static_cast<RecordCopy*>(context);
            // Comment mode is off here, so quotes are honoured and a record can span several
            // lines.
            const char* end = record_end(c->data + c->start, c->data + c->size);
            c->end = static_cast<std::uint64_t>(end - c->data);
          },
          &copy))
    return false;
  // The destination is sized before the copy so that the guarded memcpy writes only into memory
  // the string owns.
  text.resize(static_cast<std::size_t>(copy.end - copy.start));
  copy.out = text.data();
  text_start = copy.start;
  return run_guarded(
      [](void* context) {
        auto* c = static_cast<RecordCopy*>(context);
        std::memcpy(c->out, c->data + c->start, static_cast<std::size_t>(c->end - c->start));
      },
      &copy);
}

// Holds references into the LazyDelimitedFile that owns it, so it must not outlive that object's
// shape, original, mapping and index.
class LazySource : public engine::BlockSource {
 public:
  LazySource(const DelimitedTable& shape, const KeptOriginal& original, const MappedFile& file,
             RowIndex& index, std::string note)
      : shape_(shape), original_(original), file_(file), index_(index), note_(std::move(note)) {
    // Maps each field position to its shown column. For example, with fields {number, text,
    // number} it becomes {0, -1, 1}.
    column_of_field_.assign(static_cast<std::size_t>(shape.fields), -1);
    for (std::size_t c = 0; c < shape.field_of_column.size(); ++c)
      column_of_field_[static_cast<std::size_t>(shape.field_of_column[c])] =
          static_cast<std::int64_t>(c);
  }

  // Fills out column by column, so cell (r, c) of the block sits at r + c * rows. A row that fails
  // to parse fails the whole block.
  engine::SourceResult read_block(std::int64_t row, std::int64_t col, std::int64_t rows,
                                  std::int64_t cols, void* out) override {
    // A changed file is refused before any byte of the mapping is parsed.
    if (!original_.intact()) return engine::SourceResult::failure(changed_text());
    auto* cells = static_cast<double*>(out);
    std::vector<double> values;
    for (std::int64_t r = 0; r < rows; ++r) {
      if (auto problem = read_row(row + r, col, cols, values))
        return engine::SourceResult::failure(*problem);
      for (std::int64_t c = 0; c < cols; ++c)
        cells[r + c * rows] = values[static_cast<std::size_t>(c)];
    }
    // Edits are drawn over what the file holds.
    for (auto at = edits_.lower_bound({row, col});
         at != edits_.end() && at->first.first < row + rows; ++at) {
      const auto [i, j] = at->first;
      if (i < row || j < col || j >= col + cols) continue;
      cells[(i - row) + (j - col) * rows] = at->second;
    }
    return engine::SourceResult::success();
  }

  engine::SourceResult write_cell(std::int64_t row, std::int64_t col, const void* value) override {
    // The value is stored as a double, so later reads and the next save both see it.
    edits_[{row, col}] = load_element(engine::Kind::R8, value);
    unsaved_ = true;
    return engine::SourceResult::success();
  }

  std::optional<engine::LoadState> load_state() override {
    const bool done = index_.done();
    const std::int64_t rows = index_.rows();
    // While the scan runs, the note shows the counting text, followed by the skipped-columns note
    // if there is one.
    std::string note = done ? note_ : std::string(kCounting);
    if (!done && !note_.empty()) note += "; " + note_;
    // The row count is reported as at least 1, even before any row has been found.
    return engine::LoadState{std::max<std::int64_t>(rows, 1), note, done};
  }

  void wait_for_row(std::int64_t row, int milliseconds) override {
    index_.wait_for(row, milliseconds);
  }

  // The fields of row `row` for columns [col, col + cols) into values: nothing, or why not.
  std::optional<std::string> read_row(std::int64_t row, std::int64_t col, std::int64_t cols,
                                      std::vector<double>& values) {
    // Columns that the record lacks or that are not asked for stay NaN until a field fills them.
    values.assign(static_cast<std::size_t>(cols), std::numeric_limits<double>::quiet_NaN());
    // Waits with no time limit for the scan to reach this row. If the row is still missing after
    // the scan has ended, the file has fewer rows than were shown.
    if (row >= index_.rows()) index_.wait_for(row);
    if (row >= index_.rows()) return changed_text();
    std::uint64_t start = 0;
    if (!copy_record(file_, index_.start(row), record_, start)) return changed_text();
    FieldSplitter splitter(record_, shape_.delimiter);
    Field field;
    std::int64_t count = 0;
    while (splitter.next(field)) {
      // Checked before the field is used, so a record with one field too many fails and
      // column_of_field_ is never indexed past its end.
      if (count >= shape_.fields) return fields_text(row, "more");
      const std::int64_t column = column_of_field_[static_cast<std::size_t>(count)];
      ++count;
      // Text fields map to -1, which lies below any col, so they are skipped here along with the
      // columns outside the block.
      if (column < col || column >= col + cols) continue;
      double value = 0;
      // Because count has already been incremented, the message names the field from 1. For
      // example, the third field is reported as field 3.
      if (!field_value(field.text, shape_.decimal_comma, value)) {
        return "Row " + std::to_string(row + 1) + ", field " + std::to_string(count) +
               " is not a number: " + quoted_excerpt(field.text);
      }
      values[static_cast<std::size_t>(column - col)] = value;
    }
    // A short record is only detected after all its fields have been split.
    if (count < shape_.fields) return fields_text(row, "fewer");
    return std::nullopt;
  }

  // Where each edited cell's text lies in the file, and its new text.
  std::optional<std::string> splices(std::vector<Splice>& out) {
    // Because edits_ is ordered by row, each edited row's record is copied and split only once,
    // however many of its cells changed.
    std::int64_t row = -1;
    std::uint64_t start = 0;
    std::vector<std::size_t> field_starts;
    std::vector<std::size_t> field_sizes;
    for (const auto& [cell, value] : edits_) {
      if (cell.first != row) {
        row = cell.first;
        // start receives the record's file offset, after the byte order mark when there is one,
        // and the field positions are counted from there.
        if (!copy_record(file_, index_.start(row), record_, start)) return changed_text();
        field_starts.clear();
        field_sizes.clear();
        FieldSplitter splitter(record_, shape_.delimiter);
        Field field;
        while (splitter.next(field)) {
          field_starts.push_back(field.start);
          field_sizes.push_back(field.text.size());
        }
      }
      // The edit's key holds the shown column, and field_of_column turns it back into the field
      // position in the line.
      const auto field =
          static_cast<std::size_t>(shape_.field_of_column[static_cast<std::size_t>(cell.second)]);
      if (field >= field_starts.size()) return fields_text(row, "fewer");
      // Each splice replaces the field's whole text, including any quotes around it, with the new
      // value's text.
      out.push_back({start + field_starts[field], field_sizes[field], value_text(shape_, value)});
    }
    return std::nullopt;
  }

  bool unsaved() const { return unsaved_; }
  void mark_saved() { unsaved_ = false; }

 private:
  std::string changed_text() const {
    return file_name_of(original_.path()) + " changed while it was open";
  }
  std::string fields_text(std::int64_t row, const char* which) const {
    return "Row " + std::to_string(row + 1) + " has " + which + " fields than the " +
           std::to_string(shape_.fields) + " of the first";
  }

  const DelimitedTable& shape_;
  const KeptOriginal& original_;
  const MappedFile& file_;
  RowIndex& index_;
  std::string note_;
  std::vector<std::int64_t> column_of_field_;  // -1 for a column of text
  std::string record_;
  // Every cell edited since the file was opened: a save rewrites these texts of the file as
  // read, however many saves came before.
  std::map<std::pair<std::int64_t, std::int64_t>, double> edits_;
  bool unsaved_ = false;
};

// The members are declared in dependency order: original_ keeps the descriptor open, file_ and
// index_ use it, and source_ refers to all of them. Destruction runs in reverse, so the index
// thread is joined before the descriptor is released.
class LazyDelimitedFile : public OpenedFile {
 public:
  LazyDelimitedFile(std::unique_ptr<KeptOriginal> original, DelimitedTable shape,
                    std::uint64_t size, std::string note)
      : original_(std::move(original)),
        shape_(std::move(shape)),
        file_(original_->path(), original_->fd(), size, false),
        index_(original_->path(), original_->fd(), size,
               RecordScanner(shape_.sep_line, shape_.has_header)),
        source_(shape_, *original_, file_, index_, std::move(note)) {}

  const engine::Matrix& matrix() const override { return matrix_; }
  bool has_unsaved_edits() const override { return source_.unsaved(); }
  std::optional<SaveConflict> save_conflict() const override { return original_->conflict(); }
  std::optional<std::string> save() override {
    if (!source_.unsaved()) return std::nullopt;
    // A conflict with the file on disk stops the save before anything is written.
    if (auto conflict = original_->conflict()) return conflict->reason;
    return save_as(original_->path());
  }
  std::optional<std::string> save_as(const std::string& target) override {
    // The unedited bytes are copied from the original, so a save is refused once the original is
    // no longer intact.
    if (!original_->intact()) {
      return original_->path() + " changed while it was open: its unedited bytes are gone";
    }
    std::vector<Splice> splices;
    if (auto problem = source_.splices(splices)) return problem;
    auto error = save_atomically(
        target,
        [&](SaveWriter& out) {
          // Streams the file's original size once, putting each splice's text in place of its
          // field.
          return write_spliced(out, original_->path(), original_->fd(), file_.size(), splices);
        },
        &original_->opened());
    // Edits stay in the map after a save, because every save rewrites all of them.
    if (!error) source_.mark_saved();
    return error;
  }

  std::unique_ptr<KeptOriginal> original_;
  DelimitedTable shape_;
  MappedFile file_;
  RowIndex index_;
  LazySource source_;
  engine::Matrix matrix_;
};

}  // namespace

std::unique_ptr<OpenedFile> open_delimited_lazily(const std::string& path,
                                                  const FileOptions& options) {
  auto original = std::make_unique<KeptOriginal>(path);
  const std::uint64_t size = regular_file_size(path, original->fd());
  // An empty file is declined with nullptr, leaving it to the whole read.
  if (size == 0) return nullptr;
  DelimitedTable shape;
  std::string first;
  const ColumnPlan plan = plan_table(path, original->fd(), shape, &first);
  // The file is declined when the plan found no fields, or when its first field is text and names
  // the rows.
  if (plan.text.empty() || plan.text[0]) return nullptr;
  shape.fields = static_cast<std::int64_t>(plan.text.size());
  // For example, plan.text {false, true, false} gives fields 3, field_of_column {0, 2}, cols 2 and
  // one skipped text column.
  for (std::int64_t k = 0; k < shape.fields; ++k) {
    if (!plan.text[static_cast<std::size_t>(k)]) shape.field_of_column.push_back(k);
  }
  shape.cols = static_cast<std::int64_t>(shape.field_of_column.size());
  shape.text_columns_skipped = shape.fields - shape.cols;
  if (shape.cols == 0) throw file_error(path, "holds no column of numbers");
  if (shape.cols > engine::kMaxCount) throw file_error(path, "too many columns");
  shape.has_header = plan.has_header;
  if (shape.has_header) {
    FieldSplitter splitter(first, shape.delimiter);
    Field field;
    for (std::int64_t k = 0; splitter.next(field); ++k) {
      // Header names are kept only for fields that hold numbers. resize then pads with empty names
      // or cuts off surplus ones, so there is exactly one name per column.
      if (k < shape.fields && !plan.text[static_cast<std::size_t>(k)])
        shape.column_names.push_back(unquoted(field));
    }
    shape.column_names.resize(shape.field_of_column.size());
  }
  const std::int64_t skipped = shape.text_columns_skipped;
  std::string note;
  if (skipped > 0)
    note = std::to_string(skipped) + " text column" + (skipped == 1 ? "" : "s") + " skipped";

  auto file =
      std::make_unique<LazyDelimitedFile>(std::move(original), std::move(shape), size, note);
  // The first screen's rows, or all there are.
  constexpr std::int64_t kFirstRows = 256;
  // Returns once more than 256 rows are indexed or the scan has ended, whichever comes first.
  file->index_.wait_for(kFirstRows);
  const std::int64_t rows = file->index_.rows();
  // With no rows, a scan error is reported in preference to the generic message.
  if (rows == 0) {
    if (file->index_.done() && !file->index_.error().empty()) throw FileError(file->index_.error());
    throw file_error(path, file->shape_.has_header ? "holds a header row but no rows of numbers"
                                                   : "holds no numbers");
  }
  // A file of no numbers at all says so now, as a whole read would.
  std::vector<double> values;
  // Parses every row on the first screen now, so bad data there fails the open instead of a later
  // draw.
  for (std::int64_t row = 0; row < std::min(rows, kFirstRows); ++row) {
    if (auto problem = file->source_.read_row(row, 0, file->shape_.cols, values))
      throw file_error(path, *problem);
  }
  engine::Matrix& matrix = file->matrix_;
  matrix.kind = engine::Kind::R8;
  // This is the row count found so far, while load_state goes on reporting the growing count and
  // whether the scan has ended.
  matrix.rows = rows;
  matrix.cols = file->shape_.cols;
  matrix.access = static_cast<engine::BlockSource*>(&file->source_);
  matrix.read_only = options.read_only;
  matrix.title = options.title.empty() ? file_name_of(path) : options.title;
  matrix.column_names = file->shape_.column_names;
  matrix.note = file->source_.load_state()->note;
  return file;
}

}  // namespace sources
