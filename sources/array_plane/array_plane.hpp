// The arrays inside a file and the plane of one that the viewer shows: the list entry of an
// array, the plane of an N-D array (the last two dimensions at the leading indexes --at
// gives, a 1-D array as one column) chosen in this one place for every format, and the
// header's note of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "matrix.hpp"

namespace sources {

// A numeric array of a file as a chooser lists it.
struct ArrayEntry {
  std::string name;                 // "/group/name" (HDF5) or "group/name" (NetCDF)
  std::vector<std::int64_t> shape;  // slowest-varying first
  std::string type;                 // "f8", "i2", "u1", ...
};

// "200 x 300 x 4"; "0-D" for no dimensions.
std::string shape_text(const std::vector<std::int64_t>& shape);

// One line of a chooser: name, shape and type in columns of the given widths.
std::string entry_line(const ArrayEntry& entry, std::size_t name_width, std::size_t shape_width);

// The kind a stored numeric type is viewed as, and whether the view converts (then read-only).
struct KindChoice {
  engine::Kind kind = engine::Kind::R8;
  bool converted = false;
};
// Floats of 2, 4 and 8 bytes and integers of 1, 2, 4 and 8 bytes, signed or not, are kinds
// of their own; other sizes are converted: floats as R4 (narrower) or R8, integers as R8.
KindChoice kind_for(bool is_float, bool is_signed, std::size_t bytes);
// "f8", "i2", "u1", ...
std::string type_code(bool is_float, bool is_signed, std::size_t bytes);

// The plane shown of an array: the leading indexes (from --at, zeros where not given) and
// the row and column counts; a 1-D array is one column.
struct Plane {
  std::vector<std::int64_t> leading;
  std::int64_t rows = 0;
  std::int64_t cols = 0;
};
// The plane, or the reason there is none (wrong --at, an empty or too large dimension) as
// a phrase that follows the array's name.
struct PlaneOrError {
  std::optional<Plane> plane;
  std::string error;
};
// option is how the leading indexes were given: "--at" on a command line, "at" in Python.
PlaneOrError make_plane(const std::vector<std::int64_t>& shape, const std::vector<std::int64_t>& at,
                        std::string_view option = "--at");

// The header's note of the plane of an N-D array, "at [3,:,:]"; empty for a 1-D or 2-D one.
std::string plane_note(const Plane& plane);

// The note with another part after it, parts separated by ", ".
std::string with_note(std::string note, const std::string& part);

}  // namespace sources
