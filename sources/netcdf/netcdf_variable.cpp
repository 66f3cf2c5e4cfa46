// One variable as a block source. The file stays open read-only, so other programs may read
// and write it while it is viewed; each accepted Edit opens it for writing only for that
// edit and is acknowledged once it is in the file. A netCDF-4 file is an HDF5 file, and its
// edits are the HDF5 reader's atomic, journaled ones. After a write fails, nothing more is
// written to the file while it is viewed.
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "file_stamp.hpp"
#include "hdf5_library.hpp"
#include "journaled_edit.hpp"
#include "netcdf_file.hpp"
#include "netcdf_library.hpp"
#include "rollback_journal.hpp"

namespace sources::netcdf {

namespace {

// Chunked netCDF-4 variables get a cache that holds the chunks of one screen.
void size_chunk_cache(int group, int varid, std::size_t rank, std::size_t element_bytes) {
  int storage = 0;
  std::vector<std::size_t> chunk(rank);
  if (nc_inq_var_chunking(group, varid, &storage, chunk.data()) != NC_NOERR ||
      storage != NC_CHUNKED)
    return;
  std::size_t chunk_bytes = element_bytes;
  for (const std::size_t n : chunk) chunk_bytes *= n;
  const auto rows = static_cast<std::int64_t>(rank == 1 ? chunk[0] : chunk[rank - 2]);
  const auto cols = static_cast<std::int64_t>(rank == 1 ? 1 : chunk.back());
  nc_set_var_chunk_cache(group, varid, screen_chunk_cache_bytes(rows, cols, chunk_bytes), 12421,
                         0.75f);
}

// The variable's type, NC_NAT when it cannot be asked.
nc_type type_of(const detail::Variable& variable) {
  nc_type type = NC_NAT;
  if (nc_inq_vartype(variable.group, variable.id, &type) != NC_NOERR) return NC_NAT;
  return type;
}

class VariableSource final : public OpenedFile, public engine::BlockSource {
 public:
  VariableSource(std::string path, std::string name, detail::File file, engine::Matrix matrix,
                 std::size_t rank, const Plane& plane)
      : path_(std::move(path)),
        name_(std::move(name)),
        file_(std::make_unique<detail::File>(std::move(file))),
        matrix_(std::move(matrix)),
        rank_(rank),
        stamp_(FileStamp::of(path_)) {
    matrix_.access = static_cast<engine::BlockSource*>(this);
    variable_ = detail::find_variable(file_->id(), path_, name_);
    type_ = type_of(variable_);
    int format = 0;
    nc_inq_format(file_->id(), &format);
    if (format == NC_FORMAT_NETCDF4 || format == NC_FORMAT_NETCDF4_CLASSIC)
      hdf5_dataset_ =
          hdf5::dataset_of_netcdf_variable(path_, detail::full_name(variable_.group, variable_.id));
    start_.assign(rank_, 0);
    count_.assign(rank_, 1);
    for (std::size_t d = 0; d < plane.leading.size(); ++d)
      start_[d] = static_cast<std::size_t>(plane.leading[d]);
    element_bytes_ = engine::element_size(matrix_.kind);
    size_cache();
  }

  const engine::Matrix& matrix() const override { return matrix_; }

  // Every edit is synced and closed when it is made.
  std::optional<std::string> flush() override { return std::nullopt; }

  engine::SourceResult read_block(std::int64_t row, std::int64_t col, std::int64_t rows,
                                  std::int64_t cols, void* out) override {
    // Another program changed the file: it is read afresh.
    if (file_ == nullptr || stamp_.outdated_by(FileStamp::of(path_))) reopen();
    if (file_ == nullptr) return engine::SourceResult::failure(reopen_failure_);
    select(row, col, rows, cols);
    // One row or one column is the same in either order; a wider block is turned after.
    const bool direct = rows == 1 || cols == 1;
    if (!direct) scratch_.resize(static_cast<std::size_t>(rows * cols) * element_bytes_);
    void* target = direct ? out : scratch_.data();
    // Every numeric type is its own kind: the values come in the variable's own type, in
    // native byte order.
    const int result =
        nc_get_vara(variable_.group, variable_.id, start_.data(), count_.data(), target);
    if (result != NC_NOERR) return engine::SourceResult::failure(nc_strerror(result));
    if (!direct)
      row_major_to_column_major(scratch_.data(), static_cast<std::byte*>(out), rows, cols,
                                element_bytes_);
    return engine::SourceResult::success();
  }

  engine::SourceResult write_cell(std::int64_t row, std::int64_t col, const void* value) override {
    if (!write_failure_.empty())
      return engine::SourceResult::failure("The file is read-only now: a write failed (" +
                                           write_failure_ + ")");
    if (matrix_.read_only) return engine::SourceResult::failure(nc_strerror(NC_EPERM));
    select(row, col, 1, 1);
    // The reading opening steps aside: one opening of an HDF5 file per process.
    file_.reset();
    engine::SourceResult result = hdf5_dataset_.empty() ? write_classic(value) : write_hdf5(value);
    reopen();
    return result;
  }

 private:
  engine::SourceResult write_hdf5(const void* value) {
    const std::vector<hsize_t> position(start_.begin(), start_.end());
    const hdf5::EditOutcome outcome = hdf5::write_element_atomically(
        path_, hdf5_dataset_, hdf5::detail::memory_type(matrix_.kind), position, value);
    if (outcome.write_failed) write_failure_ = outcome.reason;
    return outcome.ok ? engine::SourceResult::success()
                      : engine::SourceResult::failure(outcome.message);
  }

