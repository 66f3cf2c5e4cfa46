// Writes .npy files byte by byte for the reader tests: any version, descr, order and shape.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace source_test {

// The header dictionary as numpy writes it.
inline std::string npy_dictionary(const std::string& descr, bool fortran,
                                  const std::vector<std::uint64_t>& shape) {
  std::string text = "{'descr': '" + descr + "', 'fortran_order': " + (fortran ? "True" : "False") +
                     ", 'shape': (";
  for (std::size_t k = 0; k < shape.size(); ++k) {
    text += std::to_string(shape[k]) + (shape.size() == 1 || k + 1 < shape.size() ? ", " : "");
  }
  if (!shape.empty()) text.resize(text.size() - (shape.size() == 1 ? 1 : 0));
  return text + "), }";
}

// Magic, version, length and the dictionary padded with blanks to a multiple of 64 bytes.
inline std::string npy_file(int version, const std::string& dictionary, const std::string& data) {
  const std::size_t preamble = version == 1 ? 10 : 12;
  std::string header = dictionary;
  while ((preamble + header.size() + 1) % 64 != 0) header += ' ';
  header += '\n';
  std::string bytes = "\x93NUMPY";
  bytes += static_cast<char>(version);
  bytes += '\0';
  const std::size_t length = header.size();
  for (std::size_t k = 0; k < preamble - 8; ++k)
    bytes += static_cast<char>((length >> (8 * k)) & 0xff);
  return bytes + header + data;
}

// Values stored as the given type (little- or big-endian), for the data part.
template <typename T>
std::string stored(const std::vector<T>& values, bool big_endian = false) {
  std::string bytes;
  for (T value : values) {
    char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    if (big_endian) {
      for (std::size_t k = 0; k < sizeof(T) / 2; ++k) std::swap(raw[k], raw[sizeof(T) - 1 - k]);
    }
    bytes.append(raw, sizeof(T));
  }
  return bytes;
}

}  // namespace source_test
