#include "hdf5_format.hpp"

#include "hdf5_signature.hpp"
#include "isolated_file.hpp"
#include "netcdf_name.hpp"

namespace sources {

namespace {

// HDF5's signature at byte 0 (a NetCDF-4 file's name tells it apart) or after a user block
// (at 512, 1024, ...). Whether NetCDF wrote an HDF5 file takes the library to tell, so the
// reader process decides that.
bool recognises(std::string_view first_bytes, const std::string& path) {
  if (first_bytes.substr(0, 8) == std::string_view("\x89HDF\r\n\x1a\n", 8)) {
    return !netcdf_named(path);
  }
  return hdf5::has_hdf5_signature(path);
}

// The library reads damaged files badly (crashes, runaway allocation, endless loops), so it
// runs in a reader process of its own.
std::unique_ptr<OpenedFile> open(const std::string& path, const FileOptions& options,
                                 const LoadProgress& progress) {
  return isolated::open_array(path, options, isolated::Library::Hdf5, progress);
}

std::vector<ArrayEntry> list(const std::string& path, const LoadProgress& progress) {
  return isolated::list_arrays(path, isolated::Library::Hdf5, progress);
}

}  // namespace

const FileFormat hdf5_format{
    .id = "hdf5",
    .name = "an HDF5 file",
    .list_name = "HDF5",
    .help =
        "HDF5 files, any name (a user block before the signature\n"
        "included): choose the dataset (or name it with --dataset).\n"
        "Only the cells on the screen are read; an edit is written\n"
        "to the file at once.",
    .readme =
        "**HDF5** files of any name (a user block before the signature included): a chooser lists\n"
        "the numeric datasets (or `--dataset PATH` names one); see [HDF5 and "
        "NetCDF](#hdf5-and-netcdf).",
    .recognises = recognises,
    .open = open,
    .list_arrays = list,
    .takes_dataset = true,
    .takes_at = true,
};

}  // namespace sources
