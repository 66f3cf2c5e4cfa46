// The routines behind the C and Fortran entries: arguments checked for NULL (one line on
// standard error naming `routine` and the argument, then nothing done), texts read within
// their bounds, and the terminal taken on first use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace host {

// What matview_view answers.
enum ViewStatus : int { kViewed = 0, kNoTerminal = 1, kBadArgument = 2 };

// The viewer. `strict` also refuses a KIND outside 1-4 and counts below 1 (matview_view);
// without it such a call shows the empty grid, as dcview always has. The title is read up
// to its NUL or title_length characters, at most 12, blank-padded; NULL is blank.
int view(const char* routine, bool strict, float* MATR4, double* MATR8, std::int16_t* MATI2,
         std::int32_t* MATI4, const std::int16_t* NROWS, const std::int16_t* NCOLS,
         const std::int16_t* KIND, const char* TITLE, std::size_t title_length);

// The length of a C text: up to its NUL.
inline constexpr std::size_t kCText = static_cast<std::size_t>(-1);

// A text argument: up to its NUL within `length` (kCText: a C text); false (reported) when NULL and
// required.
bool text_argument(const char* routine, const char* name, const char* text, std::size_t length,
                   bool may_be_null, std::string_view& out);

}  // namespace host
