/*
 * Serves one plane of an N-dimensional array as engine blocks through a format's HyperslabArray.
 * read_block selects the hyperslab in start_ and count_, reads it row by row and turns it into
 * column-major order. write_cell closes the reading opening, writes one element and then reopens.
 * A FileStamp taken at each opening makes a read reopen the file when it has changed, and a failed
 * write makes every later edit refuse. The free functions help a format set up such a view: choose
 * the array and plane, size the chunk cache, undo an interrupted edit and build the matrix.
 */
#include "hyperslab_source.hpp"

#include <algorithm>
#include <cstring>

#include "file_name.hpp"

namespace sources {

HyperslabSource::HyperslabSource(std::string path, std::unique_ptr<HyperslabArray> array,
                                 HyperslabWording wording, engine::Matrix matrix, std::size_t rank,
                                 const Plane& plane)
    : path_(std::move(path)),
      array_(std::move(array)),
      wording_(std::move(wording)),
      matrix_(std::move(matrix)),
      rank_(rank),
      stamp_(FileStamp::of(path_)),
      start_(rank, 0),
      count_(rank, 1),
      element_bytes_(engine::element_size(matrix_.kind)) {
  // The engine reaches read_block and write_cell for every block and edit through this pointer.
  matrix_.access = static_cast<engine::BlockSource*>(this);
  // Leading dimensions stay at the plane's indices with a count of 1; select changes only the last
  // one or two.
  for (std::size_t d = 0; d < plane.leading.size(); ++d)
    start_[d] = static_cast<std::size_t>(plane.leading[d]);
}

HyperslabSource::~HyperslabSource() {
  array_->close();
}

engine::SourceResult HyperslabSource::read_block(std::int64_t row, std::int64_t col,
                                                 std::int64_t rows, std::int64_t cols, void* out) {
  // Another program changed the file: it is read afresh.
  if (!array_->is_open() || stamp_.outdated_by(FileStamp::of(path_))) reopen();
  // On failure reopen leaves the array closed and stores the reason in reopen_failure_.
  if (!array_->is_open()) return engine::SourceResult::failure(reopen_failure_);
  select(row, col, rows, cols);
  // One row or one column is the same in either order; a wider block is turned after.
  const bool direct = rows == 1 || cols == 1;
  // Example: a 3 x 4 block of 8-byte elements needs 96 bytes of scratch; the vector is reused
  // across calls.
  if (!direct) scratch_.resize(static_cast<std::size_t>(rows * cols) * element_bytes_);
  void* target = direct ? out : scratch_.data();
  if (const std::optional<std::string> failed = array_->read(start_, count_, target))
    return engine::SourceResult::failure(*failed);
  if (!direct)
    row_major_to_column_major(scratch_.data(), static_cast<std::byte*>(out), rows, cols,
                              element_bytes_);
  return engine::SourceResult::success();
}

engine::SourceResult HyperslabSource::write_cell(std::int64_t row, std::int64_t col,
                                                 const void* value) {
  // Once one write has failed, no later write is tried, whatever the cell.
  if (!write_failure_.empty())
    return engine::SourceResult::failure("The file is read-only now: a write failed (" +
                                         write_failure_ + ")");
  if (matrix_.read_only) return engine::SourceResult::failure(wording_.read_only_refusal);
  select(row, col, 1, 1);
  if (const std::optional<std::string> refused = array_->refuse_edit())
    return engine::SourceResult::failure(*refused);
  // The reading opening steps aside: the HDF5 library allows one opening of a file per
  // process, and a netCDF-4 file is an HDF5 file.
  array_->close();
  const ElementWrite written = array_->write(start_, value);
  // A write that fails without a failed_write reason refuses only this edit.
  if (!written.failed_write.empty()) write_failure_ = written.failed_write;
  // Reopening takes a new stamp after the write, so the write becomes part of the new baseline.
  reopen();
  return written.result;
}

void HyperslabSource::reopen() {
  array_->close();
  // The stamp is taken before opening, so a change made during the opening shows as outdated on
  // the next read.
  stamp_ = FileStamp::of(path_);
  try {
    array_->open();
  } catch (const FileError& e) {
    array_->close();
    // The file's name starts the message; the prompt line names what happened.
    const std::string text = e.what();
    // FileError messages start with "PATH: ", so path_.size() + 2 characters are cut. Example:
    // "/d/a.h5: bad header" with the prefix "HDF5: " gives "HDF5: bad header".
    reopen_failure_ =
        wording_.failure_prefix + text.substr(std::min(text.size(), path_.size() + 2));
  }
}

void HyperslabSource::select(std::int64_t row, std::int64_t col, std::int64_t rows,
                             std::int64_t cols) {
  // A 1-D array has only the row dimension, and cols is not stored.
  if (rank_ == 1) {
    start_[0] = static_cast<std::size_t>(row);
    count_[0] = static_cast<std::size_t>(rows);
  } else {
    // Rows are the next-to-last dimension and columns the last.
    start_[rank_ - 2] = static_cast<std::size_t>(row);
    start_[rank_ - 1] = static_cast<std::size_t>(col);
    count_[rank_ - 2] = static_cast<std::size_t>(rows);
    count_[rank_ - 1] = static_cast<std::size_t>(cols);
  }
}

void row_major_to_column_major(const std::byte* in, std::byte* out, std::int64_t rows,
                               std::int64_t cols, std::size_t element_bytes) {
  const auto size = static_cast<std::int64_t>(element_bytes);
  for (std::int64_t r = 0; r < rows; ++r) {
    for (std::int64_t c = 0; c < cols; ++c) {
      // Element (r, c) is at r*cols+c in the input and at r+c*rows in the output. Example with
      // rows 2, cols 3: (0,1) moves from 1 to 2, and (1,0) from 3 to 1.
      std::memcpy(out + (r + c * rows) * size, in + (r * cols + c) * size, element_bytes);
    }
  }
}

std::size_t screen_chunk_cache_bytes(std::int64_t chunk_rows, std::int64_t chunk_cols,
                                     std::size_t chunk_bytes) {
  constexpr std::int64_t kScreenRows = 128;
  constexpr std::int64_t kScreenCells = 48;
  constexpr std::size_t kLeast = std::size_t{1} << 20;
  constexpr std::size_t kMost = std::size_t{32} << 20;
  // The chunks spanned by 128 rows, rounded up, plus one for a screen that does not start on a
  // chunk boundary; a chunk size below 1 counts as 1. Example: chunks of 100 rows by 10 columns
  // give 3 x 6 = 18 chunks.
  const std::int64_t across_rows =
      (kScreenRows + chunk_rows - 1) / std::max<std::int64_t>(chunk_rows, 1) + 1;
  const std::int64_t across_cols =
      (kScreenCells + chunk_cols - 1) / std::max<std::int64_t>(chunk_cols, 1) + 1;
  const auto chunks = static_cast<std::size_t>(across_rows * across_cols);
  // Comparing with kMost / chunks avoids overflowing chunks * chunk_bytes; such a size gets the
  // ceiling.
  if (chunk_bytes > kMost / chunks) return kMost;
  // Example: 18 chunks of 8000 bytes make 144000 bytes, which is raised to the 1 MiB floor.
  return std::clamp(chunks * chunk_bytes, kLeast, kMost);
}

std::size_t plane_chunk_cache_bytes(const std::vector<std::size_t>& chunk,
                                    std::size_t element_bytes) {
  std::size_t chunk_bytes = element_bytes;
  for (const std::size_t n : chunk) chunk_bytes *= n;
  const std::size_t rank = chunk.size();
  // A 1-D chunk counts as chunk[0] rows of one column.
  const auto rows = static_cast<std::int64_t>(rank == 1 ? chunk[0] : chunk[rank - 2]);
  const auto cols = static_cast<std::int64_t>(rank == 1 ? 1 : chunk.back());
  return screen_chunk_cache_bytes(rows, cols, chunk_bytes);
}

std::string chosen_array(const std::string& path, const std::string& named,
                         const std::function<std::vector<ArrayEntry>()>& list,
                         const ArrayNoun& noun) {
  // A named array skips listing the file.
  if (!named.empty()) return named;
  const std::vector<ArrayEntry> entries = list();
  if (entries.empty()) throw FileError(path + ": no numeric " + noun.singular + " in the file");
  if (entries.size() > 1)
    throw FileError(path + ": " + std::to_string(entries.size()) + " " + noun.plural +
                    "; name one with " + noun.option);
  return entries.front().name;
}

std::optional<std::string> undo_interrupted_edit(
    const std::string& path, bool read_only,
    std::optional<std::string> (*recover)(const std::string& path)) {
  try {
    return recover(path);
  } catch (const FileError&) {
    // A view that may edit does not go on over a file it could not restore, so the error
    // propagates.
    if (!read_only) throw;
    return "an interrupted edit is not undone";
  }
}

Plane chosen_plane(const std::string& path, const std::string& noun, const std::string& name,
                   const std::vector<std::int64_t>& shape, const std::vector<std::int64_t>& at) {
  PlaneOrError plane = make_plane(shape, at);
  if (!plane.plane) throw FileError(path + ": " + noun + " '" + name + "' " + plane.error);
  return *plane.plane;
}

engine::Matrix plane_matrix(const std::string& path, const std::string& name,
                            const FileOptions& options, engine::Kind kind, bool read_only,
                            const Plane& plane, const std::string& note) {
  engine::Matrix matrix;
  matrix.kind = kind;
  matrix.rows = plane.rows;
  matrix.cols = plane.cols;
  matrix.read_only = read_only;
  // An empty options.title gives the file's name, a colon, then the array's name.
  matrix.title = options.title.empty() ? file_name_of(path) + ":" + name : options.title;
  matrix.note = with_note(note, plane_note(plane));
  return matrix;
}

}  // namespace sources
