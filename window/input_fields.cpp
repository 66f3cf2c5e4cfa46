// The four numeric input fields. Each reads its typed text as a real number of the field's
// width and delivers it with a status: 0 a value (an empty field gives 0), 1 cancelled with
// Esc, -1 rejected. A bad identifier gives status 0 and the value 0.
#include "host_entry.hpp"
#include "input_field.hpp"
#include "numtext.hpp"
#include "window.hpp"

namespace {

using namespace window::detail;

constexpr FieldRules kI2{"  Bad Window ID in WgetI2() !`", 6, 5, false};
constexpr FieldRules kI4{"  Bad Window ID in Wgeti4() !`", 11, 10, false};
constexpr FieldRules kR4{"  Bad Window ID in WgetR4() !`", 30, 25, true};
constexpr FieldRules kR8{"  Bad Window ID in WGETR8() !`", 30, 25, true};

constexpr std::int16_t kRejected = -1;
constexpr std::int16_t kCancelled = 1;

// A host without a terminal: no field can be typed, so the call answers as if cancelled.
std::int16_t no_terminal(std::int16_t& status) {
  status = kCancelled;
  return 0;
}

// Reads the field and converts it into a Real; false with the status set when no value
// comes of it (a delivered 0 of an empty field included).
template <typename Real>
bool typed_value(const std::uint16_t& wid, std::int16_t& status, const FieldRules& rules,
                 Real& value) {
  status = 0;
  const TypedField typed = read_field(wid, rules);
  if (typed.entry == Entry::BadWindow) return false;
  if (typed.entry == Entry::Cancelled) {
    status = kCancelled;
    return false;
  }
  if (typed.count == 0) return false;
  if (typed.count > rules.width) {
    status = kRejected;
    return false;
  }
  const auto width = static_cast<std::int16_t>(rules.width);
  if (Nread(typed.text.data(), width, value) != 0) {
    status = kRejected;
    return false;
  }
  return true;
}

// Digits only reach the integer fields, so the value is never negative; one that does not
// fit the result is rejected rather than cut down to its low bits.
template <typename Integer, typename Real>
Integer integer_field(const std::uint16_t& wid, std::int16_t& status, const FieldRules& rules,
                      Real largest) {
  Real value = 0;
  if (!typed_value(wid, status, rules, value)) return 0;
  if (value > largest) {
    status = kRejected;
    return 0;
  }
  return static_cast<Integer>(value);
}

template <typename Real>
Real real_field(const std::uint16_t& wid, std::int16_t& status, const FieldRules& rules) {
  Real value = 0;
  return typed_value(wid, status, rules, value) ? value : Real{0};
}

}  // namespace

std::int16_t WgetI2(const std::uint16_t& wid, std::int16_t& status) {
  const console::PublicEntry entry(console::EntryKind::Window, "WgetI2");
  if (!entry.proceed()) return no_terminal(status);
  return integer_field<std::int16_t, float>(wid, status, kI2, 32767.0f);
}

std::int32_t Wgeti4(const std::uint16_t& wid, std::int16_t& status) {
  const console::PublicEntry entry(console::EntryKind::Window, "Wgeti4");
  if (!entry.proceed()) return no_terminal(status);
  return integer_field<std::int32_t, double>(wid, status, kI4, 2147483647.0);
}

float WgetR4(const std::uint16_t& wid, std::int16_t& status) {
  const console::PublicEntry entry(console::EntryKind::Window, "WgetR4");
  if (!entry.proceed()) return no_terminal(status);
  return real_field<float>(wid, status, kR4);
}

double WGETR8(const std::uint16_t& wid, std::int16_t& status) {
  const console::PublicEntry entry(console::EntryKind::Window, "WGETR8");
  if (!entry.proceed()) return no_terminal(status);
  return real_field<double>(wid, status, kR8);
}
