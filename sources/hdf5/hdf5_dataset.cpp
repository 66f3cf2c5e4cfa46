// One dataset as a block source. An edit is acknowledged only once it is in the file:
// - files of the older formats stay open read-write; each edit is written and the file
//   flushed (chunks and metadata) before the viewer hears of it, so a session killed at any
//   moment leaves a readable file with every acknowledged edit;
// - files of the newest format (superblock 3) carry a mark "open for writing" while any
//   process has them open read-write, and a killed session would leave that mark behind, so
//   that no library opens the file afterwards. These are viewed read-only, and each edit
//   opens the file read-write, writes the element and closes it again: the mark stands only
//   for the milliseconds of one edit.
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "hdf5_file.hpp"
#include "hdf5_open.hpp"

namespace sources::hdf5 {

namespace {

using detail::Id;

hid_t memory_type(engine::Kind kind) {
  switch (kind) {
    case engine::Kind::R4:
      return H5T_NATIVE_FLOAT;
    case engine::Kind::R8:
      return H5T_NATIVE_DOUBLE;
    case engine::Kind::I2:
      return H5T_NATIVE_SHORT;
    case engine::Kind::I4:
      return H5T_NATIVE_INT;
  }
  return H5T_NATIVE_DOUBLE;
}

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

bool newest_format(hid_t file) {
  H5F_info2_t info{};
  return H5Fget_info2(file, &info) >= 0 && info.super.version >= 3;
}

class Dataset final : public OpenedFile, public engine::BlockSource {
 public:
  Dataset(std::string path, std::string name, Handles handles, Id access_list, bool reopen_per_edit,
          engine::Matrix matrix, std::size_t rank, const Plane& plane)
      : path_(std::move(path)),
        name_(std::move(name)),
        handles_(std::move(handles)),
        access_list_(std::move(access_list)),
        reopen_per_edit_(reopen_per_edit),
        matrix_(std::move(matrix)),
        rank_(rank) {
    matrix_.access = static_cast<engine::BlockSource*>(this);
    start_.assign(rank_, 0);
    count_.assign(rank_, 1);
    for (std::size_t d = 0; d < plane.leading.size(); ++d)
      start_[d] = static_cast<hsize_t>(plane.leading[d]);
    element_bytes_ = kind_bytes(matrix_.kind);
    handles_.space = Id(H5Dget_space(handles_.dataset.get()), H5Sclose);
  }

  ~Dataset() override { handles_.close(); }

  const engine::Matrix& matrix() const override { return matrix_; }

  std::optional<std::string> flush() override {
    if (!handles_.file.valid() || reopen_per_edit_) return std::nullopt;
    if (H5Fflush(handles_.file.get(), H5F_SCOPE_GLOBAL) < 0)
      return "HDF5: " + detail::error_reason();
    return std::nullopt;
  }

  engine::SourceResult read_block(std::int64_t row, std::int64_t col, std::int64_t rows,
                                  std::int64_t cols, void* out) override {
    if (!handles_.dataset.valid())
      return engine::SourceResult::failure("HDF5: the file could not be opened again");
    select(handles_.space.get(), row, col, rows, cols);
    const auto count = static_cast<hsize_t>(rows * cols);
    Id memory(H5Screate_simple(1, &count, nullptr), H5Sclose);
    // One row or one column is the same in either order; a wider block is turned after.
    const bool direct = rows == 1 || cols == 1;
    if (!direct) scratch_.resize(static_cast<std::size_t>(count) * element_bytes_);
    void* target = direct ? out : scratch_.data();
    if (H5Dread(handles_.dataset.get(), memory_type(matrix_.kind), memory.get(),
                handles_.space.get(), H5P_DEFAULT, target) < 0)
      return engine::SourceResult::failure("HDF5: " + detail::error_reason());
    if (!direct)
      row_major_to_column_major(scratch_.data(), static_cast<std::byte*>(out), rows, cols,
                                element_bytes_);
    return engine::SourceResult::success();
  }

