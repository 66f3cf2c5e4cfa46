#include "netcdf_format.hpp"

#include "isolated_file.hpp"
#include "netcdf_name.hpp"

namespace sources {

namespace {

// NetCDF-4 files are HDF5 files named so; the classic, 64-bit offset and 64-bit data
// formats have a signature of their own.
bool recognises(std::string_view first_bytes, const std::string& path) {
  if (first_bytes.substr(0, 8) == std::string_view("\x89HDF\r\n\x1a\n", 8)) {
    return netcdf_named(path);
  }
  return first_bytes.size() >= 4 && first_bytes.substr(0, 3) == "CDF" &&
         (first_bytes[3] == 1 || first_bytes[3] == 2 || first_bytes[3] == 5);
}

// The library reads damaged files badly (crashes, runaway allocation, endless loops), so it
// runs in a reader process of its own.
std::unique_ptr<OpenedFile> open(const std::string& path, const FileOptions& options,
                                 const LoadProgress& progress) {
  return isolated::open_array(path, options, isolated::Library::NetCdf, progress);
}

std::vector<ArrayEntry> list(const std::string& path, const LoadProgress& progress) {
  return isolated::list_arrays(path, isolated::Library::NetCdf, progress);
}

}  // namespace

const FileFormat netcdf_format{
    .id = "netcdf",
    .name = "a NetCDF file",
    .list_name = "NetCDF",
    .help =
        "classic, 64-bit offset, CDF-5 and netCDF-4 files: choose\n"
        "the variable (or name it with --var); values are shown as\n"
        "stored.",
    .readme =
        "**NetCDF** files (classic, 64-bit offset, CDF-5 and netCDF-4): a chooser lists the\n"
        "numeric variables (or `--var NAME` names one); see [HDF5 and NetCDF](#hdf5-and-netcdf).",
    .recognises = recognises,
    .open = open,
    .list_arrays = list,
    .takes_dataset = true,
    .takes_at = true,
};

}  // namespace sources
