// One dataset as a block source. The file stays open read-only, so other programs may read
// it (and a single-writer/multiple-reader writer may write it) while it is viewed; each
// accepted Edit opens it for writing only for that edit, as one atomic, journaled write
// (journaled_edit.hpp), and the edit is acknowledged only once it is in the file. After a
// write into the file fails, nothing more is written to it while it is viewed.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "file_stamp.hpp"
#include "hdf5_file.hpp"
#include "hdf5_open.hpp"
#include "journaled_edit.hpp"
#include "rollback_journal.hpp"

namespace sources::hdf5 {

namespace {

using detail::Id;

// A dataset access list whose chunk cache holds the chunks of one screen.
Id screen_sized_access(hid_t dataset) {
  Id access(H5Pcreate(H5P_DATASET_ACCESS), H5Pclose);
  Id creation(H5Dget_create_plist(dataset), H5Pclose);
  if (!access.valid() || !creation.valid() || H5Pget_layout(creation.get()) != H5D_CHUNKED)
    return access;
  const int rank = H5Pget_chunk(creation.get(), 0, nullptr);
  if (rank <= 0) return access;
  std::vector<hsize_t> chunk(static_cast<std::size_t>(rank));
  H5Pget_chunk(creation.get(), rank, chunk.data());
  Id type(H5Dget_type(dataset), H5Tclose);
  std::size_t chunk_bytes = H5Tget_size(type.get());
  for (const hsize_t n : chunk) chunk_bytes *= static_cast<std::size_t>(n);
  const auto rows = static_cast<std::int64_t>(rank == 1 ? chunk[0] : chunk[chunk.size() - 2]);
  const auto cols = static_cast<std::int64_t>(rank == 1 ? 1 : chunk.back());
  // Prime slot count well above the number of chunks that fit, as the library advises.
  H5Pset_chunk_cache(access.get(), 12421, screen_chunk_cache_bytes(rows, cols, chunk_bytes), 0.75);
  return access;
}

// The file, the dataset and its file dataspace, closed in the reverse order.
struct Handles {
  Id file;
  Id dataset;
  Id space;
  void close() {
    space.reset();
    dataset.reset();
    file.reset();
  }
};

class Dataset final : public OpenedFile, public engine::BlockSource {
 public:
  Dataset(std::string path, std::string name, Handles handles, Id access_list,
          engine::Matrix matrix, std::size_t rank, const Plane& plane)
      : path_(std::move(path)),
        name_(std::move(name)),
        handles_(std::move(handles)),
        access_list_(std::move(access_list)),
        matrix_(std::move(matrix)),
        rank_(rank),
        stamp_(FileStamp::of(path_)) {
    matrix_.access = static_cast<engine::BlockSource*>(this);
    start_.assign(rank_, 0);
    count_.assign(rank_, 1);
    for (std::size_t d = 0; d < plane.leading.size(); ++d)
      start_[d] = static_cast<hsize_t>(plane.leading[d]);
    element_bytes_ = engine::element_size(matrix_.kind);
    handles_.space = Id(H5Dget_space(handles_.dataset.get()), H5Sclose);
  }

  ~Dataset() override { handles_.close(); }

  const engine::Matrix& matrix() const override { return matrix_; }

  // Every edit is flushed and closed when it is made.
  std::optional<std::string> flush() override { return std::nullopt; }

  engine::SourceResult read_block(std::int64_t row, std::int64_t col, std::int64_t rows,
                                  std::int64_t cols, void* out) override {
    // Another program changed the file: it is read afresh.
    if (!handles_.dataset.valid() || stamp_.outdated_by(FileStamp::of(path_))) reopen();
    if (!handles_.dataset.valid()) return engine::SourceResult::failure("HDF5: " + reopen_failure_);
    select(handles_.space.get(), row, col, rows, cols);
    const auto count = static_cast<hsize_t>(rows * cols);
    Id memory(H5Screate_simple(1, &count, nullptr), H5Sclose);
    // One row or one column is the same in either order; a wider block is turned after.
    const bool direct = rows == 1 || cols == 1;
    if (!direct) scratch_.resize(static_cast<std::size_t>(count) * element_bytes_);
    void* target = direct ? out : scratch_.data();
    if (H5Dread(handles_.dataset.get(), detail::memory_type(matrix_.kind), memory.get(),
                handles_.space.get(), H5P_DEFAULT, target) < 0)
      return engine::SourceResult::failure("HDF5: " + detail::error_reason());
    if (!direct)
      row_major_to_column_major(scratch_.data(), static_cast<std::byte*>(out), rows, cols,
                                element_bytes_);
    return engine::SourceResult::success();
  }

