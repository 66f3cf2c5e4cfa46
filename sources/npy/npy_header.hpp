// The header of a .npy file (format versions 1.0, 2.0 and 3.0): magic, version, header
// length and the Python dictionary literal with descr, fortran_order and shape.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sources {

// What is wrong with a header, in a few words ("shape: negative dimension").
class NpyHeaderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct NpyHeader {
  int major_version = 1;
  std::string descr;        // as written, e.g. "<f8"
  char type = 'f';          // 'f' float, 'i' signed, 'u' unsigned, 'b' bool, 'c' complex
  int item_size = 8;        // bytes per element
  bool big_endian = false;  // the data's byte order (false for one-byte types)
  bool fortran_order = false;
  std::vector<std::uint64_t> shape;
  std::uint64_t data_offset = 0;  // where the elements start in the file
};

// Bytes the reader needs to see for the header's length: 12.
inline constexpr std::size_t kNpyPreambleSize = 12;
// The whole header's size in bytes (preamble, dictionary, padding), from its first 12 bytes.
std::uint64_t npy_header_size(std::string_view preamble);
// Parses the header from the file's first bytes (at least npy_header_size of them).
NpyHeader parse_npy_header(std::string_view bytes);

}  // namespace sources