  engine::SourceResult write_cell(std::int64_t row, std::int64_t col, const void* value) override {
    if (!reopen_per_edit_) return write_and_flush(handles_, row, col, value);
    handles_.close();
    engine::SourceResult result =
        engine::SourceResult::failure("HDF5: cannot open the file for writing");
    if (reopen(true)) {
      result = write_and_flush(handles_, row, col, value);
      handles_.space.reset();
      handles_.dataset.reset();
      // Closing clears the file's mark; a close that fails leaves the edit unconfirmed.
      if (H5Fclose(handles_.file.get()) < 0 && result.ok)
        result = engine::SourceResult::failure("HDF5: " + detail::error_reason());
      handles_.file = Id();
    } else {
      result = engine::SourceResult::failure("HDF5: " + detail::error_reason());
    }
    reopen(false);
    return result;
  }

 private:
  bool reopen(bool for_writing) {
    handles_.file = Id(H5Fopen(path_.c_str(), for_writing ? H5F_ACC_RDWR : H5F_ACC_RDONLY,
                               detail::file_access().get()),
                       H5Fclose);
    if (!handles_.file.valid()) return false;
    handles_.dataset =
        Id(H5Dopen2(handles_.file.get(), name_.c_str(), access_list_.get()), H5Dclose);
    if (!handles_.dataset.valid()) return false;
    handles_.space = Id(H5Dget_space(handles_.dataset.get()), H5Sclose);
    return handles_.space.valid();
  }

  engine::SourceResult write_and_flush(Handles& handles, std::int64_t row, std::int64_t col,
                                       const void* value) {
    select(handles.space.get(), row, col, 1, 1);
    const hsize_t one = 1;
    Id memory(H5Screate_simple(1, &one, nullptr), H5Sclose);
    if (H5Dwrite(handles.dataset.get(), memory_type(matrix_.kind), memory.get(),
                 handles.space.get(), H5P_DEFAULT, value) < 0)
      return engine::SourceResult::failure("HDF5: " + detail::error_reason());
    if (H5Fflush(handles.file.get(), H5F_SCOPE_GLOBAL) < 0)
      return engine::SourceResult::failure("HDF5: written but not flushed: " +
                                           detail::error_reason());
    return engine::SourceResult::success();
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
  bool reopen_per_edit_ = false;
  engine::Matrix matrix_;
  std::size_t rank_ = 0;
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
  // Read-only first: the format and the type decide how the file is opened for edits.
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
  // Nothing of the read-only opening may stay open when the file is opened read-write.
  type.reset();
  probe.reset();

  const KindChoice choice = kind_for(described.is_float, described.is_signed, described.bytes);
  const bool editable = !options.read_only && !choice.converted && access(path.c_str(), W_OK) == 0;
  const bool reopen_per_edit = editable && newest_format(handles.file.get());
  if (editable && !reopen_per_edit) {
    handles.file.reset();
    handles.file = detail::open_file(path, true);
  }
  handles.dataset = detail::open_named_dataset(handles.file.get(), path, name, access_list.get());

  engine::Matrix matrix;
  matrix.kind = choice.kind;
  matrix.rows = plane.plane->rows;
  matrix.cols = plane.plane->cols;
  matrix.read_only = !editable;
  matrix.title = options.title.empty()
                     ? std::filesystem::path(path).filename().string() + ":" + name
                     : options.title;
  if (choice.converted)
    matrix.note =
        "converted from " + type_code(described.is_float, described.is_signed, described.bytes);
  matrix.note = with_note(matrix.note, plane_note(*plane.plane));
  return std::make_unique<Dataset>(path, name, std::move(handles), std::move(access_list),
                                   reopen_per_edit, std::move(matrix), shape.size(), *plane.plane);
}

}  // namespace sources::hdf5
