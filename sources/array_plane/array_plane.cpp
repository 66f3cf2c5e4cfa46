/*
 * Helpers that file sources share: text for a shape and for a chooser line, a mapping from a
 * stored numeric type to an engine kind, and the choice of the 2-D plane shown. make_plane checks
 * the at indexes against the leading dimensions and rejects empty or oversized arrays. It returns
 * either the plane or an error phrase, and plane_note and with_note then build the header's note.
 */
#include "array_plane.hpp"

#include <algorithm>

namespace sources {

std::string shape_text(const std::vector<std::int64_t>& shape) {
  if (shape.empty()) return "0-D";
  std::string text;
  for (const std::int64_t n : shape) {
    if (!text.empty()) text += " x ";
    text += std::to_string(n);
  }
  return text;
}

std::string entry_line(const ArrayEntry& entry, std::size_t name_width, std::size_t shape_width) {
  std::string line = entry.name;
  // The name and the shape are padded to at least the given widths and never cut, so an over-long
  // name pushes the later columns right.
  line.resize(std::max(line.size(), name_width), ' ');
  std::string shape = shape_text(entry.shape);
  shape.resize(std::max(shape.size(), shape_width), ' ');
  return line + "  " + shape + "  " + entry.type;
}

KindChoice kind_for(bool is_float, bool is_signed, std::size_t bytes) {
  using engine::Kind;
  if (is_float) {
    if (bytes == 2) return {Kind::F2, false};
    if (bytes == 4) return {Kind::R4, false};
    if (bytes == 8) return {Kind::R8, false};
    // A float of an unusual size becomes converted R4 when it is narrower than 4 bytes, such as 3
    // bytes; 10 or 16 bytes become converted R8.
    return {bytes < 4 ? Kind::R4 : Kind::R8, true};
  }
  switch (bytes) {
    case 1:
      return {is_signed ? Kind::I1 : Kind::U1, false};
    case 2:
      return {is_signed ? Kind::I2 : Kind::U2, false};
    case 4:
      return {is_signed ? Kind::I4 : Kind::U4, false};
    case 8:
      return {is_signed ? Kind::I8 : Kind::U8, false};
    default:
      break;
  }
  // Integers of other sizes, such as 16 bytes, are converted to R8.
  return {Kind::R8, true};
}

std::string type_code(bool is_float, bool is_signed, std::size_t bytes) {
  const char letter = is_float ? 'f' : (is_signed ? 'i' : 'u');
  return letter + std::to_string(bytes);
}

PlaneOrError make_plane(const std::vector<std::int64_t>& shape, const std::vector<std::int64_t>& at,
                        std::string_view option) {
  PlaneOrError result;
  if (shape.empty()) {
    result.error = "has no dimensions";
    return result;
  }
  // For shape {5,200,300}, leading_count is 1; a 1-D or 2-D array has none.
  const std::size_t leading_count = shape.size() < 2 ? 0 : shape.size() - 2;
  if (at.size() > leading_count) {
    result.error = "has " + std::to_string(leading_count) + " leading dimension" +
                   (leading_count == 1 ? "" : "s") + ", " + std::string(option) + " gives " +
                   std::to_string(at.size()) + " index" + (at.size() == 1 ? "" : "es");
    return result;
  }
  for (const std::int64_t n : shape) {
    if (n == 0) {
      result.error = "is empty (shape " + shape_text(shape) + ")";
      return result;
    }
  }
  Plane plane;
  for (std::size_t d = 0; d < leading_count; ++d) {
    // Missing indexes default to 0: shape {2,3,4,5} with one index 1 selects leading {1,0}.
    const std::int64_t index = d < at.size() ? at[d] : 0;
    if (index < 0 || index >= shape[d]) {
      result.error = "has " + std::to_string(shape[d]) + " elements in dimension " +
                     std::to_string(d + 1) + ", " + std::string(option) + " asks for index " +
                     std::to_string(index);
      return result;
    }
    plane.leading.push_back(index);
  }
  // A 1-D shape {7} gives a 7x1 plane; otherwise the last two dimensions are used, so {5,200,300}
  // gives 200x300.
  plane.rows = shape.size() == 1 ? shape[0] : shape[shape.size() - 2];
  plane.cols = shape.size() == 1 ? 1 : shape.back();
  if (plane.rows > engine::kMaxCount || plane.cols > engine::kMaxCount) {
    result.error = "has more than " + std::to_string(engine::kMaxCount) +
                   " rows or columns (shape " + shape_text(shape) + ")";
    return result;
  }
  result.plane = plane;
  return result;
}

std::string plane_note(const Plane& plane) {
  if (plane.leading.empty()) return {};
  std::string note = "at [";
  // Each index is followed by a comma, so leading {3} gives "at [3,:,:]".
  for (const std::int64_t index : plane.leading) note += std::to_string(index) + ",";
  return note + ":,:]";
}

// An empty part leaves the note as it is, and an empty note takes the part alone; with_note("a",
// "b") gives "a, b".
std::string with_note(std::string note, const std::string& part) {
  if (part.empty()) return note;
  return note.empty() ? part : note + ", " + part;
}

}  // namespace sources
