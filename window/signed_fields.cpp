// The signed integer input fields: digits after an optional leading minus, read exactly
// (no detour through a real number) and checked against the result's range.
#include <charconv>
#include <limits>
#include <memory>

#include "i8s_field_input.hpp"
#include "input_field.hpp"
#include "window.hpp"

namespace {

using namespace window::detail;

// Key limit one past the width, as the unsigned fields: a full field ends the input and
// one more character than the width is rejected.
constexpr FieldRules kI2S{"  Bad Window ID in WgetI2S() !`", 7, 6, false, true};
constexpr FieldRules kI4S{"  Bad Window ID in WgetI4S() !`", 12, 11, false, true};
constexpr FieldRules kI8S{"  Bad Window ID in WgetI8S() !`", 21, 20, false, true};

constexpr std::int16_t kNotANumber = -1;
constexpr std::int16_t kOutOfRange = -2;
constexpr std::int16_t kCancelled = 1;

template <typename Integer>
Integer signed_value(const TypedField& typed, std::int16_t& status, const FieldRules& rules) {
  status = 0;
  if (typed.entry == Entry::BadWindow) return 0;
  if (typed.entry == Entry::Cancelled) {
    status = kCancelled;
    return 0;
  }
  const char* first = typed.text.data();
  const char* last = first + typed.count;
  if (typed.count == 0 || (typed.count == 1 && *first == '-')) return 0;
  // Only digits after the sign reach here: too many of them is a number out of range.
  if (typed.count > rules.width) {
    status = kOutOfRange;
    return 0;
  }
  Integer value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  if (error == std::errc::result_out_of_range) {
    status = kOutOfRange;
    return 0;
  }
  if (error != std::errc() || end != last) {
    status = kNotANumber;
    return 0;
  }
  return value;
}

template <typename Integer>
Integer signed_field(const std::uint16_t& wid, std::int16_t& status, const FieldRules& rules) {
  return signed_value<Integer>(read_field(wid, rules), status, rules);
}

}  // namespace

I8SFieldInput::I8SFieldInput(std::uint16_t wid)
    : input_(std::make_unique<window::detail::FieldInput>(wid, kI8S)) {}

I8SFieldInput::~I8SFieldInput() = default;

void I8SFieldInput::take(std::int16_t character) {
  input_->take(character);
}

bool I8SFieldInput::done() const {
  return input_->done();
}

std::int64_t I8SFieldInput::value(std::int16_t& status) const {
  return signed_value<std::int64_t>(input_->typed(), status, kI8S);
}

std::int16_t WgetI2S(const std::uint16_t& wid, std::int16_t& status) {
  return signed_field<std::int16_t>(wid, status, kI2S);
}

std::int32_t WgetI4S(const std::uint16_t& wid, std::int16_t& status) {
  return signed_field<std::int32_t>(wid, status, kI4S);
}

std::int64_t WgetI8S(const std::uint16_t& wid, std::int16_t& status) {
  return signed_field<std::int64_t>(wid, status, kI8S);
}
