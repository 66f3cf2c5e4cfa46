/*
 * Holds the table of formats and answers lookups on it. recognised_format tries every non-fallback
 * format in table order and then the fallbacks, so a fallback claims a file only when nothing else
 * does. format_list joins the list names for messages.
 */
#include "format_table.hpp"

#include <array>

#include "delimited_format.hpp"
#include "hdf5_format.hpp"
#include "matrix_market_format.hpp"
#include "netcdf_format.hpp"
#include "npy_format.hpp"
#include "npz_format.hpp"

namespace sources {

std::span<const FileFormat* const> file_formats() {
  // Order matters: the first format that recognises a file wins, and the lists follow this order.
  static const std::array<const FileFormat*, 6> formats = {
      &npy_format,       &npz_format,  &matrix_market_format,
      &delimited_format, &hdf5_format, &netcdf_format,
  };
  return formats;
}

const FileFormat* recognised_format(std::string_view first_bytes, const std::string& path) {
  for (const bool fallback : {false, true}) {
    for (const FileFormat* format : file_formats()) {
      if (format->fallback == fallback && format->recognises(first_bytes, path)) return format;
    }
  }
  return nullptr;
}

std::string format_list() {
  std::string list;
  const auto formats = file_formats();
  for (std::size_t k = 0; k < formats.size(); ++k) {
    // Every name but the first is preceded by ", ", except the last, which gets " or ".
    if (k > 0) list += k + 1 == formats.size() ? " or " : ", ";
    list += formats[k]->list_name;
  }
  return list;
}

}  // namespace sources
