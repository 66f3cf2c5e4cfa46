/*
 * Implements the checked viewer call and the text reading behind the C entries. view checks NROWS,
 * NCOLS and KIND, then the array KIND selects, then (when strict) the ranges, and only then builds
 * the padded title and takes the terminal. text_argument turns a C pointer into a string_view kept
 * within its bound.
 */
#include "checked_calls.hpp"

#include <cstdio>
#include <cstring>
#include <matview/dc.hpp>

#include "entry_arguments.hpp"
#include "host_entry.hpp"

namespace host {

int view(const char* routine, bool strict, float* MATR4, double* MATR8, std::int16_t* MATI2,
         std::int32_t* MATI4, const std::int16_t* NROWS, const std::int16_t* NCOLS,
         const std::int16_t* KIND, const char* TITLE, std::size_t title_length) {
  if (!all_given(routine, {{NROWS, "NROWS"}, {NCOLS, "NCOLS"}, {KIND, "KIND"}})) {
    return kBadArgument;
  }
  // KIND can choose which array must be given only after KIND itself is known to be non-NULL; for
  // KIND 5 the dummy passes, and without strict an empty grid is shown.
  if (!all_given(routine, {selected_array(*KIND, MATR4, MATR8, MATI2, MATI4)})) {
    return kBadArgument;
  }
  if (strict && (*KIND < 1 || *KIND > 4 || *NROWS < 1 || *NCOLS < 1)) {
    std::fprintf(stderr,
                 "matview: %s: KIND %d, NROWS %d, NCOLS %d: KIND must be 1 to 4 and the counts "
                 "at least 1; the call does nothing.\n",
                 routine, *KIND, *NROWS, *NCOLS);
    return kBadArgument;
  }
  const Title title = blank_padded_title(TITLE, title_length);
  // The terminal for the whole call, so that a host can tell whether the viewer ran.
  const console::PublicEntry entry(console::EntryKind::Viewer, routine);
  // The entry is held until ::dcview returns; if the terminal can't be taken, the viewer never
  // runs and 1 is returned.
  if (!entry.proceed()) return kNoTerminal;
  ::dcview(MATR4, MATR8, MATI2, MATI4, *NROWS, *NCOLS, *KIND, title.data());
  return kViewed;
}

bool text_argument(const char* routine, const char* name, const char* text, std::size_t length,
                   bool may_be_null, std::string_view& out) {
  if (text == nullptr) {
    out = {};
    // A required NULL text is reported through all_given, which prints the line and returns false.
    return may_be_null || all_given(routine, {{text, name}});
  }
  if (length == kCText) {
    out = std::string_view(text);
    return true;
  }
  // With a bound of 8, a text holding "AB" and its NUL gives "AB"; with no NUL in the 8 bytes, all
  // 8 are taken.
  const void* end = std::memchr(text, '\0', length);
  out = std::string_view(
      text,
      end == nullptr ? length : static_cast<std::size_t>(static_cast<const char*>(end) - text));
  return true;
}

}  // namespace host
