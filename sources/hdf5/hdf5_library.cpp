#include "hdf5_library.hpp"

namespace sources::hdf5::detail {

void quiet_library() {
  // Once a process: the library's printing handler goes, and a handler installed on purpose
  // afterwards (one that records the errors under NetCDF's "HDF error") stays.
  static const bool quieted = [] {
    H5open();
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
    return true;
  }();
  (void)quieted;
}

std::string error_reason() {
  std::string reason;
  // Upward: the innermost entry comes first, and it says what actually went wrong.
  H5Ewalk2(
      H5E_DEFAULT, H5E_WALK_UPWARD,
      [](unsigned, const H5E_error2_t* entry, void* data) -> herr_t {
        auto* text = static_cast<std::string*>(data);
        if (text->empty() && entry->desc != nullptr && entry->desc[0] != '\0') *text = entry->desc;
        return 0;
      },
      &reason);
  H5Eclear2(H5E_DEFAULT);
  // The prompt line holds one line.
  for (char& c : reason)
    if (c == '\n' || c == '\r') c = ' ';
  return reason.empty() ? std::string("HDF5 library error") : reason;
}

namespace {

// A type made once for the life of the process, locked so that no close can end it.
hid_t locked(hid_t type) {
  H5Tlock(type);
  return type;
}

// IEEE binary16 in native byte order: the fields of a float narrowed to 16 bits.
hid_t make_half_type() {
  const hid_t type = H5Tcopy(H5T_NATIVE_FLOAT);
  H5Tset_fields(type, 15, 10, 5, 0, 10);
  H5Tset_precision(type, 16);
  H5Tset_ebias(type, 15);
  H5Tset_size(type, 2);
  return locked(type);
}

// Two floats, real part first, as the compound {r, i} stored complex numbers use.
hid_t make_complex_type(hid_t part) {
  const std::size_t size = H5Tget_size(part);
  const hid_t type = H5Tcreate(H5T_COMPOUND, 2 * size);
  H5Tinsert(type, "r", 0, part);
  H5Tinsert(type, "i", size, part);
  return locked(type);
}

std::string member_name(hid_t type, unsigned member) {
  char* name = H5Tget_member_name(type, member);
  std::string text = name != nullptr ? name : "";
  H5free_memory(name);
  return text;
}

// A compound of exactly the members r and i, floats of 4 or 8 bytes, packed, r first.
bool is_complex_pair(hid_t type) {
  if (H5Tget_nmembers(type) != 2 || member_name(type, 0) != "r" || member_name(type, 1) != "i")
    return false;
  if (H5Tget_member_class(type, 0) != H5T_FLOAT || H5Tget_member_class(type, 1) != H5T_FLOAT)
    return false;
  const Id real(H5Tget_member_type(type, 0), H5Tclose);
  const Id imag(H5Tget_member_type(type, 1), H5Tclose);
  const std::size_t size = H5Tget_size(real.get());
  return (size == 4 || size == 8) && H5Tget_size(imag.get()) == size &&
         H5Tget_member_offset(type, 0) == 0 && H5Tget_member_offset(type, 1) == size &&
         H5Tget_size(type) == 2 * size;
}

bool is_ieee_half(hid_t type) {
  std::size_t sign = 0, exponent = 0, exponent_bits = 0, mantissa = 0, mantissa_bits = 0;
  return H5Tget_size(type) == 2 && H5Tget_precision(type) == 16 && H5Tget_offset(type) == 0 &&
         H5Tget_fields(type, &sign, &exponent, &exponent_bits, &mantissa, &mantissa_bits) >= 0 &&
         sign == 15 && exponent == 10 && exponent_bits == 5 && mantissa == 0 &&
         mantissa_bits == 10 && H5Tget_ebias(type) == 15 && H5Tget_norm(type) == H5T_NORM_IMPLIED;
}

}  // namespace

hid_t memory_type(engine::Kind kind) {
  switch (kind) {
    case engine::Kind::R4:
      return H5T_NATIVE_FLOAT;
    case engine::Kind::R8:
      return H5T_NATIVE_DOUBLE;
    case engine::Kind::I1:
      return H5T_NATIVE_INT8;
    case engine::Kind::I2:
      return H5T_NATIVE_INT16;
    case engine::Kind::I4:
      return H5T_NATIVE_INT32;
    case engine::Kind::I8:
      return H5T_NATIVE_INT64;
    case engine::Kind::U1:
    case engine::Kind::Bool:
      return H5T_NATIVE_UINT8;
    case engine::Kind::U2:
      return H5T_NATIVE_UINT16;
    case engine::Kind::U4:
      return H5T_NATIVE_UINT32;
    case engine::Kind::U8:
      return H5T_NATIVE_UINT64;
    case engine::Kind::F2: {
      static const hid_t half = make_half_type();
      return half;
    }
    case engine::Kind::C8: {
      static const hid_t pair = make_complex_type(H5T_NATIVE_FLOAT);
      return pair;
    }
    case engine::Kind::C16: {
      static const hid_t pair = make_complex_type(H5T_NATIVE_DOUBLE);
      return pair;
    }
  }
  return H5T_NATIVE_DOUBLE;
}

TypeInfo describe_type(hid_t type) {
  TypeInfo info;
  const H5T_class_t type_class = H5Tget_class(type);
  info.bytes = H5Tget_size(type);
  switch (type_class) {
    case H5T_INTEGER:
      info.numeric = true;
      info.is_signed = H5Tget_sign(type) == H5T_SGN_2;
      break;
    case H5T_FLOAT:
      info.numeric = true;
      info.is_float = true;
      info.is_signed = true;
      info.ieee_half = is_ieee_half(type);
      break;
    case H5T_STRING:
      info.class_name = "string";
      break;
    case H5T_COMPOUND:
      if (is_complex_pair(type)) {
        info.numeric = info.is_float = info.is_signed = info.is_complex = true;
        break;
      }
      info.class_name = "compound";
      break;
    case H5T_ENUM:
      info.class_name = "enumeration";
      break;
    case H5T_ARRAY:
      info.class_name = "array";
      break;
    case H5T_VLEN:
      info.class_name = "variable-length";
      break;
    case H5T_OPAQUE:
      info.class_name = "opaque";
      break;
    case H5T_BITFIELD:
      info.class_name = "bitfield";
      break;
    case H5T_REFERENCE:
      info.class_name = "reference";
      break;
    default:
      info.class_name = "unknown";
      break;
  }
  return info;
}

KindChoice kind_of_type(const TypeInfo& type) {
  if (type.is_complex) return {type.bytes == 8 ? engine::Kind::C8 : engine::Kind::C16, false};
  const KindChoice choice = kind_for(type.is_float, type.is_signed, type.bytes);
  if (choice.kind == engine::Kind::F2 && !type.ieee_half) return {engine::Kind::R4, true};
  return choice;
}

std::string code_of_type(const TypeInfo& type) {
  if (type.is_complex) return "c" + std::to_string(type.bytes);
  return type_code(type.is_float, type.is_signed, type.bytes);
}

}  // namespace sources::hdf5::detail
