#include "zip_crc.hpp"

#include <zlib.h>

#include <string>

namespace sources {

std::uint32_t updated_crc32(std::uint32_t old_crc, std::uint64_t member_size, std::uint64_t offset,
                            std::string_view before, std::string_view after) {
  std::string change(before.size(), '\0');
  for (std::size_t k = 0; k < change.size(); ++k)
    change[k] = static_cast<char>(before[k] ^ after[k]);
  const auto bytes = reinterpret_cast<const Bytef*>(change.data());
  const std::string zeros(change.size(), '\0');
  const auto zero_bytes = reinterpret_cast<const Bytef*>(zeros.data());
  const auto length = static_cast<uInt>(change.size());
  // crc(x) = L(x) ^ c(length): the difference of two equal-length texts' CRCs is L of their
  // difference, here L(change) = crc(change) ^ crc(zeros), then shifted past the bytes
  // that follow it.
  const uLong linear = crc32(0, bytes, length) ^ crc32(0, zero_bytes, length);
  const std::uint64_t following = member_size - offset - change.size();
  const uLong shifted = crc32_combine(linear, 0, static_cast<z_off_t>(following));
  return static_cast<std::uint32_t>(old_crc ^ shifted);
}

}  // namespace sources
