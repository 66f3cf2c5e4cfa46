#include "file_format.hpp"

#include <algorithm>

namespace sources {

namespace {

bool starts_with_no_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t k = 0; k < prefix.size(); ++k) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(text[k]) != lower(prefix[k])) return false;
  }
  return true;
}

bool ends_with(const std::string& path, std::string_view suffix) {
  return path.size() >= suffix.size() &&
         starts_with_no_case(std::string_view(path).substr(path.size() - suffix.size()), suffix);
}

// Text of numbers: no NUL bytes and mostly printable.
bool looks_like_text(std::string_view bytes) {
  std::size_t odd = 0;
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0) return false;
    if (byte < 0x20 && c != '\n' && c != '\r' && c != '\t') ++odd;
  }
  return odd * 100 <= bytes.size();
}

// A zip archive (numpy's .npz): named so, or its first member an array ("NAME.npy"); an
// empty archive only by its name.
bool is_npz(std::string_view bytes, const std::string& path) {
  if (bytes.substr(0, 4) == std::string_view("PK\x05\x06", 4)) return ends_with(path, ".npz");
  if (bytes.substr(0, 4) != std::string_view("PK\x03\x04", 4)) return false;
  if (ends_with(path, ".npz")) return true;
  if (bytes.size() < 30) return false;
  const std::size_t name_length = static_cast<unsigned char>(bytes[26]) |
                                  static_cast<std::size_t>(static_cast<unsigned char>(bytes[27]))
                                      << 8;
  const std::string_view name = bytes.substr(30, name_length);
  return name.size() > 4 && name.ends_with(".npy");
}

}  // namespace

FileFormat detect_format(std::string_view first_bytes, const std::string& path) {
  if (first_bytes.substr(0, 6) == "\x93NUMPY") return FileFormat::Npy;
  if (is_npz(first_bytes, path)) return FileFormat::Npz;
  if (starts_with_no_case(first_bytes, "%%MatrixMarket")) return FileFormat::MatrixMarket;
  // HDF5's signature (NetCDF-4 files are HDF5 files too; their name tells them apart).
  if (first_bytes.substr(0, 8) == std::string_view("\x89HDF\r\n\x1a\n", 8)) {
    return ends_with(path, ".nc") || ends_with(path, ".nc4") ? FileFormat::NetCdf
                                                             : FileFormat::Hdf5;
  }
  // NetCDF classic, 64-bit offset and 64-bit data formats.
  if (first_bytes.size() >= 4 && first_bytes.substr(0, 3) == "CDF" &&
      (first_bytes[3] == 1 || first_bytes[3] == 2 || first_bytes[3] == 5)) {
    return FileFormat::NetCdf;
  }
  if (looks_like_text(first_bytes)) return FileFormat::Delimited;
  return FileFormat::Unknown;
}

std::string format_name(FileFormat format) {
  switch (format) {
    case FileFormat::Npy:
      return "a .npy file";
    case FileFormat::Npz:
      return "a .npz file";
    case FileFormat::MatrixMarket:
      return "a Matrix Market file";
    case FileFormat::Delimited:
      return "a CSV or TSV file";
    case FileFormat::Hdf5:
      return "an HDF5 file";
    case FileFormat::NetCdf:
      return "a NetCDF file";
    default:
      return "a file of unknown format";
  }
}

}  // namespace sources
