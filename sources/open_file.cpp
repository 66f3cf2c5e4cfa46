#include "open_file.hpp"

#include <unistd.h>

#include <cerrno>

#include "delimited_file.hpp"
#include "file_error.hpp"
#include "file_format.hpp"
#include "hdf5_file.hpp"
#include "mapped_file.hpp"
#include "matrix_market_file.hpp"
#include "netcdf_file.hpp"
#include "npy_file.hpp"

namespace sources {

namespace {

std::string first_bytes(const std::string& path) {
  FileDescriptor fd = open_descriptor(path, false);
  regular_file_size(path, fd.get());
  std::string bytes(4096, '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = read(fd.get(), bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw system_error(path, "cannot read", errno);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

// What the content says beyond the first bytes: an HDF5 file may start with a user block
// (its signature then at 512, 1024, ...), and an HDF5 file that NetCDF wrote is a netCDF-4
// file, shown with its variables' names and attributes.
FileFormat array_format(FileFormat format, const std::string& path) {
  if ((format == FileFormat::Delimited || format == FileFormat::Unknown) &&
      hdf5::has_hdf5_signature(path))
    format = FileFormat::Hdf5;
  if (format == FileFormat::Hdf5 && hdf5::written_by_netcdf(path)) format = FileFormat::NetCdf;
  return format;
}

}  // namespace

std::vector<ArrayEntry> list_arrays(const std::string& path) {
  const std::string bytes = first_bytes(path);
  switch (array_format(detect_format(bytes, path), path)) {
    case FileFormat::Hdf5:
      return hdf5::list_datasets(path);
    case FileFormat::NetCdf:
      return netcdf::list_variables(path);
    default:
      return {};
  }
}

std::unique_ptr<OpenedFile> open_file(const std::string& path, const FileOptions& options) {
  return open_file(path, options, {});
}

std::unique_ptr<OpenedFile> open_file(const std::string& path, const FileOptions& requested,
                                      const LoadProgress& progress) {
  const std::string bytes = first_bytes(path);
  if (bytes.empty()) throw file_error(path, "the file is empty");
  FileOptions options = requested;
  if (!options.read_only && access(path.c_str(), W_OK) != 0) options.read_only = true;
  const FileFormat format = array_format(detect_format(bytes, path), path);
  if (!options.dataset.empty() && format != FileFormat::Hdf5 && format != FileFormat::NetCdf) {
    throw file_error(
        path, "--dataset and --var apply to HDF5 and NetCDF files; this is " + format_name(format));
  }
  if (!options.at.empty() && format != FileFormat::Npy && format != FileFormat::Hdf5 &&
      format != FileFormat::NetCdf) {
    throw file_error(
        path, "--at applies to arrays of more than two dimensions; this is " + format_name(format));
  }
  switch (format) {
    case FileFormat::Npy:
      return open_npy(path, options);
    case FileFormat::MatrixMarket:
      return open_matrix_market(path, options, progress);
    case FileFormat::Delimited:
      return open_delimited(path, options, progress);
    case FileFormat::Hdf5:
      return hdf5::open_dataset(path, options);
    case FileFormat::NetCdf:
      return netcdf::open_variable(path, options);
    case FileFormat::Unknown:
      break;
  }
  throw file_error(
      path, "not a matrix file matview reads (.npy, Matrix Market, CSV, TSV, HDF5 or NetCDF)");
}

}  // namespace sources
