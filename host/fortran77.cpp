// The external names a Fortran 77 host links against with gfortran: lower case with a
// trailing underscore, every argument by reference, and the hidden length of each CHARACTER
// argument after the others. A CHARACTER argument is read within its declared length only.
#include <matview/matview.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "checked_calls.hpp"
#include "entry_arguments.hpp"
#include "window.hpp"

namespace {
using FortranLength = std::size_t;
}  // namespace

extern "C" {

// Declared with MATVIEW_API so that, under GCC or Clang, these gfortran-style names stay visible
// outside the library; each routine with a TITLE or text argument takes exactly one trailing
// FortranLength for it.
MATVIEW_API void dcview_(float* MATR4, double* MATR8, int16_t* MATI2, int32_t* MATI4,
                         const int16_t* NROWS, const int16_t* NCOLS, const int16_t* KIND,
                         const char* TITLE, FortranLength length);
MATVIEW_API int32_t matview_view_(float* MATR4, double* MATR8, int16_t* MATI2, int32_t* MATI4,
                                  const int16_t* NROWS, const int16_t* NCOLS, const int16_t* KIND,
                                  const char* TITLE, FortranLength length);
// The final length belongs to title, the only CHARACTER argument among the eleven.
MATVIEW_API void wopen_(uint16_t* WID, const int16_t* frame_attribute,
                        const int16_t* text_attribute, const int16_t* top, const int16_t* left,
                        const int16_t* rows, const int16_t* cols, const char* title,
                        const int16_t* frame_style, const int16_t* title_placement,
                        const int16_t* bracket_style, FortranLength length);
MATVIEW_API void wclose_(const uint16_t* WID);
MATVIEW_API void wprint_(const uint16_t* WID, const char* text, FortranLength length);
MATVIEW_API void wcleol_(const uint16_t* WID);
MATVIEW_API void wsetcp_(const uint16_t* WID, int16_t* row, int16_t* column);
MATVIEW_API void wcrlf_(const uint16_t* WID);
MATVIEW_API void wcrx_(const uint16_t* WID);
MATVIEW_API void wlfx_(const uint16_t* WID);
MATVIEW_API int16_t wgeti2_(const uint16_t* WID, int16_t* status);
MATVIEW_API int32_t wgeti4_(const uint16_t* WID, int16_t* status);
MATVIEW_API float wgetr4_(const uint16_t* WID, int16_t* status);
MATVIEW_API double wgetr8_(const uint16_t* WID, int16_t* status);
MATVIEW_API void matview_attach_terminal_();
MATVIEW_API void matview_detach_terminal_();

void dcview_(float* MATR4, double* MATR8, int16_t* MATI2, int32_t* MATI4, const int16_t* NROWS,
             const int16_t* NCOLS, const int16_t* KIND, const char* TITLE, FortranLength length) {
  // Takes the same path as matview_view_, under the name DCVIEW and with false where that one
  // passes true; a Fortran subroutine has no result, so host::view's value is dropped here.
  host::view("DCVIEW", false, MATR4, MATR8, MATI2, MATI4, NROWS, NCOLS, KIND, TITLE, length);
}

int32_t matview_view_(float* MATR4, double* MATR8, int16_t* MATI2, int32_t* MATI4,
                      const int16_t* NROWS, const int16_t* NCOLS, const int16_t* KIND,
                      const char* TITLE, FortranLength length) {
  // Hands host::view's result back to the Fortran caller as the value of a 4-byte integer
  // function.
  return host::view("MATVIEW_VIEW", true, MATR4, MATR8, MATI2, MATI4, NROWS, NCOLS, KIND, TITLE,
                    length);
}

void wopen_(uint16_t* WID, const int16_t* frame_attribute, const int16_t* text_attribute,
            const int16_t* top, const int16_t* left, const int16_t* rows, const int16_t* cols,
            const char* title, const int16_t* frame_style, const int16_t* title_placement,
            const int16_t* bracket_style, FortranLength length) {
  // Filled by text_argument with the title read within length; it stays empty when a check fails,
  // but is then never used.
  std::string_view text;
  // Title is left out of this list because matview.h lets Wopen take a NULL title; text_argument
  // checks it instead, and through the short-circuit of || it runs only when every pointer here is
  // given.
  if (!host::all_given("WOPEN", {{WID, "WID"},
                                 {frame_attribute, "frame_attribute"},
                                 {text_attribute, "text_attribute"},
                                 {top, "top"},
                                 {left, "left"},
                                 {rows, "rows"},
                                 {cols, "cols"},
                                 {frame_style, "frame_style"},
                                 {title_placement, "title_placement"},
                                 {bracket_style, "bracket_style"}}) ||
      !host::text_argument("WOPEN", "title", title, length, true, text)) {
    // Nothing has been dereferenced yet, so a failed check returns before any window is drawn.
    return;
  }
  ::Wopen(*WID, *frame_attribute, *text_attribute, *top, *left, *rows, *cols, text, *frame_style,
          *title_placement, *bracket_style);
}

void wprint_(const uint16_t* WID, const char* text, FortranLength length) {
  std::string_view view;
  // The same two checks as wopen_, with only WID required and false passed where wopen_ passes
  // true; Wprint runs only when both succeed.
  if (host::all_given("WPRINT", {{WID, "WID"}}) &&
      host::text_argument("WPRINT", "text", text, length, false, view)) {
    ::Wprint(*WID, view);
  }
}

// None of the routines below takes a CHARACTER argument, so each passes its pointers unchanged to
// the pointer form declared in matview.h, with no hidden length to drop.
void wclose_(const uint16_t* WID) {
  Wclose(WID);
}
void wcleol_(const uint16_t* WID) {
  Wcleol(WID);
}
void wsetcp_(const uint16_t* WID, int16_t* row, int16_t* column) {
  // Row and column go on as writable pointers, so whatever Wsetcp writes back lands in the Fortran
  // variables.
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
// Each input field gives its value as the function result and writes status through the pointer.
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
// Lets Fortran reach the attach and detach routines as CALL MATVIEW_ATTACH_TERMINAL() and CALL
// MATVIEW_DETACH_TERMINAL().
void matview_attach_terminal_() {
  matview_attach_terminal();
}
void matview_detach_terminal_() {
  matview_detach_terminal();
}

}  // extern "C"
