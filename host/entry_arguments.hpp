// The checks of the C and Fortran entries: a NULL pointer where the routine needs one makes
// the call return at once, after one line on standard error naming the routine and the
// argument; and the viewer's 12-character title, taken from a C or Fortran text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace host {

struct Argument {
  const void* pointer;
  const char* name;
};

// True when every argument is given; otherwise reports the first NULL one.
bool all_given(const char* routine, std::initializer_list<Argument> arguments);

// The title as the viewer shows it: the text up to its NUL or its length, whichever comes
// first, and at most 12 characters, padded with blanks. NULL is a blank title.
using Title = std::array<char, 12>;
Title blank_padded_title(const char* text, std::size_t length);

// The array that KIND (1 R4, 2 R8, 3 I2, 4 I4) selects, with its name; for a KIND that
// names no array, a dummy that counts as given (the viewer then shows an empty grid).
Argument selected_array(std::int16_t kind, const float* r4, const double* r8,
                        const std::int16_t* i2, const std::int32_t* i4);

}  // namespace host
