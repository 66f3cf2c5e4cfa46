// The .npy header parser on arbitrary bytes: it either returns a header or throws
// NpyHeaderError, never reads past the bytes and never crashes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "npy_header.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    const sources::NpyHeader header = sources::parse_npy_header(bytes);
    if (header.data_offset > bytes.size()) __builtin_trap();
  } catch (const sources::NpyHeaderError&) {
  }
  return 0;
}
