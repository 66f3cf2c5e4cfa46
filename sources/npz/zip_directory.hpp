// The central directory of a zip archive (what numpy writes as .npz): each member's name,
// compression, CRC-32, sizes and where its bytes lie, zip64 records and extra fields
// included. Only what reading a member in place and writing its CRC back needs.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace sources {

// What is wrong with the archive, in a few words ("no end of central directory").
class ZipError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr std::uint16_t kZipStored = 0;
inline constexpr std::uint16_t kZipDeflated = 8;

struct ZipMember {
  std::string name;
  std::uint16_t method = kZipStored;
  bool encrypted = false;
  std::uint32_t crc = 0;
  std::uint64_t compressed_size = 0;
  std::uint64_t size = 0;
  std::uint64_t data_offset = 0;  // the member's first byte (past its local header)
  // Where the archive keeps the member's CRC-32 (4 bytes, little-endian): the local header,
  // the central directory and, when the member has one, the data descriptor after the data.
  std::vector<std::uint64_t> crc_offsets;
};

// Reads the directory of the open archive fd (size bytes); throws ZipError.
std::vector<ZipMember> read_zip_directory(int fd, std::uint64_t size);

}  // namespace sources
