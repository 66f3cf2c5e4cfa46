// The HDF5 C library as the readers use it: identifiers closed by their owners, the
// library's error stack kept off the terminal and turned into one short reason.
#pragma once

#include <hdf5.h>

#include <string>
#include <utility>

#include "array_plane.hpp"
#include "matrix.hpp"

namespace sources::hdf5::detail {

// An HDF5 identifier that closes itself.
class Id {
 public:
  Id() = default;
  Id(hid_t id, herr_t (*close)(hid_t)) : id_(id), close_(close) {}
  ~Id() { reset(); }
  Id(Id&& other) noexcept : id_(std::exchange(other.id_, H5I_INVALID_HID)), close_(other.close_) {}
  Id& operator=(Id&& other) noexcept {
    if (this != &other) {
      reset();
      id_ = std::exchange(other.id_, H5I_INVALID_HID);
      close_ = other.close_;
    }
    return *this;
  }
  Id(const Id&) = delete;
  Id& operator=(const Id&) = delete;

  hid_t get() const { return id_; }
  // Gives the identifier up without closing it, for a close whose result counts.
  hid_t release() { return std::exchange(id_, H5I_INVALID_HID); }
  bool valid() const { return id_ >= 0; }
  void reset() {
    if (id_ >= 0 && close_ != nullptr) close_(id_);
    id_ = H5I_INVALID_HID;
  }

 private:
  hid_t id_ = H5I_INVALID_HID;
  herr_t (*close_)(hid_t) = nullptr;
};

// Starts the library with automatic error printing off: its stacks never reach the
// terminal, where the viewer owns the screen.
void quiet_library();

// The most specific description on the library's error stack (then cleared), or a plain
// phrase when the stack is empty.
std::string error_reason();

// The library's memory type for elements of the kind, in native byte order: a half float
// is an IEEE 16-bit float type made once, a complex kind the compound {r, i} of two floats
// (the members stored complex numbers carry). Never closed by the caller.
hid_t memory_type(engine::Kind kind);

// What a stored type is, as far as the viewer cares.
struct TypeInfo {
  bool numeric = false;
  bool is_float = false;
  bool is_signed = false;
  bool is_complex = false;  // a compound {r, i} of two floats of one size, r first
  bool ieee_half = false;   // a 2-byte float laid out as IEEE binary16
  std::size_t bytes = 0;
  std::string class_name;  // "compound", "string", ... for the types that are not numbers
};
TypeInfo describe_type(hid_t type);

// The kind a numeric stored type is viewed as: every integer and float width the engine has,
// and complex pairs, natively; a 2-byte float other than IEEE's, and other sizes, converted.
KindChoice kind_of_type(const TypeInfo& type);

// "f8", "u2", "c16", ... as the chooser and the "converted from" note name the type.
std::string code_of_type(const TypeInfo& type);

}  // namespace sources::hdf5::detail
