// The HDF5 files of the dataset benchmarks: a 1 GiB chunked, gzip-compressed float64 grid
// and contiguous grids of any size (sparse files).
#pragma once

#include <hdf5.h>

#include <algorithm>
#include <string>
#include <vector>

namespace bench_grids {

constexpr hsize_t kChunkedRows = 16384;
constexpr hsize_t kChunkedCols = 8192;  // 2^27 doubles: 1 GiB
constexpr hsize_t kChunk = 256;

// (i + j) mod 100: compressible, and still a different value in neighbouring cells.
inline void write_chunked(const std::string& path) {
  const hid_t file = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
  const hsize_t dims[2] = {kChunkedRows, kChunkedCols};
  const hid_t space = H5Screate_simple(2, dims, nullptr);
  const hid_t creation = H5Pcreate(H5P_DATASET_CREATE);
  const hsize_t chunk[2] = {kChunk, kChunk};
  H5Pset_chunk(creation, 2, chunk);
  H5Pset_deflate(creation, 1);
  const hid_t dataset =
      H5Dcreate2(file, "/grid", H5T_IEEE_F64LE, space, H5P_DEFAULT, creation, H5P_DEFAULT);
  std::vector<double> band(kChunk * kChunkedCols);
  for (hsize_t top = 0; top < kChunkedRows; top += kChunk) {
    for (hsize_t i = 0; i < kChunk; ++i)
      for (hsize_t j = 0; j < kChunkedCols; ++j)
        band[i * kChunkedCols + j] = static_cast<double>((top + i + j) % 100);
    const hsize_t start[2] = {top, 0};
    const hsize_t count[2] = {kChunk, kChunkedCols};
    const hid_t memory = H5Screate_simple(2, count, nullptr);
    H5Sselect_hyperslab(space, H5S_SELECT_SET, start, nullptr, count, nullptr);
    H5Dwrite(dataset, H5T_NATIVE_DOUBLE, memory, space, H5P_DEFAULT, band.data());
    H5Sclose(memory);
  }
  H5Dclose(dataset);
  H5Pclose(creation);
  H5Sclose(space);
  H5Fclose(file);
}

// Space allocated at creation and never filled: the file is sparse, its reads real.
inline void write_contiguous(const std::string& path, hsize_t n) {
  const hid_t file = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
  const hsize_t dims[2] = {n, n};
  const hid_t space = H5Screate_simple(2, dims, nullptr);
  const hid_t creation = H5Pcreate(H5P_DATASET_CREATE);
  H5Pset_alloc_time(creation, H5D_ALLOC_TIME_EARLY);
  H5Pset_fill_time(creation, H5D_FILL_TIME_NEVER);
  const hid_t dataset =
      H5Dcreate2(file, "/grid", H5T_IEEE_F64LE, space, H5P_DEFAULT, creation, H5P_DEFAULT);
  std::vector<double> row(static_cast<std::size_t>(std::min<hsize_t>(n, 4096)), 1.5);
  const hsize_t start[2] = {0, 0};
  const hsize_t count[2] = {1, row.size()};
  const hid_t memory = H5Screate_simple(2, count, nullptr);
  H5Sselect_hyperslab(space, H5S_SELECT_SET, start, nullptr, count, nullptr);
  H5Dwrite(dataset, H5T_NATIVE_DOUBLE, memory, space, H5P_DEFAULT, row.data());
  H5Sclose(memory);
  H5Dclose(dataset);
  H5Pclose(creation);
  H5Sclose(space);
  H5Fclose(file);
}

}  // namespace bench_grids
