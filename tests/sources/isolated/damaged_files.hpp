// Damaged HDF5 and NetCDF files: valid small files of each kind, truncated at several
// places and with bytes overwritten across them, and classic NetCDF headers that claim
// counts no file holds. The corpus the reader process is tested on, and the fuzzer's seeds.
#pragma once

#include <hdf5.h>
#include <netcdf.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dataset_support.hpp"
#include "hdf5_files.hpp"
#include "netcdf_files.hpp"

namespace dataset_tests {

struct DamagedFile {
  std::string name;   // file name, with the extension the format is known by
  std::string bytes;  // the content
};

inline std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void put_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Big-endian 4- and 8-byte numbers, as classic NetCDF headers hold them.
inline std::string big_endian(std::uint64_t value, int bytes) {
  std::string out;
  for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xff);
  return out;
}

// Classic headers (CDF-1, or CDF-5 with 8-byte counts) that promise what is not there.
inline std::vector<DamagedFile> lying_netcdf_headers() {
  const std::string cdf1 = std::string("CDF\x01", 4);
  const std::string cdf5 = std::string("CDF\x05", 4);
  const std::string dimension_tag = big_endian(10, 4);
  const std::string variable_tag = big_endian(11, 4);
  const std::string attribute_tag = big_endian(12, 4);
  const std::string absent = big_endian(0, 8);
  return {
      // The header alone, numrecs at its largest.
      {"numrecs_only.nc", cdf1 + big_endian(0x7fffffff, 4) + dimension_tag},
      // Two thousand million dimensions in a 16-byte file.
      {"huge_dimension_count.nc",
       cdf1 + big_endian(0, 4) + dimension_tag + big_endian(0x7fffffff, 4)},
      {"huge_dimension_count_cdf5.nc",
       cdf5 + big_endian(0, 8) + dimension_tag + big_endian(std::uint64_t{1} << 40, 8)},
      // A dimension name 2 GB long.
      {"huge_name.nc", cdf1 + big_endian(0, 4) + dimension_tag + big_endian(1, 4) +
                           big_endian(0x7ffffff0, 4) + "ab"},
      // Global attributes without end.
      {"huge_attribute_count.nc",
       cdf1 + big_endian(0, 4) + absent + attribute_tag + big_endian(0x7fffffff, 4)},
      // One dimension of 2^31 - 1 and a double variable over it, with no data.
      {"huge_dimension.nc", cdf1 + big_endian(0, 4) + dimension_tag + big_endian(1, 4) +
                                big_endian(1, 4) + "x\0\0\0" + big_endian(0x7fffffff, 4) + absent +
                                variable_tag + big_endian(1, 4) + big_endian(1, 4) + "v\0\0\0" +
                                big_endian(1, 4) + big_endian(0, 4) + absent + big_endian(6, 4) +
                                big_endian(0xfffffff0, 4) + big_endian(200, 4)},
      // Variables without end.
      {"huge_variable_count.nc",
       cdf1 + big_endian(0, 4) + absent + absent + variable_tag + big_endian(0x7fffffff, 4)},
  };
}

// The valid files the damage starts from, written by the libraries into folder.
inline std::vector<DamagedFile> valid_files(const ScratchFolder& folder) {
  std::vector<DamagedFile> files;
  const auto add = [&](const std::string& name) {
    files.push_back({name, file_bytes(folder.file(name))});
  };
  write_hdf5(folder.file("chunked.h5"),
             {{"/a", H5T_IEEE_F64LE, {40, 30}, {8, 8}, pattern(1200, true)}});
  add("chunked.h5");
  write_hdf5(folder.file("contiguous.h5"),
             {{"/g/b", H5T_STD_I32LE, {20, 10}, {}, pattern(200, true)}}, true);
  add("contiguous.h5");
  write_netcdf(folder.file("chunked4.nc"), NC_NETCDF4,
               {{"", "t", NC_FLOAT, {40, 30}, {10, 10}, pattern(1200, true), {}}});
  add("chunked4.nc");
  write_netcdf(folder.file("classic.nc"), 0,
               {{"", "t", NC_DOUBLE, {20, 10}, {}, pattern(200, true), {}}});
  add("classic.nc");
  write_netcdf(folder.file("cdf5.nc"), NC_64BIT_DATA,
               {{"", "s", NC_SHORT, {20, 10}, {}, pattern(200, true), {}}});
  add("cdf5.nc");
  return files;
}

// Overwrites count bytes at offset with 0xff (or with what is there, inverted).
inline std::string overwritten(std::string bytes, std::size_t offset, std::size_t count,
                               bool invert) {
  for (std::size_t i = offset; i < offset + count && i < bytes.size(); ++i)
    bytes[i] = invert ? static_cast<char>(~bytes[i]) : '\xff';
  return bytes;
}

// "chunked.h5" with a suffix before the extension: "chunked-cut600.h5".
inline std::string variant_name(const std::string& name, const std::string& suffix) {
  const std::size_t dot = name.rfind('.');
  return name.substr(0, dot) + "-" + suffix + name.substr(dot);
}

// Every valid file truncated and overwritten at several places; the HDF5 chunk index (its
// B-tree node) and the classic headers' counts damaged on purpose; the lying headers.
inline std::vector<DamagedFile> damaged_files(const ScratchFolder& folder) {
  std::vector<DamagedFile> damaged = lying_netcdf_headers();
  for (const DamagedFile& valid : valid_files(folder)) {
    const std::string& bytes = valid.bytes;
    const std::size_t size = bytes.size();
    for (const std::size_t cut : {std::size_t{8}, std::size_t{48}, std::size_t{200},
                                  std::size_t{600}, size / 2, size - 40}) {
      if (cut < size)
        damaged.push_back(
            {variant_name(valid.name, "cut" + std::to_string(cut)), bytes.substr(0, cut)});
    }
    for (std::size_t part = 1; part < 12; ++part) {
      const std::size_t at = size * part / 12;
      damaged.push_back(
          {variant_name(valid.name, "ff" + std::to_string(at)), overwritten(bytes, at, 8, false)});
      damaged.push_back(
          {variant_name(valid.name, "not" + std::to_string(at)), overwritten(bytes, at, 4, true)});
    }
    // The superblock or header: every 4th of its first 64 bytes inverted.
    for (std::size_t at = 4; at < 64; at += 12)
      damaged.push_back(
          {variant_name(valid.name, "head" + std::to_string(at)), overwritten(bytes, at, 2, true)});
    // HDF5's chunk index and object headers: the bytes after each B-tree node and heap.
    for (const std::string signature : {"TREE", "HEAP", "SNOD", "OHDR", "BTHD", "FRHP"}) {
      for (std::size_t at = bytes.find(signature); at != std::string::npos;
           at = bytes.find(signature, at + 1)) {
        damaged.push_back({variant_name(valid.name, signature + std::to_string(at)),
                           overwritten(bytes, at + 8, 16, false)});
      }
    }
  }
  return damaged;
}

}  // namespace dataset_tests
