// What the dataset readers (HDF5, NetCDF) share: the list entry of an array in a file, the
// plane of an N-D array that the viewer shows (the last two dimensions, a 1-D array as one
// column), the turn of a row-major block into the engine's column-major one, and the chunk
// cache that holds what one screen touches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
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
PlaneOrError make_plane(const std::vector<std::int64_t>& shape,
                        const std::vector<std::int64_t>& at);

// The header's note of the plane of an N-D array, "at [3,:,:]"; empty for a 1-D or 2-D one.
std::string plane_note(const Plane& plane);

// The note with another part after it, parts separated by ", ".
std::string with_note(std::string note, const std::string& part);

// Turns a rows x cols block stored row by row into the engine's column-major order.
void row_major_to_column_major(const std::byte* in, std::byte* out, std::int64_t rows,
                               std::int64_t cols, std::size_t element_bytes);

// Bytes of chunk cache that hold every chunk one screen (up to 128 rows and 48 cells) can
// touch, between 1 MiB and 32 MiB: enough that paging inside the chunks of a screen never
// decompresses a chunk twice, and memory that follows the screen, not the dataset.
std::size_t screen_chunk_cache_bytes(std::int64_t chunk_rows, std::int64_t chunk_cols,
                                     std::size_t chunk_bytes);

}  // namespace sources
