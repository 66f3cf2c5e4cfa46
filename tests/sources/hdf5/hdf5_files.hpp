// HDF5 test files written with the library's C interface.
#pragma once

#include <hdf5.h>

#include <limits>
#include <string>
#include <vector>

namespace dataset_tests {

// A 16-bit IEEE half float, which the library has no predefined type for.
inline hid_t half_float_type() {
  const hid_t type = H5Tcopy(H5T_IEEE_F32LE);
  H5Tset_fields(type, 15, 10, 5, 0, 10);
  H5Tset_precision(type, 16);
  H5Tset_ebias(type, 15);
  H5Tset_size(type, 2);
  return type;
}

// A 16-bit float with bfloat16's fields (8 exponent bits), which is not IEEE's half.
inline hid_t bfloat16_type() {
  const hid_t type = H5Tcopy(H5T_IEEE_F32LE);
  H5Tset_fields(type, 15, 7, 8, 0, 7);
  H5Tset_precision(type, 16);
  H5Tset_size(type, 2);
  return type;
}

// Complex numbers as h5py stores them: the compound {r, i} of two floats of the part type.
inline hid_t complex_pair_type(hid_t part) {
  const std::size_t size = H5Tget_size(part);
  const hid_t type = H5Tcreate(H5T_COMPOUND, 2 * size);
  H5Tinsert(type, "r", 0, part);
  H5Tinsert(type, "i", size, part);
  return type;
}

struct Hdf5Dataset {
  std::string name;            // with groups, created as needed
  hid_t file_type = -1;        // not closed here
  std::vector<hsize_t> shape;  // empty: a scalar
  std::vector<hsize_t> chunk;  // empty: contiguous; otherwise chunked and gzip-compressed
  std::vector<double> values;  // row-major, converted to the file type by the library
};

// Creates (or truncates) the file with the datasets. latest_format: the newest file format
// (superblock 3), as writers that ask for the latest library version make it.
inline void write_hdf5(const std::string& path, const std::vector<Hdf5Dataset>& datasets,
                       bool latest_format = false) {
  const hid_t access = H5Pcreate(H5P_FILE_ACCESS);
  if (latest_format) H5Pset_libver_bounds(access, H5F_LIBVER_LATEST, H5F_LIBVER_LATEST);
  const hid_t file = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, access);
  H5Pclose(access);
  const hid_t links = H5Pcreate(H5P_LINK_CREATE);
  H5Pset_create_intermediate_group(links, 1);
  for (const Hdf5Dataset& d : datasets) {
    const hid_t space = d.shape.empty() ? H5Screate(H5S_SCALAR)
                                        : H5Screate_simple(static_cast<int>(d.shape.size()),
                                                           d.shape.data(), nullptr);
    const hid_t creation = H5Pcreate(H5P_DATASET_CREATE);
    if (!d.chunk.empty()) {
      H5Pset_chunk(creation, static_cast<int>(d.chunk.size()), d.chunk.data());
      H5Pset_deflate(creation, 6);
    }
    const hid_t dataset =
        H5Dcreate2(file, d.name.c_str(), d.file_type, space, links, creation, H5P_DEFAULT);
    if (!d.values.empty() && H5Tget_class(d.file_type) == H5T_COMPOUND) {
      // Complex pairs: the value as the real part, the imaginary part half a unit above it.
      std::vector<double> pairs;
      for (const double v : d.values) pairs.insert(pairs.end(), {v, v + 0.5});
      const hid_t memory = complex_pair_type(H5T_NATIVE_DOUBLE);
      H5Dwrite(dataset, memory, H5S_ALL, H5S_ALL, H5P_DEFAULT, pairs.data());
      H5Tclose(memory);
    } else if (!d.values.empty()) {
      H5Dwrite(dataset, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, d.values.data());
    }
    H5Dclose(dataset);
    H5Pclose(creation);
    H5Sclose(space);
  }
  H5Pclose(links);
  H5Fclose(file);
}

// The element at the row-major position, read back through the library; NaN when the file
// or the dataset does not open. Like the viewer's own opening, which this one joins when the
// file is viewed in this process, it takes no file lock.
inline double read_hdf5_element(const std::string& path, const std::string& name,
                                const std::vector<hsize_t>& position) {
  double value = std::numeric_limits<double>::quiet_NaN();
  const hid_t access = H5Pcreate(H5P_FILE_ACCESS);
  H5Pset_file_locking(access, false, true);
  const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDONLY, access);
  H5Pclose(access);
  if (file < 0) return value;
  const hid_t dataset = H5Dopen2(file, name.c_str(), H5P_DEFAULT);
  if (dataset >= 0) {
    const hid_t space = H5Dget_space(dataset);
    std::vector<hsize_t> one(position.size(), 1);
    H5Sselect_hyperslab(space, H5S_SELECT_SET, position.data(), nullptr, one.data(), nullptr);
    const hsize_t single = 1;
    const hid_t memory = H5Screate_simple(1, &single, nullptr);
    H5Dread(dataset, H5T_NATIVE_DOUBLE, memory, space, H5P_DEFAULT, &value);
    H5Sclose(memory);
    H5Sclose(space);
    H5Dclose(dataset);
  }
  H5Fclose(file);
  return value;
}

// Creates (or truncates) the file with one dataset of the file type, written from bytes of
// the memory type, row-major.
inline void write_hdf5_bytes(const std::string& path, const std::string& name, hid_t file_type,
                             hid_t memory_type, const std::vector<hsize_t>& shape,
                             const void* bytes) {
  const hid_t file = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
  const hid_t space = H5Screate_simple(static_cast<int>(shape.size()), shape.data(), nullptr);
  const hid_t dataset =
      H5Dcreate2(file, name.c_str(), file_type, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
  H5Dwrite(dataset, memory_type, H5S_ALL, H5S_ALL, H5P_DEFAULT, bytes);
  H5Dclose(dataset);
  H5Sclose(space);
  H5Fclose(file);
}

// The dataset's elements as bytes of the memory type, row-major, read in a fresh opening,
// and whether its stored type is still file_type; empty when it does not open.
inline std::vector<std::byte> read_hdf5_bytes(const std::string& path, const std::string& name,
                                              hid_t memory_type, hid_t file_type, bool* same_type) {
  std::vector<std::byte> bytes;
  const hid_t access = H5Pcreate(H5P_FILE_ACCESS);
  H5Pset_file_locking(access, false, true);
  const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDONLY, access);
  H5Pclose(access);
  if (file < 0) return bytes;
  const hid_t dataset = H5Dopen2(file, name.c_str(), H5P_DEFAULT);
  if (dataset >= 0) {
    const hid_t space = H5Dget_space(dataset);
    const auto count = static_cast<std::size_t>(H5Sget_simple_extent_npoints(space));
    bytes.resize(count * H5Tget_size(memory_type));
    H5Dread(dataset, memory_type, H5S_ALL, H5S_ALL, H5P_DEFAULT, bytes.data());
    const hid_t stored = H5Dget_type(dataset);
    *same_type = H5Tequal(stored, file_type) > 0;
    H5Tclose(stored);
    H5Sclose(space);
    H5Dclose(dataset);
  }
  H5Fclose(file);
  return bytes;
}

}  // namespace dataset_tests
