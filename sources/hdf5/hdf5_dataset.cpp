// One dataset as a block source. The file stays open for the session; each accepted Edit
// is written and the file flushed before the viewer is told it succeeded, so a session
// killed at any moment after that leaves the file readable with every acknowledged edit.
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

class Dataset final : public OpenedFile, public engine::BlockSource {
 public:
  Dataset(Id file, Id dataset, engine::Matrix matrix, std::vector<std::int64_t> shape,
          const Plane& plane)
      : file_(std::move(file)), dataset_(std::move(dataset)), matrix_(std::move(matrix)) {
    matrix_.access = static_cast<engine::BlockSource*>(this);
    file_space_ = Id(H5Dget_space(dataset_.get()), H5Sclose);
    rank_ = shape.size();
    start_.assign(rank_, 0);
    count_.assign(rank_, 1);
    for (std::size_t d = 0; d < plane.leading.size(); ++d)
      start_[d] = static_cast<hsize_t>(plane.leading[d]);
    element_bytes_ = kind_bytes(matrix_.kind);
  }

  const engine::Matrix& matrix() const override { return matrix_; }

  std::optional<std::string> flush() override {
    if (H5Fflush(file_.get(), H5F_SCOPE_GLOBAL) < 0) return "HDF5: " + detail::error_reason();
    return std::nullopt;
  }

  engine::SourceResult read_block(std::int64_t row, std::int64_t col, std::int64_t rows,
                                  std::int64_t cols, void* out) override {
    select(row, col, rows, cols);
    const auto count = static_cast<hsize_t>(rows * cols);
    Id memory(H5Screate_simple(1, &count, nullptr), H5Sclose);
    // One row or one column is the same in either order; a wider block is turned after.
    const bool direct = rows == 1 || cols == 1;
    if (!direct) scratch_.resize(static_cast<std::size_t>(count) * element_bytes_);
    void* target = direct ? out : scratch_.data();
    if (H5Dread(dataset_.get(), memory_type(matrix_.kind), memory.get(), file_space_.get(),
                H5P_DEFAULT, target) < 0)
      return engine::SourceResult::failure("HDF5: " + detail::error_reason());
    if (!direct)
      row_major_to_column_major(scratch_.data(), static_cast<std::byte*>(out), rows, cols,
                                element_bytes_);
    return engine::SourceResult::success();
  }

  engine::SourceResult write_cell(std::int64_t row, std::int64_t col, const void* value) override {
    select(row, col, 1, 1);
    const hsize_t one = 1;
    Id memory(H5Screate_simple(1, &one, nullptr), H5Sclose);
    if (H5Dwrite(dataset_.get(), memory_type(matrix_.kind), memory.get(), file_space_.get(),
                 H5P_DEFAULT, value) < 0)
      return engine::SourceResult::failure("HDF5: " + detail::error_reason());
    // Chunks and metadata go to the file now: the edit is acknowledged only once it is there.
    if (H5Fflush(file_.get(), H5F_SCOPE_GLOBAL) < 0)
      return engine::SourceResult::failure("HDF5: written but not flushed: " +
                                           detail::error_reason());
    return engine::SourceResult::success();
  }

 private:
  void select(std::int64_t row, std::int64_t col, std::int64_t rows, std::int64_t cols) {
    if (rank_ == 1) {
      start_[0] = static_cast<hsize_t>(row);
      count_[0] = static_cast<hsize_t>(rows);
    } else {
      start_[rank_ - 2] = static_cast<hsize_t>(row);
      start_[rank_ - 1] = static_cast<hsize_t>(col);
      count_[rank_ - 2] = static_cast<hsize_t>(rows);
      count_[rank_ - 1] = static_cast<hsize_t>(cols);
    }
    H5Sselect_hyperslab(file_space_.get(), H5S_SELECT_SET, start_.data(), nullptr, count_.data(),
                        nullptr);
  }

  Id file_;
  Id dataset_;
  Id file_space_;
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
  const bool writable = !options.read_only && access(path.c_str(), W_OK) == 0;
  Id file = detail::open_file(path, writable);

  Id probe = detail::open_named_dataset(file.get(), path, name, H5P_DEFAULT);
  Id type(H5Dget_type(probe.get()), H5Tclose);
  const detail::TypeInfo described = detail::describe_type(type.get());
  if (!described.numeric)
    throw FileError(path + ": dataset '" + name + "' holds " + described.class_name +
                    " values, not numbers");
  const std::vector<std::int64_t> shape = detail::dataset_shape(probe.get());
  const PlaneOrError plane = make_plane(shape, options.at);
  if (!plane.plane) throw FileError(path + ": dataset '" + name + "' " + plane.error);
  Id access_list = screen_sized_access(probe.get());
  probe.reset();
  Id dataset = detail::open_named_dataset(file.get(), path, name, access_list.get());

  const KindChoice choice = kind_for(described.is_float, described.is_signed, described.bytes);
  engine::Matrix matrix;
  matrix.kind = choice.kind;
  matrix.rows = plane.plane->rows;
  matrix.cols = plane.plane->cols;
  matrix.read_only = !writable || choice.converted;
  matrix.title = options.title.empty()
                     ? std::filesystem::path(path).filename().string() + ":" + name
                     : options.title;
  if (choice.converted)
    matrix.note = "converted from " +
                  type_code(described.is_float, described.is_signed, described.bytes);
  return std::make_unique<Dataset>(std::move(file), std::move(dataset), std::move(matrix), shape,
                                   *plane.plane);
}

}  // namespace sources::hdf5