  // A classic file is written in place: an element never moves.
  engine::SourceResult write_classic(const void* value) {
    int ncid = -1;
    int result = nc_open(path_.c_str(), NC_WRITE, &ncid);
    if (result != NC_NOERR)
      return engine::SourceResult::failure(std::string("NetCDF: cannot write: ") +
                                           nc_strerror(result) + "; nothing is stored");
    detail::Variable variable;
    try {
      variable = detail::find_variable(ncid, path_, name_);
    } catch (const FileError&) {
      nc_close(ncid);
      return engine::SourceResult::failure("NetCDF: the variable is gone; nothing is stored");
    }
    // The file's own type, or none: the element bytes are of no other.
    result = type_of(variable) == type_
                 ? nc_put_var1(variable.group, variable.id, start_.data(), value)
                 : NC_EBADTYPE;
    // The edit is acknowledged only once it is in the file.
    const int closed = nc_close(ncid);
    if (result == NC_NOERR) result = closed;
    if (result == NC_NOERR) return engine::SourceResult::success();
    write_failure_ = nc_strerror(result);
    return engine::SourceResult::failure(std::string("NetCDF: ") + nc_strerror(result) +
                                         "; the file is read-only now");
  }

  void reopen() {
    file_.reset();
    stamp_ = FileStamp::of(path_);
    try {
      auto file = std::make_unique<detail::File>(detail::open_file(path_, false));
      variable_ = detail::find_variable(file->id(), path_, name_);
      if (detail::variable_shape(variable_.group, variable_.id).size() != rank_)
        throw FileError(path_ + ": the variable changed its shape");
      // Blocks are read in the variable's own type, which must still be the kind's.
      if (type_of(variable_) != type_) throw FileError(path_ + ": the variable changed its type");
      file_ = std::move(file);
      size_cache();
    } catch (const FileError& e) {
      const std::string text = e.what();
      reopen_failure_ = "NetCDF: " + text.substr(std::min(text.size(), path_.size() + 2));
    }
  }

  void size_cache() { size_chunk_cache(variable_.group, variable_.id, rank_, element_bytes_); }

  void select(std::int64_t row, std::int64_t col, std::int64_t rows, std::int64_t cols) {
    if (rank_ == 1) {
      start_[0] = static_cast<std::size_t>(row);
      count_[0] = static_cast<std::size_t>(rows);
    } else {
      start_[rank_ - 2] = static_cast<std::size_t>(row);
      start_[rank_ - 1] = static_cast<std::size_t>(col);
      count_[rank_ - 2] = static_cast<std::size_t>(rows);
      count_[rank_ - 1] = static_cast<std::size_t>(cols);
    }
  }

  std::string path_;
  std::string name_;
  std::unique_ptr<detail::File> file_;
  detail::Variable variable_;
  nc_type type_ = NC_NAT;     // the variable's type when opened, that of every element
  std::string hdf5_dataset_;  // netCDF-4: the dataset edits write; empty for classic files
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

// "raw: _FillValue, scale_factor" for the attributes that change what a value means.
std::string raw_attributes_note(int group, int varid) {
  std::string names;
  for (const char* attribute : {"_FillValue", "missing_value", "scale_factor", "add_offset"}) {
    int id = 0;
    if (nc_inq_attid(group, varid, attribute, &id) != NC_NOERR) continue;
    names += names.empty() ? "raw: " : ", ";
    names += attribute;
  }
  return names;
}

}  // namespace

std::unique_ptr<OpenedFile> open_variable(const std::string& path, const FileOptions& options) {
  std::string name = options.dataset;
  if (name.empty()) {
    const std::vector<ArrayEntry> entries = list_variables(path);
    if (entries.empty()) throw FileError(path + ": no numeric variable in the file");
    if (entries.size() > 1)
      throw FileError(path + ": " + std::to_string(entries.size()) +
                      " variables; name one with --var");
    name = entries.front().name;
  }
  const bool writable = !options.read_only && access(path.c_str(), W_OK) == 0;
  // An edit of a netCDF-4 file that a kill interrupted is undone before anything is read.
  std::optional<std::string> undone;
  try {
    undone = hdf5::recover_interrupted_edit(path);
  } catch (const FileError&) {
    if (!options.read_only) throw;
    undone = "an interrupted edit is not undone";
  }
  detail::File file = detail::open_file(path, false);
  const detail::Variable variable = detail::find_variable(file.id(), path, name);
  nc_type type = NC_NAT;
  nc_inq_vartype(variable.group, variable.id, &type);
  const detail::TypeInfo described = detail::describe_type(variable.group, type);
  if (!described.numeric)
    throw FileError(path + ": variable '" + name + "' holds " + described.class_name +
                    " values, not numbers");
  const std::vector<std::int64_t> shape = detail::variable_shape(variable.group, variable.id);
  const PlaneOrError plane = make_plane(shape, options.at);
  if (!plane.plane) throw FileError(path + ": variable '" + name + "' " + plane.error);

  // Every NetCDF number type is a kind of the engine's: nothing is converted.
  const KindChoice choice = kind_for(described.is_float, described.is_signed, described.bytes);
  if (choice.converted)
    throw FileError(path + ": variable '" + name + "' holds numbers of an unknown type");
  engine::Matrix matrix;
  matrix.kind = choice.kind;
  matrix.rows = plane.plane->rows;
  matrix.cols = plane.plane->cols;
  matrix.read_only = !writable;
  matrix.title = options.title.empty()
                     ? std::filesystem::path(path).filename().string() + ":" + name
                     : options.title;
  std::string note = raw_attributes_note(variable.group, variable.id);
  if (undone) note += (note.empty() ? "" : "; ") + *undone;
  matrix.note = with_note(note, plane_note(*plane.plane));
  return std::make_unique<VariableSource>(path, name, std::move(file), std::move(matrix),
                                          shape.size(), *plane.plane);
}

}  // namespace sources::netcdf
