/*
 * Reads eight bytes at offset 0, then at 512, 1024, 2048 and so on, doubling each time, and
 * answers true at the first offset holding the signature; a short read ends the search with false.
 */
#include "hdf5_signature.hpp"

#include <cstring>
#include <fstream>

namespace sources::hdf5 {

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

}  // namespace sources::hdf5
