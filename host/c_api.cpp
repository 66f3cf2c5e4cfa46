// The C entry points: each takes its arguments by pointer, makes sure the host has a
// terminal, and calls the routine of the same name.
#include <string_view>

#include "dc.hpp"
#include "host_terminal.hpp"
#include "matview.h"
#include "window.hpp"

namespace {
// A C text is read up to its terminator and never past its NUL.
std::string_view c_text(const char* text) {
  return text == nullptr ? std::string_view() : text;
}
}  // namespace

extern "C" {

void dcview(float* MATR4, double* MATR8, int16_t* MATI2, int32_t* MATI4, const int16_t* NROWS,
            const int16_t* NCOLS, const int16_t* KIND, const char* TITLE) {
  host::ViewerTerminal terminal;
  ::dcview(MATR4, MATR8, MATI2, MATI4, *NROWS, *NCOLS, *KIND, TITLE);
}

void Wopen(uint16_t* WID, const int16_t* frame_attribute, const int16_t* text_attribute,
           const int16_t* top, const int16_t* left, const int16_t* rows, const int16_t* cols,
           const char* title, const int16_t* frame_style, const int16_t* title_placement,
           const int16_t* bracket_style) {
  host::use_terminal();
  ::Wopen(*WID, *frame_attribute, *text_attribute, *top, *left, *rows, *cols, c_text(title),
          *frame_style, *title_placement, *bracket_style);
}

void Wclose(const uint16_t* WID) {
  host::use_terminal();
  ::Wclose(*WID);
}

void Wprint(const uint16_t* WID, const char* text) {
  host::use_terminal();
  ::Wprint(*WID, c_text(text));
}

void Wcleol(const uint16_t* WID) {
  host::use_terminal();
  ::Wcleol(*WID);
}

void Wsetcp(const uint16_t* WID, int16_t* row, int16_t* column) {
  host::use_terminal();
  ::Wsetcp(*WID, *row, *column);
}

void Wcrlf(const uint16_t* WID) {
  host::use_terminal();
  ::Wcrlf(*WID);
}

void Wcrx(const uint16_t* WID) {
  host::use_terminal();
  ::Wcrx(*WID);
}

void Wlfx(const uint16_t* WID) {
  host::use_terminal();
  ::Wlfx(*WID);
}

int16_t WgetI2(const uint16_t* WID, int16_t* status) {
  host::use_terminal();
  return ::WgetI2(*WID, *status);
}

int32_t Wgeti4(const uint16_t* WID, int16_t* status) {
  host::use_terminal();
  return ::Wgeti4(*WID, *status);
}

float WgetR4(const uint16_t* WID, int16_t* status) {
  host::use_terminal();
  return ::WgetR4(*WID, *status);
}

double WGETR8(const uint16_t* WID, int16_t* status) {
  host::use_terminal();
  return ::WGETR8(*WID, *status);
}

void matview_attach_terminal(void) {
  host::attach_terminal();
}
void matview_detach_terminal(void) {
  host::detach_terminal();
}

}  // extern "C"
