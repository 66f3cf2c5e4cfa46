#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "hdf5_file.hpp"
#include "hdf5_open.hpp"

namespace sources::hdf5 {

using detail::Id;

bool has_hdf5_signature(const std::string& path) {
  static constexpr char kSignature[8] = {'\x89', 'H', 'D', 'F', '\r', '\n', '\x1a', '\n'};
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // The superblock may follow a user block of 512, 1024, 2048, ... bytes.
  for (std::streamoff offset = 0;; offset = offset == 0 ? 512 : offset * 2) {
    char bytes[8];
    in.seekg(offset);
    if (!in.read(bytes, sizeof bytes)) return false;
    if (std::memcmp(bytes, kSignature, sizeof bytes) == 0) return true;
  }
}

namespace detail {

Id file_access() {
  Id access(H5Pcreate(H5P_FILE_ACCESS), H5Pclose);
  // A screen of a contiguous dataset is a few dozen short runs far apart in the file; the
  // library's default 64 KiB read-ahead per run would make a key cost more on wider rows.
  H5Pset_sieve_buf_size(access.get(), 4096);
  return access;
}

namespace {

// The file consistency flags of a superblock of version 3 (the one that marks files open
// for writing), or 0: bit 0 open for writing, bit 2 open for single-writer/multiple-reader.
unsigned superblock_marks(const std::string& path) {
  static constexpr char kSignature[8] = {'\x89', 'H', 'D', 'F', '\r', '\n', '\x1a', '\n'};
  std::ifstream in(path, std::ios::binary);
  for (std::streamoff offset = 0; in; offset = offset == 0 ? 512 : offset * 2) {
    char bytes[12];
    in.seekg(offset);
    if (!in.read(bytes, sizeof bytes)) return 0;
    if (std::memcmp(bytes, kSignature, 8) != 0) continue;
    return bytes[8] >= 3 ? static_cast<unsigned char>(bytes[11]) : 0u;
  }
  return 0;
}

constexpr unsigned kMarkedForWriting = 0x1;
constexpr unsigned kMarkedForSwmrWriting = 0x4;

}  // namespace

Id open_file(const std::string& path, bool writable) {
  quiet_library();
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) throw FileError(path + ": " + std::strerror(errno));
  if (S_ISDIR(status.st_mode)) throw FileError(path + ": is a directory");
  if (!has_hdf5_signature(path)) throw FileError(path + ": not an HDF5 file");
  const unsigned marks = superblock_marks(path);
  // A file that a single-writer/multiple-reader writer holds is read alongside it.
  const unsigned mode = writable                               ? H5F_ACC_RDWR
                        : (marks & kMarkedForSwmrWriting) != 0 ? H5F_ACC_RDONLY | H5F_ACC_SWMR_READ
                                                               : H5F_ACC_RDONLY;
  Id access = file_access();
  // Viewing takes no lock: other programs may open the file, for writing too, while it is
  // viewed; a change they make is read afresh. Edits lock it for their moment.
  if (!writable) H5Pset_file_locking(access.get(), false, true);
  Id file(H5Fopen(path.c_str(), mode, access.get()), H5Fclose);
  if (file.valid()) return file;
  const std::string reason = error_reason();
  if ((marks & kMarkedForWriting) != 0 && (marks & kMarkedForSwmrWriting) == 0)
    throw FileError(path +
                    ": marked as open for writing by a program that has it open or was stopped "
                    "while writing; if none has it, `h5clear -s " +
                    path + "` clears the mark");
  // The library's own words for a lock held by another program ("unable to lock file,
  // errno = 11", "Unable to lock file"); a bare "lock" would also match "superblock".
  if (reason.find("to lock file") != std::string::npos ||
      reason.find("to lock the file") != std::string::npos)
    throw FileError(path + ": cannot open the HDF5 file: another program has it open for writing");
  throw FileError(path + ": cannot open the HDF5 file: " + reason);
}

std::string absolute_name(const std::string& name) {
  return !name.empty() && name.front() == '/' ? name : "/" + name;
}

Id open_named_dataset(hid_t file, const std::string& path, const std::string& name, hid_t access) {
  const std::string full = absolute_name(name);
  H5O_info_t info{};
  // Every step of the path must exist before the library is asked about the object.
  bool found = true;
  for (std::size_t slash = full.find('/', 1); found; slash = full.find('/', slash + 1)) {
    const std::string prefix = full.substr(0, slash);
    found = H5Lexists(file, prefix.c_str(), H5P_DEFAULT) > 0;
    if (slash == std::string::npos) break;
  }
  if (!found || H5Oget_info_by_name2(file, full.c_str(), &info, H5O_INFO_BASIC, H5P_DEFAULT) < 0) {
    H5Eclear2(H5E_DEFAULT);
    throw FileError(path + ": no dataset '" + full + "'");
  }
  if (info.type != H5O_TYPE_DATASET) throw FileError(path + ": '" + full + "' is not a dataset");
  Id dataset(H5Dopen2(file, full.c_str(), access), H5Dclose);
  if (!dataset.valid())
    throw FileError(path + ": cannot open dataset '" + full + "': " + error_reason());
  return dataset;
}

std::vector<std::int64_t> dataset_shape(hid_t dataset) {
  Id space(H5Dget_space(dataset), H5Sclose);
  const int rank = space.valid() ? H5Sget_simple_extent_ndims(space.get()) : 0;
  if (rank <= 0) return {};
  std::vector<hsize_t> dims(static_cast<std::size_t>(rank));
  H5Sget_simple_extent_dims(space.get(), dims.data(), nullptr);
  return {dims.begin(), dims.end()};
}

}  // namespace detail

bool written_by_netcdf(const std::string& path) {
  detail::quiet_library();
  Id file(H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT), H5Fclose);
  const bool marked = file.valid() && H5Aexists(file.get(), "_NCProperties") > 0;
  H5Eclear2(H5E_DEFAULT);
  return marked;
}

std::vector<ArrayEntry> list_datasets(const std::string& path) {
  Id file = detail::open_file(path, false);
  std::vector<ArrayEntry> entries;
  const herr_t status = H5Ovisit2(
      file.get(), H5_INDEX_NAME, H5_ITER_INC,
      [](hid_t root, const char* name, const H5O_info_t* info, void* data) -> herr_t {
        if (info->type != H5O_TYPE_DATASET) return 0;
        Id dataset(H5Dopen2(root, name, H5P_DEFAULT), H5Dclose);
        if (!dataset.valid()) return 0;  // a dataset the library cannot open is not listed
        Id type(H5Dget_type(dataset.get()), H5Tclose);
        const detail::TypeInfo described = detail::describe_type(type.get());
        std::vector<std::int64_t> shape = detail::dataset_shape(dataset.get());
        if (!described.numeric || shape.empty()) return 0;
        static_cast<std::vector<ArrayEntry>*>(data)->push_back(
            {detail::absolute_name(name), std::move(shape), detail::code_of_type(described)});
        return 0;
      },
      &entries, H5O_INFO_BASIC);
  if (status < 0) throw FileError(path + ": cannot list the datasets: " + detail::error_reason());
  H5Eclear2(H5E_DEFAULT);
  return entries;
}

}  // namespace sources::hdf5
