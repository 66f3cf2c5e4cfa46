// The power-of-five table, computed by the compiler with exact integer arithmetic.
#include "detail/powers_of_five.hpp"

#include <bit>

namespace numtext::detail {
namespace {

// A nonnegative integer of up to 40 x 32 bits, enough for 2^1024 and 5^350.
class BigNumber {
 public:
  constexpr explicit BigNumber(std::uint32_t value) {
    limbs_[0] = value;
    used_ = 1;
  }

  // 2^exponent.
  static constexpr BigNumber power_of_two(int exponent) {
    BigNumber n(0);
    n.limbs_[exponent / 32] = std::uint32_t{1} << (exponent % 32);
    n.used_ = exponent / 32 + 1;
    return n;
  }

  constexpr void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < used_; ++i) {
      std::uint64_t product = std::uint64_t{limbs_[i]} * factor + carry;
      limbs_[i] = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs_[used_++] = static_cast<std::uint32_t>(carry);
  }

  // Division rounding down; repeated, it gives floor(n / d^k) exactly.
  constexpr void divide(std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (int i = used_ - 1; i >= 0; --i) {
      std::uint64_t current = (remainder << 32) | limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(current / divisor);
      remainder = current % divisor;
    }
    while (used_ > 1 && limbs_[used_ - 1] == 0) --used_;
  }

  constexpr int bit_length() const {
    return (used_ - 1) * 32 + 32 - std::countl_zero(limbs_[used_ - 1]);
  }

  // Bits lowest to lowest + 63 as one word; bits below zero count as zeros.
  constexpr std::uint64_t bits_from(int lowest) const {
    int index = lowest >= 0 ? lowest / 32 : -((31 - lowest) / 32);  // rounded down
    int offset = lowest - index * 32;
    std::uint64_t low = limb(index) | std::uint64_t{limb(index + 1)} << 32;
    std::uint64_t word = low >> offset;
    if (offset != 0) word |= std::uint64_t{limb(index + 2)} << (64 - offset);
    return word;
  }

  // The top 128 bits; the number is those bits x 2^(bit_length - 128).
  constexpr PowerOfFive top_bits(int extra_exponent) const {
    int length = bit_length();
    return {bits_from(length - 64), bits_from(length - 128), length - 128 + extra_exponent};
  }

 private:
  static constexpr int kLimbs = 40;

  constexpr std::uint32_t limb(int i) const { return i >= 0 && i < used_ ? limbs_[i] : 0; }

  std::array<std::uint32_t, kLimbs> limbs_{};
  int used_ = 0;
};

constexpr auto make_powers_of_five() {
  std::array<PowerOfFive, kMaxPowerOfFive - kMinPowerOfFive + 1> table{};
  BigNumber power(1);
  for (int q = 0; q <= kMaxPowerOfFive; ++q) {
    table[q - kMinPowerOfFive] = power.top_bits(0);
    power.multiply(5);
  }
  // 5^-q = 2^1024 / 5^q x 2^-1024; the quotient keeps well over 128 bits.
  constexpr int kScale = 1024;
  BigNumber reciprocal = BigNumber::power_of_two(kScale);
  for (int q = 1; q <= -kMinPowerOfFive; ++q) {
    reciprocal.divide(5);
    table[-q - kMinPowerOfFive] = reciprocal.top_bits(-kScale);
  }
  return table;
}

}  // namespace

constinit const std::array<PowerOfFive, kMaxPowerOfFive - kMinPowerOfFive + 1> kPowersOfFive =
    make_powers_of_five();

}  // namespace numtext::detail