  engine::SourceResult write_cell(std::int64_t row, std::int64_t col, const void* value) override {
    if (!write_failure_.empty())
      return engine::SourceResult::failure("The file is read-only now: a write failed (" +
                                           write_failure_ + ")");
    if (matrix_.read_only) return engine::SourceResult::failure("HDF5: opened read-only");
    std::vector<hsize_t> position = start_;
    if (rank_ == 1) {
      position[0] = static_cast<hsize_t>(row);
    } else {
      position[rank_ - 2] = static_cast<hsize_t>(row);
      position[rank_ - 1] = static_cast<hsize_t>(col);
    }
    // Refused without letting go of the reading opening: a file of the newest format that
    // another program holds for writing could not be opened again to read it.
    if (locked_by_another_program(path_))
      return engine::SourceResult::failure(
          "HDF5: cannot write: another program has the file open; nothing is stored");
    // The library allows one opening of a file per process: the reading one steps aside.
    handles_.close();
    const EditOutcome outcome =
        write_element_atomically(path_, name_, detail::memory_type(matrix_.kind), position, value);
    if (outcome.write_failed) write_failure_ = outcome.reason;
    reopen();
    return outcome.ok ? engine::SourceResult::success()
                      : engine::SourceResult::failure(outcome.message);
  }

 private:
  void reopen() {
    handles_.close();
    stamp_ = FileStamp::of(path_);
    try {
      handles_.file = detail::open_file(path_, false);
      handles_.dataset =
          detail::open_named_dataset(handles_.file.get(), path_, name_, access_list_.get());
      handles_.space = Id(H5Dget_space(handles_.dataset.get()), H5Sclose);
      if (detail::dataset_shape(handles_.dataset.get()).size() != rank_) {
        handles_.close();
        reopen_failure_ = "the dataset changed its shape";
      }
    } catch (const FileError& e) {
      handles_.close();
      // The file's name starts the message; the prompt line names what happened.
      const std::string text = e.what();
      reopen_failure_ = text.substr(std::min(text.size(), path_.size() + 2));
    }
  }

  void select(hid_t space, std::int64_t row, std::int64_t col, std::int64_t rows,
              std::int64_t cols) {
    if (rank_ == 1) {
      start_[0] = static_cast<hsize_t>(row);
      count_[0] = static_cast<hsize_t>(rows);
    } else {
      start_[rank_ - 2] = static_cast<hsize_t>(row);
      start_[rank_ - 1] = static_cast<hsize_t>(col);
      count_[rank_ - 2] = static_cast<hsize_t>(rows);
      count_[rank_ - 1] = static_cast<hsize_t>(cols);
    }
    H5Sselect_hyperslab(space, H5S_SELECT_SET, start_.data(), nullptr, count_.data(), nullptr);
  }

  std::string path_;
  std::string name_;
  Handles handles_;
  Id access_list_;
  engine::Matrix matrix_;
  std::size_t rank_ = 0;
  FileStamp stamp_;
  std::string reopen_failure_;
  std::string write_failure_;  // the failed write's message; no edit is made after it
  std::vector<hsize_t> start_;
  std::vector<hsize_t> count_;
  std::size_t element_bytes_ = 0;
  std::vector<std::byte> scratch_;  // one screen's block, row by row
};

}  // namespace

std::unique_ptr<OpenedFile> open_dataset(const std::string& path, const FileOptions& options) {
  std::string name = options.dataset;
  if (name.empty()) {
    const std::vector<ArrayEntry> entries = list_datasets(path);
    if (entries.empty()) throw FileError(path + ": no numeric dataset in the file");
    if (entries.size() > 1)
      throw FileError(path + ": " + std::to_string(entries.size()) +
                      " datasets; name one with --dataset");
    name = entries.front().name;
  }
  name = detail::absolute_name(name);
  // An edit that a kill interrupted is undone before anything is read.
  std::optional<std::string> undone;
  try {
    undone = recover_interrupted_edit(path);
  } catch (const FileError&) {
    if (!options.read_only) throw;
    undone = "an interrupted edit is not undone";
  }
  Handles handles;
  handles.file = detail::open_file(path, false);
  Id probe = detail::open_named_dataset(handles.file.get(), path, name, H5P_DEFAULT);
  Id type(H5Dget_type(probe.get()), H5Tclose);
  const detail::TypeInfo described = detail::describe_type(type.get());
  if (!described.numeric)
    throw FileError(path + ": dataset '" + name + "' holds " + described.class_name +
                    " values, not numbers");
  const std::vector<std::int64_t> shape = detail::dataset_shape(probe.get());
  const PlaneOrError plane = make_plane(shape, options.at);
  if (!plane.plane) throw FileError(path + ": dataset '" + name + "' " + plane.error);
  Id access_list = screen_sized_access(probe.get());
  type.reset();
  probe.reset();

  const KindChoice choice = detail::kind_of_type(described);
  const bool editable = !options.read_only && !choice.converted && access(path.c_str(), W_OK) == 0;
  handles.dataset = detail::open_named_dataset(handles.file.get(), path, name, access_list.get());

  engine::Matrix matrix;
  matrix.kind = choice.kind;
  matrix.rows = plane.plane->rows;
  matrix.cols = plane.plane->cols;
  matrix.read_only = !editable;
  matrix.title = options.title.empty()
                     ? std::filesystem::path(path).filename().string() + ":" + name
                     : options.title;
  if (choice.converted) matrix.note = "converted from " + detail::code_of_type(described);
  if (undone) matrix.note += (matrix.note.empty() ? "" : "; ") + *undone;
  matrix.note = with_note(matrix.note, plane_note(*plane.plane));
  return std::make_unique<Dataset>(path, name, std::move(handles), std::move(access_list),
                                   std::move(matrix), shape.size(), *plane.plane);
}

}  // namespace sources::hdf5
