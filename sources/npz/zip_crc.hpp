// The CRC-32 of a zip member after some of its bytes changed, from the old CRC and the
// changed bytes alone: an edit of one element of a member of gigabytes costs no reading of
// the rest. The CRC is linear over GF(2), so the change of the CRC is the CRC-shift of the
// change of the bytes. A member whose stored CRC was wrong stays wrong: an edit never makes
// a damaged member look whole.
#pragma once

#include <cstdint>
#include <string_view>

namespace sources {

// The CRC-32 of a member of member_size bytes whose CRC was old_crc, after the bytes at
// offset changed from before to after (equal lengths).
std::uint32_t updated_crc32(std::uint32_t old_crc, std::uint64_t member_size, std::uint64_t offset,
                            std::string_view before, std::string_view after);

}  // namespace sources
