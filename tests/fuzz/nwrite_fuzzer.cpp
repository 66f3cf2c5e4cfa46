// Nwrite with every format of the table (and formats made up from the input) on arbitrary
// bit patterns of all value kinds: it must not crash, must write nothing past the record,
// must define every position of it, and the value fields must show what was given.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "numtext.hpp"

namespace {

using numtext::Format;
using numtext::Item;
using numtext::Value;

void check(bool condition) {
  if (!condition) std::abort();
}

// Takes bytes from the front of the input; past its end, zeros.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint8_t byte() { return position_ < size_ ? data_[position_++] : 0; }

  template <typename T>
  T bits() {
    std::uint8_t bytes[sizeof(T)] = {};
    for (std::uint8_t& b : bytes) b = byte();
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
  }

  std::string_view chars(std::size_t max) {
    std::size_t n = std::min<std::size_t>({byte(), max, size_ - std::min(position_, size_)});
    std::string_view text(reinterpret_cast<const char*>(data_) + position_, n);
    position_ += n;
    return text;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

Value make_value(Input& in) {
  switch (in.byte() % 5) {
    case 0:
      return in.bits<std::int16_t>();
    case 1:
      return in.bits<std::int32_t>();
    case 2:
      return in.bits<float>();
    case 3:
      return in.bits<double>();
    default:
      return in.chars(40);
  }
}

// A format of the table, chosen and parameterised by the input.
Format table_format(Input& in) {
  std::int16_t parameter = in.bits<std::int16_t>();
  switch (in.byte() % 10) {
    case 0:
      return HEADFMT(parameter);
    case 1:
      return HELPFMT;
    case 2:
      return RCFMT;
    case 3:
      return COLFMT(parameter);
    case 4:
      return TERMFMT;
    case 5:
      return ROWFMT;
    case 6:
      return VALFMT(parameter);
    case 7:
      return CELLFMT(parameter);
    default:
      return STATFMT(parameter);
  }
}

// A format made up from the input: any items, widths and digit counts.
Format made_up_format(Input& in, std::vector<Item>& items) {
  std::size_t count = in.byte() % 12;
  for (std::size_t i = 0; i < count; ++i) {
    std::uint8_t kind = in.byte() % 6;
    std::uint8_t width = in.byte();
    std::uint8_t extra = in.byte();
    switch (kind) {
      case 0:
        items.push_back(numtext::lit(in.chars(16)));
        break;
      case 1:
        items.push_back(numtext::X(width));
        break;
      case 2:
        items.push_back(numtext::I(width));
        break;
      case 3:
        items.push_back(numtext::A(width, extra % 5));
        break;
      case 4:
        items.push_back(numtext::PE(width, extra));
        break;
      default:
        items.push_back(numtext::PD(width, extra));
        break;
    }
  }
  return items;
}

constexpr std::size_t kGuard = 32;

// Nwrite on a record prefilled with the given byte; returns the record and its guard.
std::string write(std::int16_t length, Format format, const std::vector<Value>& v, char fill) {
  std::size_t positions = static_cast<std::size_t>(std::max<std::int16_t>(length, 0));
  std::string buffer(positions + kGuard, fill);
  char* r = buffer.data();
  switch (v.size()) {
    case 0:
      Nwrite(r, length, format);
      break;
    case 1:
      Nwrite(r, length, format, {v[0]});
      break;
    case 2:
      Nwrite(r, length, format, {v[0], v[1]});
      break;
    case 3:
      Nwrite(r, length, format, {v[0], v[1], v[2]});
      break;
    case 4:
      Nwrite(r, length, format, {v[0], v[1], v[2], v[3]});
      break;
    case 5:
      Nwrite(r, length, format, {v[0], v[1], v[2], v[3], v[4]});
      break;
    case 6:
      Nwrite(r, length, format, {v[0], v[1], v[2], v[3], v[4], v[5]});
      break;
    case 7:
      Nwrite(r, length, format, {v[0], v[1], v[2], v[3], v[4], v[5], v[6]});
      break;
    default:
      Nwrite(r, length, format, {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]});
      break;
  }
  check(buffer.find_first_not_of(fill, positions) == std::string::npos);  // guard intact
  buffer.resize(positions);
  return buffer;
}

// A single real field of width 15 must read back within its seven digits, or show the
// marker of its pattern.
void check_real_field(const std::string& record, double value) {
  if (!std::isfinite(value)) {
    check(record.compare(0, 2, "1#") == 0 && record.find_first_not_of('.', 5) == std::string::npos);
    return;
  }
  double read = 0;
  check(record.find('*') == std::string::npos);
  check(Nread(record.data(), std::int16_t{15}, read) == 0);
  check(std::fabs(read - value) <= 5.000001e-7 * std::fabs(value) + 1e-323);
}

// A single integer field shows the value or, when it does not fit, asterisks only.
void check_integer_field(const std::string& record, std::int32_t value) {
  if (record.find('*') != std::string::npos) {
    check(record.find_first_not_of('*') == std::string::npos);
    return;
  }
  double read = 0;
  check(Nread(record.data(), static_cast<std::int16_t>(record.size()), read) == 0);
  check(read == value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  std::vector<Item> items;
  bool made_up = (in.byte() & 1) != 0;
  Format format = made_up ? made_up_format(in, items) : table_format(in);
  // Any length, including none at all, or often exactly a lone field's width.
  std::int16_t length = static_cast<std::int16_t>(in.bits<std::uint16_t>() % 400 - 8);
  if (format.size() == 1 && (in.byte() & 1) != 0) length = format[0].width;
  std::vector<Value> values;
  std::size_t count = in.byte() % 9;
  for (std::size_t i = 0; i < count; ++i) values.push_back(make_value(in));

  std::string first = write(length, format, values, '\0');
  std::string second = write(length, format, values, '\xFF');
  check(first == second);  // every position is defined, whatever it held before

  // A lone value field of a record exactly its width shows its value.
  if (!made_up && format.size() == 1 && values.size() == 1 && length == format[0].width) {
    const Value& v = values[0];
    bool real_field = format[0].kind == Item::Kind::RealE || format[0].kind == Item::Kind::RealD;
    if (real_field && (v.kind() == Value::Kind::R4 || v.kind() == Value::Kind::R8)) {
      check_real_field(first, v.real());
    }
    if (format[0].kind == Item::Kind::Integer &&
        (v.kind() == Value::Kind::I2 || v.kind() == Value::Kind::I4)) {
      check_integer_field(first, v.integer());
    }
  }
  return 0;
}
