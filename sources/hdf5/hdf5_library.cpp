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

hid_t memory_type(engine::Kind kind) {
  switch (kind) {
    case engine::Kind::R4:
      return H5T_NATIVE_FLOAT;
    case engine::Kind::R8:
      return H5T_NATIVE_DOUBLE;
    case engine::Kind::I2:
      return H5T_NATIVE_SHORT;
    case engine::Kind::I4:
      return H5T_NATIVE_INT;
    default:
      break;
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
      break;
    case H5T_STRING:
      info.class_name = "string";
      break;
    case H5T_COMPOUND:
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

}  // namespace sources::hdf5::detail
