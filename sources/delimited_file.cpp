/*
 * Opens delimited files by reading them whole into a DelimitedTable, whose values the matrix reads
 * and edits in place. Edited cells are recorded in a set. A save formats each edited value as text
 * and calls write_delimited_edits, which finds each edited field's bytes by rereading the file's
 * lines and then streams the file with those bytes replaced.
 */
#include "delimited_file.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <vector>

#include "file_error.hpp"
#include "file_name.hpp"
#include "kind_values.hpp"
#include "mapped_file.hpp"
#include "number_text.hpp"
#include "text_lines.hpp"

namespace sources {

namespace {

class DelimitedSource : public engine::BlockSource {
 public:
  explicit DelimitedSource(DelimitedTable& table) : table_(table) {}
  engine::SourceResult read_block(std::int64_t row, std::int64_t col, std::int64_t rows,
                                  std::int64_t cols, void* out) override {
    auto* cells = static_cast<double*>(out);
    for (std::int64_t c = 0; c < cols; ++c) {
      for (std::int64_t r = 0; r < rows; ++r) {
        // The table stores values row by row, while the block is filled column by column.
        cells[r + c * rows] =
            table_.values[static_cast<std::uint64_t>((row + r) * table_.cols + col + c)];
      }
    }
    return engine::SourceResult::success();
  }
  engine::SourceResult write_cell(std::int64_t row, std::int64_t col, const void* value) override {
    // The value is written into the table itself, and the set only records which cells a save must
    // rewrite.
    table_.values[static_cast<std::uint64_t>(row * table_.cols + col)] =
        load_element(engine::Kind::R8, value);
    edited_.insert({row, col});
    return engine::SourceResult::success();
  }
  const std::set<std::pair<std::int64_t, std::int64_t>>& edited() const { return edited_; }
  void mark_saved() { edited_.clear(); }

 private:
  DelimitedTable& table_;
  std::set<std::pair<std::int64_t, std::int64_t>> edited_;
};

class DelimitedFile : public OpenedFile {
 public:
  DelimitedFile(std::string path, DelimitedTable table)
      : path_(std::move(path)), table_(std::move(table)), source_(table_) {}
  const engine::Matrix& matrix() const override { return matrix_; }
  bool has_unsaved_edits() const override { return !source_.edited().empty(); }
  std::optional<std::string> save() override {
    if (source_.edited().empty()) return std::nullopt;
    // The map is ordered by row and then column, which is the order write_delimited_edits expects
    // for its single pass through the file.
    std::map<std::pair<std::int64_t, std::int64_t>, std::string> texts;
    for (const auto& cell : source_.edited()) {
      texts[cell] = number_text(
          table_.values[static_cast<std::uint64_t>(cell.first * table_.cols + cell.second)]);
    }
    auto error = save_atomically(
        path_, [&](SaveWriter& out) { return write_delimited_edits(out, path_, table_, texts); });
    if (!error) source_.mark_saved();
    return error;
  }

  std::string path_;
  DelimitedTable table_;
  DelimitedSource source_;
  engine::Matrix matrix_;
};

// Copies bytes [from, to) of the file to out.
std::optional<std::string> copy_range(SaveWriter& out, const std::string& path, int fd,
                                      std::uint64_t from, std::uint64_t to) {
  // Copies through a 1 MiB buffer, so memory stays fixed whatever the length of the range.
  std::vector<char> buffer(std::size_t{1} << 20);
  while (from < to) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), to - from));
    const ssize_t got = pread(fd, buffer.data(), want, static_cast<off_t>(from));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return "cannot read " + path + ": " + std::strerror(errno);
    // A read that returns zero bytes inside the range means the file is now shorter than when it
    // was measured.
    if (got == 0) return path + " became shorter while it was open";
    out.write(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    from += static_cast<std::uint64_t>(got);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> write_delimited_edits(
    SaveWriter& out, const std::string& path, const DelimitedTable& table,
    const std::map<std::pair<std::int64_t, std::int64_t>, std::string>& texts) {
  // Find each edited cell's bytes in the file, reading its lines as the reader did.
  struct Span {
    std::uint64_t offset;
    std::uint64_t length;
    const std::string* text;
  };
  std::vector<Span> spans;
  // First pass: collects the spans in file order, so the second pass can copy everything between
  // them in one forward sweep.
  try {
    TextLines lines(path);
    std::string_view line;
    bool header_pending = table.has_header;
    std::int64_t row = -1;
    auto next_edit = texts.begin();
    // Stops reading lines as soon as the last edit has been located.
    while (next_edit != texts.end() && lines.next(line)) {
      if (is_blank_line(line)) continue;
      if (header_pending) {
        header_pending = false;
        continue;
      }
      ++row;
      // Only rows that hold an edit are split into fields.
      if (next_edit->first.first != row) continue;
      FieldSplitter splitter(line, table.delimiter);
      Field field;
      // Fields are walked by position, and the walk stops once the row's last edit has been
      // matched.
      for (std::int64_t col = 0;
           splitter.next(field) && next_edit != texts.end() && next_edit->first.first == row;
           ++col) {
        if (next_edit->first.second != col) continue;
        spans.push_back({lines.line_offset() + field.start, field.text.size(), &next_edit->second});
        ++next_edit;
      }
      // An edit left over in this row means the line has fewer fields than it had when it was
      // read.
      if (next_edit != texts.end() && next_edit->first.first == row) {
        return path + " changed while it was open: line " + std::to_string(lines.line_number()) +
               " has fewer fields";
      }
    }
    // Lines ran out before every edit was found, so the file has fewer rows than were read.
    if (next_edit != texts.end()) return path + " changed while it was open: it has fewer rows";
  } catch (const FileError& error) {
    return std::string(error.what());
  }

  FileDescriptor fd;
  std::uint64_t size = 0;
  try {
    // Second pass: the file is opened again, and its current size bounds the final copy.
    fd = open_descriptor(path, false);
    size = regular_file_size(path, fd.get());
  } catch (const FileError& error) {
    return std::string(error.what());
  }
  std::uint64_t at = 0;
  for (const Span& span : spans) {
    if (auto error = copy_range(out, path, fd.get(), at, span.offset)) return error;
    out.write(*span.text);
    // Each span's original bytes are skipped, and the copy resumes just after them.
    at = span.offset + span.length;
  }
  return copy_range(out, path, fd.get(), at, size);
}

std::unique_ptr<OpenedFile> open_delimited(const std::string& path, const FileOptions& options,
                                           const LoadProgress& progress) {
  // The whole file is parsed before the matrix is set up, reporting progress as it goes.
  auto file = std::make_unique<DelimitedFile>(path, read_delimited(path, progress));
  engine::Matrix& matrix = file->matrix_;
  matrix.kind = engine::Kind::R8;
  matrix.rows = file->table_.rows;
  matrix.cols = file->table_.cols;
  matrix.access = static_cast<engine::BlockSource*>(&file->source_);
  matrix.read_only = options.read_only;
  matrix.title = options.title.empty() ? file_name_of(path) : options.title;
  matrix.column_names = file->table_.column_names;
  return file;
}

}  // namespace sources
