// NetCDF test files written with the library's C interface.
#pragma once

#include <netcdf.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace dataset_tests {

struct NetcdfVariable {
  std::string group;  // "" for the root, "g/sub" below it (netCDF-4 only)
  std::string name;
  nc_type type = NC_DOUBLE;
  std::vector<std::size_t> shape;  // its own dimensions, named after it
  std::vector<std::size_t> chunk;  // netCDF-4: chunked and deflated; empty: contiguous
  std::vector<double> values;      // row-major, converted by the library; empty: none
  std::vector<std::pair<std::string, double>> attributes;  // of the variable's type
};

// Creates the file in the format of mode (0 classic, NC_64BIT_DATA, NC_NETCDF4, ...).
inline void write_netcdf(const std::string& path, int mode,
                         const std::vector<NetcdfVariable>& variables) {
  int ncid = -1;
  nc_create(path.c_str(), NC_CLOBBER | mode, &ncid);
  std::vector<std::pair<int, int>> ids;
  for (const NetcdfVariable& v : variables) {
    int group = ncid;
    std::string rest = v.group;
    while (!rest.empty()) {
      const std::size_t slash = rest.find('/');
      const std::string part = rest.substr(0, slash);
      int child = -1;
      if (nc_inq_ncid(group, part.c_str(), &child) != NC_NOERR)
        nc_def_grp(group, part.c_str(), &child);
      group = child;
      rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
    }
    std::vector<int> dims;
    for (std::size_t d = 0; d < v.shape.size(); ++d) {
      int dim = -1;
      nc_def_dim(group, (v.name + "_" + std::to_string(d)).c_str(), v.shape[d], &dim);
      dims.push_back(dim);
    }
    int varid = -1;
    nc_def_var(group, v.name.c_str(), v.type, static_cast<int>(dims.size()), dims.data(), &varid);
    if (!v.chunk.empty()) {
      nc_def_var_chunking(group, varid, NC_CHUNKED, v.chunk.data());
      nc_def_var_deflate(group, varid, 1, 1, 5);
    }
    for (const auto& [attribute, value] : v.attributes)
      nc_put_att_double(group, varid, attribute.c_str(),
                        attribute == "_FillValue" ? v.type : NC_DOUBLE, 1, &value);
    ids.emplace_back(group, varid);
  }
  nc_enddef(ncid);
  for (std::size_t i = 0; i < variables.size(); ++i) {
    if (!variables[i].values.empty())
      nc_put_var_double(ids[i].first, ids[i].second, variables[i].values.data());
  }
  nc_close(ncid);
}

// The element at the position, read back through the library in a fresh opening; NaN when
// the file or the variable does not open.
inline double read_netcdf_element(const std::string& path, const std::string& full_name,
                                  const std::vector<std::size_t>& position) {
  double value = std::numeric_limits<double>::quiet_NaN();
  int ncid = -1;
  if (nc_open(path.c_str(), NC_NOWRITE, &ncid) != NC_NOERR) return value;
  const std::size_t slash = full_name.rfind('/');
  int group = ncid;
  if (slash != std::string::npos)
    nc_inq_grp_full_ncid(ncid, ("/" + full_name.substr(0, slash)).c_str(), &group);
  int varid = -1;
  const std::string leaf = slash == std::string::npos ? full_name : full_name.substr(slash + 1);
  if (nc_inq_varid(group, leaf.c_str(), &varid) == NC_NOERR)
    nc_get_var1_double(group, varid, position.data(), &value);
  nc_close(ncid);
  return value;
}

// Creates the file in the format of mode with the 2-D variable "v" of the type, written from
// bytes of the type in native order, row-major.
inline void write_netcdf_bytes(const std::string& path, int mode, nc_type type, std::size_t rows,
                               std::size_t cols, const void* bytes) {
  int ncid = -1;
  nc_create(path.c_str(), NC_CLOBBER | mode, &ncid);
  int dims[2] = {-1, -1};
  nc_def_dim(ncid, "rows", rows, &dims[0]);
  nc_def_dim(ncid, "cols", cols, &dims[1]);
  int varid = -1;
  nc_def_var(ncid, "v", type, 2, dims, &varid);
  nc_enddef(ncid);
  nc_put_var(ncid, varid, bytes);
  nc_close(ncid);
}

// The elements of the root variable "v" as bytes of its type, row-major, from a fresh
// opening, and its type; empty when it does not open.
inline std::vector<std::byte> read_netcdf_bytes(const std::string& path, nc_type* type) {
  std::vector<std::byte> bytes;
  int ncid = -1;
  if (nc_open(path.c_str(), NC_NOWRITE, &ncid) != NC_NOERR) return bytes;
  int varid = -1;
  std::size_t size = 0;
  int dims[2] = {-1, -1};
  std::size_t rows = 0, cols = 0;
  if (nc_inq_varid(ncid, "v", &varid) == NC_NOERR &&
      nc_inq_vartype(ncid, varid, type) == NC_NOERR &&
      nc_inq_type(ncid, *type, nullptr, &size) == NC_NOERR &&
      nc_inq_vardimid(ncid, varid, dims) == NC_NOERR &&
      nc_inq_dimlen(ncid, dims[0], &rows) == NC_NOERR &&
      nc_inq_dimlen(ncid, dims[1], &cols) == NC_NOERR) {
    bytes.resize(rows * cols * size);
    if (nc_get_var(ncid, varid, bytes.data()) != NC_NOERR) bytes.clear();
  }
  nc_close(ncid);
  return bytes;
}

}  // namespace dataset_tests
