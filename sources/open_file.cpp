#include "open_file.hpp"

#include <unistd.h>

#include <cerrno>

#include "delimited_file.hpp"
#include "file_error.hpp"
#include "file_format.hpp"
#include "hdf5_signature.hpp"
#include "isolated_file.hpp"
#include "mapped_file.hpp"
#include "matrix_market_file.hpp"
#include "npy_file.hpp"
#include "npz_file.hpp"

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
// (its signature then at 512, 1024, ...). Whether NetCDF wrote an HDF5 file takes the
// library to tell, so the reader process decides that.
FileFormat array_format(FileFormat format, const std::string& path) {
  if ((format == FileFormat::Delimited || format == FileFormat::Unknown) &&
      hdf5::has_hdf5_signature(path))
    format = FileFormat::Hdf5;
  return format;
}

// The libraries read damaged files badly (crashes, runaway allocation, endless loops), so
// they run in a reader process of their own.
isolated::Library library_of(FileFormat format) {
  return format == FileFormat::NetCdf ? isolated::Library::NetCdf : isolated::Library::Hdf5;
}

}  // namespace

std::vector<ArrayEntry> list_arrays(const std::string& path) {
  return list_arrays(path, {});
}

std::vector<ArrayEntry> list_arrays(const std::string& path, const LoadProgress& progress) {
  const std::string bytes = first_bytes(path);
  const FileFormat format = array_format(detect_format(bytes, path), path);
  if (format == FileFormat::Npz) return list_npz_arrays(path);
  if (format != FileFormat::Hdf5 && format != FileFormat::NetCdf) return {};
  return isolated::list_arrays(path, library_of(format), progress);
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
  if (!options.dataset.empty() && format != FileFormat::Hdf5 && format != FileFormat::NetCdf &&
      format != FileFormat::Npz) {
    throw file_error(path, "--dataset and --var apply to HDF5, NetCDF and .npz files; this is " +
                               format_name(format));
  }
  if (!options.at.empty() && format != FileFormat::Npy && format != FileFormat::Npz &&
      format != FileFormat::Hdf5 && format != FileFormat::NetCdf) {
    throw file_error(
        path, "--at applies to arrays of more than two dimensions; this is " + format_name(format));
  }
  switch (format) {
    case FileFormat::Npy:
      return open_npy(path, options);
    case FileFormat::Npz:
      return open_npz(path, options, progress);
    case FileFormat::MatrixMarket:
      return open_matrix_market(path, options, progress);
    case FileFormat::Delimited:
      return open_delimited(path, options, progress);
    case FileFormat::Hdf5:
    case FileFormat::NetCdf:
      return isolated::open_array(path, options, library_of(format), progress);
    case FileFormat::Unknown:
      break;
  }
  throw file_error(
      path,
      "not a matrix file matview reads (.npy, .npz, Matrix Market, CSV, TSV, HDF5 or NetCDF)");
}

}  // namespace sources
