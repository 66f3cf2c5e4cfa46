/*
 * Supplies the argument checks of the C entries. all_given reports the first NULL pointer,
 * blank_padded_title copies at most 12 characters over blanks, and selected_array maps KIND to the
 * array pointer that all_given should check.
 */
#include "entry_arguments.hpp"

#include <algorithm>
#include <cstdio>

namespace host {

bool all_given(const char* routine, std::initializer_list<Argument> arguments) {
  for (const Argument& argument : arguments) {
    if (argument.pointer == nullptr) {
      std::fprintf(stderr, "matview: %s: %s is a NULL pointer; the call does nothing.\n", routine,
                   argument.name);
      return false;
    }
  }
  return true;
}

Title blank_padded_title(const char* text, std::size_t length) {
  Title title;
  title.fill(' ');
  if (text == nullptr) return title;
  const std::size_t limit = std::min(length, title.size());
  // Copying stops at the NUL, at length or at 12: "Stiffness" fills 9 and leaves 3 blanks. No NUL
  // is added.
  for (std::size_t i = 0; i < limit && text[i] != '\0'; ++i) title[i] = text[i];
  return title;
}

Argument selected_array(std::int16_t kind, const float* r4, const double* r8,
                        const std::int16_t* i2, const std::int32_t* i4) {
  // A static object gives a non-NULL address for any KIND outside 1-4, so all_given lets it
  // through.
  static const char none = 0;
  switch (kind) {
    case 1:
      return {r4, "MATR4"};
    case 2:
      return {r8, "MATR8"};
    case 3:
      return {i2, "MATI2"};
    case 4:
      return {i4, "MATI4"};
    default:
      return {&none, "no array"};
  }
}

}  // namespace host
