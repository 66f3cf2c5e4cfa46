// The external names a Fortran 77 host links against with gfortran: lower case with a
// trailing underscore, every argument by reference, and the hidden length of each CHARACTER
// argument after the others.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host_terminal.hpp"
#include "matview.h"
#include "window.hpp"

namespace {
using FortranLength = std::size_t;

// A CHARACTER argument is read within its declared length only.
std::string_view fortran_text(const char* text, FortranLength length) {
  return std::string_view(text, length);
}
}  // namespace

extern "C" {

void dcview_(float* MATR4, double* MATR8, int16_t* MATI2, int32_t* MATI4, const int16_t* NROWS,
             const int16_t* NCOLS, const int16_t* KIND, const char* TITLE, FortranLength length) {
  // The viewer reads twelve characters; a shorter CHARACTER variable is padded with blanks
  // instead of being read past its end.
  char title[12];
  std::fill(std::begin(title), std::end(title), ' ');
  std::copy_n(TITLE, std::min<FortranLength>(length, sizeof title), title);
  dcview(MATR4, MATR8, MATI2, MATI4, NROWS, NCOLS, KIND, title);
}

void wopen_(uint16_t* WID, const int16_t* frame_attribute, const int16_t* text_attribute,
            const int16_t* top, const int16_t* left, const int16_t* rows, const int16_t* cols,
            const char* title, const int16_t* frame_style, const int16_t* title_placement,
            const int16_t* bracket_style, FortranLength length) {
  host::use_terminal();
  ::Wopen(*WID, *frame_attribute, *text_attribute, *top, *left, *rows, *cols,
          fortran_text(title, length), *frame_style, *title_placement, *bracket_style);
}

void wclose_(const uint16_t* WID) {
  Wclose(WID);
}

void wprint_(const uint16_t* WID, const char* text, FortranLength length) {
  host::use_terminal();
  ::Wprint(*WID, fortran_text(text, length));
}

void wcleol_(const uint16_t* WID) {
  Wcleol(WID);
}
void wsetcp_(const uint16_t* WID, int16_t* row, int16_t* column) {
  Wsetcp(WID, row, column);
}
void wcrlf_(const uint16_t* WID) {
  Wcrlf(WID);
}
void wcrx_(const uint16_t* WID) {
  Wcrx(WID);
}
void wlfx_(const uint16_t* WID) {
  Wlfx(WID);
}
int16_t wgeti2_(const uint16_t* WID, int16_t* status) {
  return WgetI2(WID, status);
}
int32_t wgeti4_(const uint16_t* WID, int16_t* status) {
  return Wgeti4(WID, status);
}
float wgetr4_(const uint16_t* WID, int16_t* status) {
  return WgetR4(WID, status);
}
double wgetr8_(const uint16_t* WID, int16_t* status) {
  return WGETR8(WID, status);
}

}  // extern "C"
