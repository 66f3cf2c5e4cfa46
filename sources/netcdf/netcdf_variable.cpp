// One variable as a block source. Each accepted Edit is written and the file synced before
// the viewer is told it succeeded, so a killed session keeps every acknowledged edit.
#include <unistd.h>

#include <filesystem>

#include "netcdf_file.hpp"
#include "netcdf_library.hpp"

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

class VariableSource final : public OpenedFile, public engine::BlockSource {
 public:
  VariableSource(detail::File file, detail::Variable variable, engine::Matrix matrix,
                 std::size_t rank, const Plane& plane)
      : file_(std::move(file)), variable_(variable), matrix_(std::move(matrix)), rank_(rank) {
    matrix_.access = static_cast<engine::BlockSource*>(this);
    start_.assign(rank_, 0);
    count_.assign(rank_, 1);
    for (std::size_t d = 0; d < plane.leading.size(); ++d)
      start_[d] = static_cast<std::size_t>(plane.leading[d]);
    element_bytes_ = kind_bytes(matrix_.kind);
  }

  const engine::Matrix& matrix() const override { return matrix_; }

  std::optional<std::string> flush() override {
    const int result = nc_sync(file_.id());
    if (result != NC_NOERR) return std::string(nc_strerror(result));
    return std::nullopt;
  }

  engine::SourceResult read_block(std::int64_t row, std::int64_t col, std::int64_t rows,
                                  std::int64_t cols, void* out) override {
    select(row, col, rows, cols);
    // One row or one column is the same in either order; a wider block is turned after.
    const bool direct = rows == 1 || cols == 1;
    if (!direct) scratch_.resize(static_cast<std::size_t>(rows * cols) * element_bytes_);
    void* target = direct ? out : scratch_.data();
    const int g = variable_.group;
    const int v = variable_.id;
    int result = NC_NOERR;
    switch (matrix_.kind) {
      case engine::Kind::R4:
        result = nc_get_vara_float(g, v, start_.data(), count_.data(), static_cast<float*>(target));
        break;
      case engine::Kind::R8:
        result =
            nc_get_vara_double(g, v, start_.data(), count_.data(), static_cast<double*>(target));
        break;
      case engine::Kind::I2:
        result = nc_get_vara_short(g, v, start_.data(), count_.data(), static_cast<short*>(target));
        break;
      case engine::Kind::I4:
        result = nc_get_vara_int(g, v, start_.data(), count_.data(), static_cast<int*>(target));
        break;
    }
    if (result != NC_NOERR) return engine::SourceResult::failure(nc_strerror(result));
    if (!direct)
      row_major_to_column_major(scratch_.data(), static_cast<std::byte*>(out), rows, cols,
                                element_bytes_);
    return engine::SourceResult::success();
  }

  engine::SourceResult write_cell(std::int64_t row, std::int64_t col, const void* value) override {
    select(row, col, 1, 1);
    const int g = variable_.group;
    const int v = variable_.id;
    int result = NC_NOERR;
    switch (matrix_.kind) {
      case engine::Kind::R4:
        result = nc_put_var1_float(g, v, start_.data(), static_cast<const float*>(value));
        break;
      case engine::Kind::R8:
        result = nc_put_var1_double(g, v, start_.data(), static_cast<const double*>(value));
        break;
      case engine::Kind::I2:
        result = nc_put_var1_short(g, v, start_.data(), static_cast<const short*>(value));
        break;
      case engine::Kind::I4:
        result = nc_put_var1_int(g, v, start_.data(), static_cast<const int*>(value));
        break;
    }
    if (result != NC_NOERR) return engine::SourceResult::failure(nc_strerror(result));
    // The edit is acknowledged only once it is in the file.
    result = nc_sync(file_.id());
    if (result != NC_NOERR)
      return engine::SourceResult::failure(std::string("written but not synced: ") +
                                           nc_strerror(result));
    return engine::SourceResult::success();
  }

 private:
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

  detail::File file_;
  detail::Variable variable_;
  engine::Matrix matrix_;
  std::size_t rank_ = 0;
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
  detail::File file = detail::open_file(path, writable);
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

  const KindChoice choice = kind_for(described.is_float, described.is_signed, described.bytes);
  size_chunk_cache(variable.group, variable.id, shape.size(), described.bytes);
  engine::Matrix matrix;
  matrix.kind = choice.kind;
  matrix.rows = plane.plane->rows;
  matrix.cols = plane.plane->cols;
  matrix.read_only = !writable || choice.converted;
  matrix.title = options.title.empty()
                     ? std::filesystem::path(path).filename().string() + ":" + name
                     : options.title;
  std::string note;
  if (choice.converted)
    note = "converted from " + type_code(described.is_float, described.is_signed, described.bytes);
  const std::string raw = raw_attributes_note(variable.group, variable.id);
  if (!raw.empty()) note += (note.empty() ? "" : "; ") + raw;
  matrix.note = with_note(note, plane_note(*plane.plane));
  return std::make_unique<VariableSource>(std::move(file), variable, std::move(matrix),
                                          shape.size(), *plane.plane);
}

}  // namespace sources::netcdf
