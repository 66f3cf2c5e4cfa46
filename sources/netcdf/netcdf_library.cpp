/*
 * Wraps the NetCDF C calls the reader needs. open_file yields a File whose id every other helper
 * takes. find_variable turns a user's name into a group id and a variable id within that file.
 * describe_type, variable_shape and full_name answer questions about a variable given that group
 * and id. A failed open or lookup becomes a FileError that carries the path.
 */
#include "netcdf_library.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "hdf5_library.hpp"
#include "netcdf_file.hpp"

namespace sources::netcdf::detail {

File open_file(const std::string& path, bool writable) {
  // A netCDF-4 file is read through the HDF5 library, whose error stacks must not reach
  // the terminal the viewer draws on.
  hdf5::detail::quiet_library();
  // stat runs first so that a missing file or a directory gets its own message rather than
  // whatever nc_open would report for it.
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) throw FileError(path + ": " + std::strerror(errno));
  if (S_ISDIR(status.st_mode)) throw FileError(path + ": is a directory");
  int ncid = -1;
  // The id goes straight into a File, which closes it when the File is destroyed. NC_ENOTNC gets a
  // plain message; every other failure gets the library's own text.
  const int result = nc_open(path.c_str(), writable ? NC_WRITE : NC_NOWRITE, &ncid);
  if (result == NC_ENOTNC) throw FileError(path + ": not a NetCDF file");
  if (result != NC_NOERR) throw FileError(path + ": " + nc_strerror(result));
  return File(ncid);
}

Variable find_variable(int ncid, const std::string& path, const std::string& name) {
  // Every name is made absolute and split at its last slash. "grp/sub/t" gives group "/grp/sub"
  // and leaf "t"; "t" gives group "/" and leaf "t". An empty name, "/" or a trailing slash leaves
  // the leaf empty, and that is refused below.
  std::string full = !name.empty() && name.front() == '/' ? name : "/" + name;
  const std::size_t slash = full.rfind('/');
  const std::string group_path = slash == 0 ? "/" : full.substr(0, slash);
  const std::string leaf = full.substr(slash + 1);
  Variable variable;
  // Classic files have the root group only, and the group lookup does not take them.
  variable.group = ncid;
  if (leaf.empty() ||
      (group_path != "/" &&
       nc_inq_grp_full_ncid(ncid, group_path.c_str(), &variable.group) != NC_NOERR) ||
      nc_inq_varid(variable.group, leaf.c_str(), &variable.id) != NC_NOERR)
    throw FileError(path + ": no variable '" + name + "'");
  return variable;
}

TypeInfo describe_type(int group, nc_type type) {
  TypeInfo info;
  switch (type) {
    case NC_BYTE:
    case NC_SHORT:
    case NC_INT:
    case NC_INT64:
      info.numeric = true;
      info.is_signed = true;
      break;
    case NC_UBYTE:
    case NC_USHORT:
    case NC_UINT:
    case NC_UINT64:
      info.numeric = true;
      break;
    case NC_FLOAT:
    case NC_DOUBLE:
      info.numeric = info.is_float = info.is_signed = true;
      break;
    case NC_CHAR:
      info.class_name = "character";
      break;
    case NC_STRING:
      info.class_name = "string";
      break;
    default: {
      int user_class = 0;
      if (nc_inq_user_type(group, type, nullptr, nullptr, nullptr, nullptr, &user_class) !=
          NC_NOERR)
        user_class = -1;
      // A user-defined type is named by its class; when the class cannot be asked, it reads as
      // "unknown".
      info.class_name = user_class == NC_COMPOUND ? "compound"
                        : user_class == NC_VLEN   ? "variable-length"
                        : user_class == NC_OPAQUE ? "opaque"
                        : user_class == NC_ENUM   ? "enumeration"
                                                  : "unknown";
      break;
    }
  }
  // Only numeric types get a size; for every other type, bytes stays 0.
  if (info.numeric) {
    std::size_t bytes = 0;
    nc_inq_type(group, type, nullptr, &bytes);
    info.bytes = bytes;
  }
  return info;
}

std::vector<std::int64_t> variable_shape(int group, int varid) {
  int rank = 0;
  nc_inq_varndims(group, varid, &rank);
  std::vector<int> dims(static_cast<std::size_t>(std::max(rank, 0)));
  if (rank > 0) nc_inq_vardimid(group, varid, dims.data());
  std::vector<std::int64_t> shape;
  for (const int dim : dims) {
    std::size_t length = 0;
    nc_inq_dimlen(group, dim, &length);
    shape.push_back(static_cast<std::int64_t>(length));
  }
  return shape;
}

std::string full_name(int group, int varid) {
  char name[NC_MAX_NAME + 1] = {};
  nc_inq_varname(group, varid, name);
  std::size_t length = 0;
  // The root group's full name is "/", of length 1, so root variables keep their bare name.
  if (nc_inq_grpname_full(group, &length, nullptr) != NC_NOERR || length <= 1) return name;
  std::string group_name(length, '\0');
  nc_inq_grpname_full(group, &length, group_name.data());
  // "/a/b" becomes "a/b/name".
  return group_name.substr(1) + "/" + name;
}

}  // namespace sources::netcdf::detail
