// One variable as a block source (hyperslab_source.hpp). The file stays open read-only, so other
// programs may read and write it while it is viewed; each accepted Edit opens it for writing only
// for that edit and is acknowledged once it is in the file. A netCDF-4 file is an HDF5 file, and
// its edits are the HDF5 reader's atomic, journaled ones. After a write fails, nothing more is
// written to the file while it is viewed.
#include <unistd.h>

#include <memory>

#include "hdf5_library.hpp"
#include "hyperslab_source.hpp"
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
  nc_set_var_chunk_cache(group, varid, plane_chunk_cache_bytes(chunk, element_bytes), 12421, 0.75f);
}

// The variable's type, NC_NAT when it cannot be asked.
nc_type type_of(const detail::Variable& variable) {
  nc_type type = NC_NAT;
  if (nc_inq_vartype(variable.group, variable.id, &type) != NC_NOERR) return NC_NAT;
  return type;
}

class VariableArray final : public HyperslabArray {
 public:
  VariableArray(std::string path, std::string name, detail::File file, engine::Kind kind,
                std::size_t rank)
      : path_(std::move(path)),
        name_(std::move(name)),
        file_(std::make_unique<detail::File>(std::move(file))),
        kind_(kind),
        rank_(rank) {
    variable_ = detail::find_variable(file_->id(), path_, name_);
    type_ = type_of(variable_);
    int format = 0;
    nc_inq_format(file_->id(), &format);
    if (format == NC_FORMAT_NETCDF4 || format == NC_FORMAT_NETCDF4_CLASSIC)
      hdf5_dataset_ =
          hdf5::dataset_of_netcdf_variable(path_, detail::full_name(variable_.group, variable_.id));
    size_cache();
  }

  void open() override {
    auto file = std::make_unique<detail::File>(detail::open_file(path_, false));
    variable_ = detail::find_variable(file->id(), path_, name_);
    if (detail::variable_shape(variable_.group, variable_.id).size() != rank_)
      throw FileError(path_ + ": the variable changed its shape");
    // Blocks are read in the variable's own type, which must still be the kind's.
    if (type_of(variable_) != type_) throw FileError(path_ + ": the variable changed its type");
    file_ = std::move(file);
    size_cache();
  }

  void close() override { file_.reset(); }

  bool is_open() const override { return file_ != nullptr; }

  std::optional<std::string> read(const std::vector<std::size_t>& start,
                                  const std::vector<std::size_t>& count, void* out) override {
    // Every numeric type is its own kind: the values come in the variable's own type, in
    // native byte order.
    const int result = nc_get_vara(variable_.group, variable_.id, start.data(), count.data(), out);
    if (result != NC_NOERR) return nc_strerror(result);
    return std::nullopt;
  }

  ElementWrite write(const std::vector<std::size_t>& position, const void* value) override {
    return hdf5_dataset_.empty() ? write_classic(position, value) : write_hdf5(position, value);
  }

 private:
  ElementWrite write_hdf5(const std::vector<std::size_t>& position, const void* value) {
    const hdf5::EditOutcome outcome = hdf5::write_element_atomically(
        path_, hdf5_dataset_, hdf5::detail::memory_type(kind_),
        std::vector<hsize_t>(position.begin(), position.end()), value);
    return {outcome.ok ? engine::SourceResult::success()
                       : engine::SourceResult::failure(outcome.message),
            outcome.write_failed ? outcome.reason : std::string()};
  }

  // A classic file is written in place: an element never moves.
  ElementWrite write_classic(const std::vector<std::size_t>& position, const void* value) {
    int ncid = -1;
    int result = nc_open(path_.c_str(), NC_WRITE, &ncid);
    if (result != NC_NOERR)
      return {engine::SourceResult::failure(std::string("NetCDF: cannot write: ") +
                                            nc_strerror(result) + "; nothing is stored"),
              {}};
    detail::Variable variable;
    try {
      variable = detail::find_variable(ncid, path_, name_);
    } catch (const FileError&) {
      nc_close(ncid);
      return {engine::SourceResult::failure("NetCDF: the variable is gone; nothing is stored"), {}};
    }
    // The file's own type, or none: the element bytes are of no other.
    result = type_of(variable) == type_
                 ? nc_put_var1(variable.group, variable.id, position.data(), value)
                 : NC_EBADTYPE;
    // The edit is acknowledged only once it is in the file.
    const int closed = nc_close(ncid);
    if (result == NC_NOERR) result = closed;
    if (result == NC_NOERR) return {};
    return {engine::SourceResult::failure(std::string("NetCDF: ") + nc_strerror(result) +
                                          "; the file is read-only now"),
            nc_strerror(result)};
  }

  void size_cache() {
    size_chunk_cache(variable_.group, variable_.id, rank_, engine::element_size(kind_));
  }

  std::string path_;
  std::string name_;
  std::unique_ptr<detail::File> file_;
  detail::Variable variable_;
  nc_type type_ = NC_NAT;     // the variable's type when opened, that of every element
  std::string hdf5_dataset_;  // netCDF-4: the dataset edits write; empty for classic files
  engine::Kind kind_;
  std::size_t rank_ = 0;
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
  const std::string name = chosen_array(path, options.dataset, [&] { return list_variables(path); },
                                        {"variable", "variables", "--var"});
  const bool writable = !options.read_only && access(path.c_str(), W_OK) == 0;
  // An edit of a netCDF-4 file that a kill interrupted is undone before anything is read.
  const std::optional<std::string> undone =
      undo_interrupted_edit(path, options.read_only, hdf5::recover_interrupted_edit);
  detail::File file = detail::open_file(path, false);
  const detail::Variable variable = detail::find_variable(file.id(), path, name);
  nc_type type = NC_NAT;
  nc_inq_vartype(variable.group, variable.id, &type);
  const detail::TypeInfo described = detail::describe_type(variable.group, type);
  if (!described.numeric)
    throw FileError(path + ": variable '" + name + "' holds " + described.class_name +
                    " values, not numbers");
  const std::vector<std::int64_t> shape = detail::variable_shape(variable.group, variable.id);
  const Plane plane = chosen_plane(path, "variable", name, shape, options.at);

  // Every NetCDF number type is a kind of the engine's: nothing is converted.
  const KindChoice choice = kind_for(described.is_float, described.is_signed, described.bytes);
  if (choice.converted)
    throw FileError(path + ": variable '" + name + "' holds numbers of an unknown type");
  std::string note = raw_attributes_note(variable.group, variable.id);
  if (undone) note += (note.empty() ? "" : "; ") + *undone;
  engine::Matrix matrix = plane_matrix(path, name, options, choice.kind, !writable, plane, note);
  auto array =
      std::make_unique<VariableArray>(path, name, std::move(file), choice.kind, shape.size());
  return std::make_unique<HyperslabSource>(path, std::move(array),
                                           HyperslabWording{"NetCDF: ", nc_strerror(NC_EPERM)},
                                           std::move(matrix), shape.size(), plane);
}

}  // namespace sources::netcdf
