/*
 * Finds a file's format from its first bytes and its path, then hands the file to that format's
 * list_arrays or open function. open_file rejects an empty file, falls back to read-only when the
 * file cannot be written, and refuses options the chosen format does not take before opening
 * anything. Format detection always sees at most 4096 leading bytes.
 */
#include "open_file.hpp"

#include <unistd.h>

#include <cerrno>

#include "file_error.hpp"
#include "format_table.hpp"
#include "mapped_file.hpp"

namespace sources {

namespace {

std::string first_bytes(const std::string& path) {
  FileDescriptor fd = open_descriptor(path, false);
  regular_file_size(path, fd.get());
  // Up to 4096 bytes are read; a shorter file gives fewer, and an empty file gives an empty
  // string.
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

}  // namespace

std::vector<ArrayEntry> list_arrays(const std::string& path) {
  return list_arrays(path, {});
}

std::vector<ArrayEntry> list_arrays(const std::string& path, const LoadProgress& progress) {
  const FileFormat* format = recognised_format(first_bytes(path), path);
  // An unknown format, or one with no listing function, lists nothing rather than throwing.
  if (format == nullptr || format->list_arrays == nullptr) return {};
  return format->list_arrays(path, progress);
}

std::unique_ptr<OpenedFile> open_file(const std::string& path, const FileOptions& options) {
  return open_file(path, options, {});
}

std::unique_ptr<OpenedFile> open_file(const std::string& path, const FileOptions& requested,
                                      const LoadProgress& progress) {
  const std::string bytes = first_bytes(path);
  if (bytes.empty()) throw file_error(path, "the file is empty");
  FileOptions options = requested;
  // A requested read-write open on a file without write access becomes read-only instead of
  // failing.
  if (!options.read_only && access(path.c_str(), W_OK) != 0) options.read_only = true;
  const FileFormat* format = recognised_format(bytes, path);
  if (format == nullptr) {
    throw file_error(path, "not a matrix file matview reads (" + format_list() + ")");
  }
  // Options are checked against the format's capabilities before anything is opened, so a wrong
  // option fails with a message naming the format.
  if (!options.dataset.empty() && !format->takes_dataset) {
    throw file_error(path, "--dataset and --var apply to HDF5, NetCDF and .npz files; this is " +
                               std::string(format->name));
  }
  if (!options.at.empty() && !format->takes_at) {
    throw file_error(path, "--at applies to arrays of more than two dimensions; this is " +
                               std::string(format->name));
  }
  return format->open(path, options, progress);
}

}  // namespace sources
