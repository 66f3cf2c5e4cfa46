#include "buffer_format.hpp"

#include <bit>
#include <cstring>
#include <string_view>

namespace pymatview {

namespace {

constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// Whether items with this byte-order prefix are stored in the other order than this
// machine's. '@' and '=' (and none) are native; '<', '>' and '!' name an order.
bool other_order(char prefix) {
  switch (prefix) {
    case '<':
      return !kLittleEndian;
    case '>':
    case '!':
      return kLittleEndian;
    default:
      return false;
  }
}

std::optional<engine::Kind> integer_kind(bool is_signed, Py_ssize_t itemsize) {
  using engine::Kind;
  switch (itemsize) {
    case 1:
      return is_signed ? Kind::I1 : Kind::U1;
    case 2:
      return is_signed ? Kind::I2 : Kind::U2;
    case 4:
      return is_signed ? Kind::I4 : Kind::U4;
    case 8:
      return is_signed ? Kind::I8 : Kind::U8;
    default:
      return std::nullopt;
  }
}

// The kind of one type code without prefix, checked against the item size.
std::optional<engine::Kind> kind_of_code(std::string_view code, Py_ssize_t itemsize) {
  using engine::Kind;
  // Integer codes have different sizes in native and standard mode ('l' is 8 bytes in
  // native mode on 64-bit Linux, 4 in standard mode): the item size says which.
  if (code.size() == 1 && std::strchr("bhilqn", code[0]) != nullptr) {
    return integer_kind(true, itemsize);
  }
  if (code.size() == 1 && std::strchr("BHILQN", code[0]) != nullptr) {
    return integer_kind(false, itemsize);
  }
  std::optional<Kind> kind;
  if (code == "e") kind = Kind::F2;
  if (code == "f") kind = Kind::R4;
  if (code == "d") kind = Kind::R8;
  if (code == "Zf") kind = Kind::C8;
  if (code == "Zd") kind = Kind::C16;
  if (code == "?") kind = Kind::Bool;
  if (kind && static_cast<Py_ssize_t>(engine::element_size(*kind)) != itemsize) return std::nullopt;
  return kind;
}

}  // namespace

std::optional<BufferItems> items_of_format(const char* format, Py_ssize_t itemsize) {
  std::string_view code = format == nullptr ? std::string_view("B") : std::string_view(format);
  bool swapped = false;
  if (!code.empty() && std::strchr("@=<>!", code.front()) != nullptr) {
    swapped = other_order(code.front());
    code.remove_prefix(1);
  }
  const auto kind = kind_of_code(code, itemsize);
  if (!kind) return std::nullopt;
  // A single byte reads the same in either order.
  return BufferItems{*kind, swapped && itemsize > 1};
}

}  // namespace pymatview
