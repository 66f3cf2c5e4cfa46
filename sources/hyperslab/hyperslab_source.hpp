// The plane of an N-D array in a library-read file (HDF5, NetCDF) as a block source: the
// visible block is one hyperslab read per redraw, turned into the engine's column-major
// order; an accepted Edit is one element written while the reading opening steps aside.
// The file is read afresh when another program changed it, and after a write into it fails
// nothing more is written while it is viewed. Each format supplies only its library calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "array_plane.hpp"
#include "file_stamp.hpp"
#include "opened_file.hpp"

namespace sources {

// How a written element came out.
struct ElementWrite {
  engine::SourceResult result = engine::SourceResult::success();
  // Why a write into the file failed; the file then takes no more edits. Empty otherwise.
  std::string failed_write;
};

// One array of a file as the format's library reads and writes it. Positions and counts
// have one entry per dimension, slowest-varying first.
class HyperslabArray {
 public:
  virtual ~HyperslabArray() = default;
  // Opens the file and the array for reading (again). Throws FileError ("PATH: why").
  virtual void open() = 0;
  // Lets go of the reading opening.
  virtual void close() = 0;
  virtual bool is_open() const = 0;
  // Reads the elements of the hyperslab, row by row, in the matrix kind's type; the reason
  // on failure.
  virtual std::optional<std::string> read(const std::vector<std::size_t>& start,
                                          const std::vector<std::size_t>& count, void* out) = 0;
  // Why an edit cannot be made now, asked while the reading opening is still held.
  virtual std::optional<std::string> refuse_edit() { return std::nullopt; }
  // Writes one element, in the matrix kind's type, with the reading opening closed.
  virtual ElementWrite write(const std::vector<std::size_t>& position, const void* value) = 0;
};

// What a format's messages start with, and how it refuses an edit of a read-only view.
struct HyperslabWording {
  std::string failure_prefix;     // "HDF5: ", put before why a reopening failed
  std::string read_only_refusal;  // an edit of a view that is read-only
};

class HyperslabSource final : public OpenedFile, public engine::BlockSource {
 public:
  // The array (open) of shape rank, viewed at plane as matrix, in the file at path.
  HyperslabSource(std::string path, std::unique_ptr<HyperslabArray> array, HyperslabWording wording,
                  engine::Matrix matrix, std::size_t rank, const Plane& plane);
  ~HyperslabSource() override;

  const engine::Matrix& matrix() const override { return matrix_; }
  // Every edit is in the file when it is acknowledged.
  std::optional<std::string> flush() override { return std::nullopt; }

  engine::SourceResult read_block(std::int64_t row, std::int64_t col, std::int64_t rows,
                                  std::int64_t cols, void* out) override;
  engine::SourceResult write_cell(std::int64_t row, std::int64_t col, const void* value) override;

 private:
  void reopen();
  // The hyperslab of the plane's block at (row, col), rows x cols, in start_ and count_.
  void select(std::int64_t row, std::int64_t col, std::int64_t rows, std::int64_t cols);

  std::string path_;
  std::unique_ptr<HyperslabArray> array_;
  HyperslabWording wording_;
  engine::Matrix matrix_;
  std::size_t rank_ = 0;
  FileStamp stamp_;
  std::string reopen_failure_;
  std::string write_failure_;  // the failed write's message; no edit is made after it
  std::vector<std::size_t> start_;
  std::vector<std::size_t> count_;
  std::size_t element_bytes_ = 0;
  std::vector<std::byte> scratch_;  // one screen's block, row by row
};

// Turns a rows x cols block stored row by row into the engine's column-major order.
void row_major_to_column_major(const std::byte* in, std::byte* out, std::int64_t rows,
                               std::int64_t cols, std::size_t element_bytes);

// Bytes of chunk cache that hold every chunk one screen (up to 128 rows and 48 cells) can
// touch, between 1 MiB and 32 MiB: enough that paging inside the chunks of a screen never
// decompresses a chunk twice, and memory that follows the screen, not the dataset.
std::size_t screen_chunk_cache_bytes(std::int64_t chunk_rows, std::int64_t chunk_cols,
                                     std::size_t chunk_bytes);
// The same for an array chunked as chunk (one entry per dimension) with elements of
// element_bytes: the plane's rows and columns are the last two dimensions, or the one.
std::size_t plane_chunk_cache_bytes(const std::vector<std::size_t>& chunk,
                                    std::size_t element_bytes);

// What a format calls its arrays and the option that names one.
struct ArrayNoun {
  std::string singular;  // "dataset"
  std::string plural;    // "datasets"
  std::string option;    // "--dataset"
};

// The array an opening views: the one options name, or else the file's only one (list is
// called only then). Throws FileError when the file holds none or several ("3 datasets;
// name one with --dataset").
std::string chosen_array(const std::string& path, const std::string& named,
                         const std::function<std::vector<ArrayEntry>()>& list,
                         const ArrayNoun& noun);

// Undoes an edit that a kill interrupted (recover), before anything is read: the note that
// says what was done. A view that may not edit goes on without undoing it.
std::optional<std::string> undo_interrupted_edit(
    const std::string& path, bool read_only,
    std::optional<std::string> (*recover)(const std::string& path));

// The plane of an array of that shape that options.at picks. Throws FileError naming the
// array ("PATH: dataset '/m' is empty (shape 0 x 4)").
Plane chosen_plane(const std::string& path, const std::string& noun, const std::string& name,
                   const std::vector<std::int64_t>& shape, const std::vector<std::int64_t>& at);

// The matrix of the plane of array name: its size, kind, title (the file's name and the
// array's, or options.title) and note (note, then the plane's), without a block source.
engine::Matrix plane_matrix(const std::string& path, const std::string& name,
                            const FileOptions& options, engine::Kind kind, bool read_only,
                            const Plane& plane, const std::string& note);

}  // namespace sources
