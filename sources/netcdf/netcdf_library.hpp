// The NetCDF C library as the reader uses it: a file handle closed by its owner, variable
// lookup by group path, and the type of a variable as the viewer sees it.
#pragma once

#include <netcdf.h>

#include <string>
#include <utility>
#include <vector>

namespace sources::netcdf::detail {

// An open NetCDF file that closes itself.
class File {
 public:
  File() = default;
  explicit File(int ncid) : ncid_(ncid) {}
  ~File() {
    if (ncid_ >= 0) nc_close(ncid_);
  }
  File(File&& other) noexcept : ncid_(std::exchange(other.ncid_, -1)) {}
  File& operator=(File&&) = delete;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  int id() const { return ncid_; }

 private:
  int ncid_ = -1;
};

// Opens the file. Throws FileError: missing, not NetCDF, refused.
File open_file(const std::string& path, bool writable);

// A variable: the group that holds it and its id there.
struct Variable {
  int group = -1;
  int id = -1;
};

// The variable "name", "group/name" or "/group/name". Throws FileError when there is none.
Variable find_variable(int ncid, const std::string& path, const std::string& name);

// A variable's type as the viewer sees it.
struct TypeInfo {
  bool numeric = false;
  bool is_float = false;
  bool is_signed = false;
  std::size_t bytes = 0;
  std::string class_name;  // "character", "string", "compound", ... when not numeric
};
TypeInfo describe_type(int group, nc_type type);

// The variable's dimension lengths.
std::vector<std::int64_t> variable_shape(int group, int varid);

// The variable's name with its group path ("name" at the root, "group/name" below it).
std::string full_name(int group, int varid);

}  // namespace sources::netcdf::detail
