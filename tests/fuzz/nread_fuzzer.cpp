// Nread on arbitrary records of every field width from 1 to 25, into both targets: it must
// not crash, must read nothing past the width, must leave the target alone on failure, and
// the two targets must agree.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "numtext.hpp"

namespace {

constexpr std::uint64_t kDoubleSentinel = 0x7FF4DEADBEEF0001;  // a NaN no read can produce
constexpr std::uint32_t kFloatSentinel = 0x7FA0BEEF;

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::int16_t width = static_cast<std::int16_t>(1 + data[0] % 25);
  // Exactly width characters on the heap, so any read past them is caught; missing
  // characters are blanks, as in a typed field.
  std::unique_ptr<char[]> record(new char[static_cast<std::size_t>(width)]);
  std::memset(record.get(), ' ', static_cast<std::size_t>(width));
  std::memcpy(record.get(), data + 1, std::min<std::size_t>(size - 1, width));

  double wide = std::bit_cast<double>(kDoubleSentinel);
  float narrow = std::bit_cast<float>(kFloatSentinel);
  std::int16_t wide_status = Nread(record.get(), width, wide);
  std::int16_t narrow_status = Nread(record.get(), width, narrow);

  if (wide_status != 0) {
    check(std::bit_cast<std::uint64_t>(wide) == kDoubleSentinel);
    check(narrow_status != 0);
    check(std::bit_cast<std::uint32_t>(narrow) == kFloatSentinel);
    return 0;
  }
  check(std::isfinite(wide));
  if (std::fabs(wide) > static_cast<double>(std::numeric_limits<float>::max())) {
    check(narrow_status != 0);
    check(std::bit_cast<std::uint32_t>(narrow) == kFloatSentinel);
  } else {
    check(narrow_status == 0);
    check(std::bit_cast<std::uint32_t>(narrow) ==
          std::bit_cast<std::uint32_t>(static_cast<float>(wide)));
  }

  // No state survives from one read to the next.
  double again = 0;
  check(Nread(record.get(), width, again) == 0);
  check(std::bit_cast<std::uint64_t>(again) == std::bit_cast<std::uint64_t>(wide));
  return 0;
}
