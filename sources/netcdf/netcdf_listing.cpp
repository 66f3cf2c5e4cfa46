/*
 * Lists the numeric, non-scalar variables of a NetCDF file, taking each group's own variables
 * before recursing into its subgroups, depth first. It also offers two probes of a path: a check
 * of its first four bytes for the classic signature, and a trial open by the library that is
 * closed again at once.
 */
#include <fstream>

#include "netcdf_file.hpp"
#include "netcdf_library.hpp"

namespace sources::netcdf {

bool has_classic_signature(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char bytes[4] = {};
  // A file shorter than four bytes, or one that cannot be opened, is not classic.
  if (!in.read(bytes, sizeof bytes)) return false;
  return bytes[0] == 'C' && bytes[1] == 'D' && bytes[2] == 'F' &&
         (bytes[3] == 1 || bytes[3] == 2 || bytes[3] == 5);
}

bool library_opens(const std::string& path) {
  int ncid = -1;
  if (nc_open(path.c_str(), NC_NOWRITE, &ncid) != NC_NOERR) return false;
  nc_close(ncid);
  return true;
}

namespace {

void list_group(int group, std::vector<ArrayEntry>& entries) {
  int count = 0;
  nc_inq_varids(group, &count, nullptr);
  std::vector<int> variables(static_cast<std::size_t>(count));
  // The ids are asked for twice: first for the count, then into a vector of that size.
  if (count > 0) nc_inq_varids(group, &count, variables.data());
  for (const int varid : variables) {
    nc_type type = NC_NAT;
    nc_inq_vartype(group, varid, &type);
    const detail::TypeInfo described = detail::describe_type(group, type);
    std::vector<std::int64_t> shape = detail::variable_shape(group, varid);
    // Non-numeric variables and scalars (no dimensions) are left out of the list.
    if (!described.numeric || shape.empty()) continue;
    entries.push_back({detail::full_name(group, varid), std::move(shape),
                       type_code(described.is_float, described.is_signed, described.bytes)});
  }
  int groups = 0;
  // Classic files have no groups; the call then fails and the list stays as it is.
  if (nc_inq_grps(group, &groups, nullptr) != NC_NOERR || groups == 0) return;
  std::vector<int> children(static_cast<std::size_t>(groups));
  nc_inq_grps(group, &groups, children.data());
  for (const int child : children) list_group(child, entries);
}

}  // namespace

std::vector<ArrayEntry> list_variables(const std::string& path) {
  const detail::File file = detail::open_file(path, false);
  std::vector<ArrayEntry> entries;
  list_group(file.id(), entries);
  return entries;
}

}  // namespace sources::netcdf
