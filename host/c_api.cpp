// The C entry points: each checks its pointers (a NULL one makes the call return at once
// with one line on standard error) and calls the routine of the same name, which takes the
// terminal on first use.
#include <matview/matview.h>

#include <cstddef>
#include <string_view>

#include "checked_calls.hpp"
#include "entry_arguments.hpp"
#include "host_terminal.hpp"
#include "window.hpp"

namespace {

using host::all_given;

// The C title is read up to its NUL, never further than the 12 characters the viewer shows.
constexpr std::size_t kTitleLength = 12;

}  // namespace

extern "C" {

// Passes strict as false, so a KIND outside 1-4 or counts below 1 still reach the viewer; the
// status is dropped because dcview returns nothing.
void dcview(float* MATR4, double* MATR8, int16_t* MATI2, int32_t* MATI4, const int16_t* NROWS,
            const int16_t* NCOLS, const int16_t* KIND, const char* TITLE) {
  host::view("dcview", false, MATR4, MATR8, MATI2, MATI4, NROWS, NCOLS, KIND, TITLE, kTitleLength);
}

// The same call with the strict checks; the int returned is host::view's status: 0 viewed, 1 no
// terminal, 2 bad argument.
int matview_view(float* MATR4, double* MATR8, int16_t* MATI2, int32_t* MATI4, const int16_t* NROWS,
                 const int16_t* NCOLS, const int16_t* KIND, const char* TITLE) {
  return host::view("matview_view", true, MATR4, MATR8, MATI2, MATI4, NROWS, NCOLS, KIND, TITLE,
                    kTitleLength);
}

void Wopen(uint16_t* WID, const int16_t* frame_attribute, const int16_t* text_attribute,
           const int16_t* top, const int16_t* left, const int16_t* rows, const int16_t* cols,
           const char* title, const int16_t* frame_style, const int16_t* title_placement,
           const int16_t* bracket_style) {
  // Stays empty when title is NULL, which this routine allows; otherwise the title is read up to
  // its NUL with no length limit.
  std::string_view text;
  // Every pointer is checked before any is dereferenced; the first NULL one is reported and no
  // window is opened.
  if (!all_given("Wopen", {{WID, "WID"},
                           {frame_attribute, "frame_attribute"},
                           {text_attribute, "text_attribute"},
                           {top, "top"},
                           {left, "left"},
                           {rows, "rows"},
                           {cols, "cols"},
                           {frame_style, "frame_style"},
                           {title_placement, "title_placement"},
                           {bracket_style, "bracket_style"}}) ||
      !host::text_argument("Wopen", "title", title, host::kCText, true, text)) {
    return;
  }
  ::Wopen(*WID, *frame_attribute, *text_attribute, *top, *left, *rows, *cols, text, *frame_style,
          *title_placement, *bracket_style);
}

void Wclose(const uint16_t* WID) {
  // WID is the only argument, so one check guards the call.
  if (all_given("Wclose", {{WID, "WID"}})) ::Wclose(*WID);
}

void Wprint(const uint16_t* WID, const char* text) {
  std::string_view view;
  if (all_given("Wprint", {{WID, "WID"}}) &&
      host::text_argument("Wprint", "text", text, host::kCText, false, view)) {
    ::Wprint(*WID, view);
  }
}

void Wcleol(const uint16_t* WID) {
  if (all_given("Wcleol", {{WID, "WID"}})) ::Wcleol(*WID);
}

void Wsetcp(const uint16_t* WID, int16_t* row, int16_t* column) {
  if (all_given("Wsetcp", {{WID, "WID"}, {row, "row"}, {column, "column"}})) {
    ::Wsetcp(*WID, *row, *column);
  }
}

void Wcrlf(const uint16_t* WID) {
  if (all_given("Wcrlf", {{WID, "WID"}})) ::Wcrlf(*WID);
}

void Wcrx(const uint16_t* WID) {
  if (all_given("Wcrx", {{WID, "WID"}})) ::Wcrx(*WID);
}

void Wlfx(const uint16_t* WID) {
  if (all_given("Wlfx", {{WID, "WID"}})) ::Wlfx(*WID);
}

// With a NULL WID or status, 0 is returned without the window being read and without *status being
// touched.
int16_t WgetI2(const uint16_t* WID, int16_t* status) {
  if (!all_given("WgetI2", {{WID, "WID"}, {status, "status"}})) return 0;
  return ::WgetI2(*WID, *status);
}

// As in WgetI2, 0 comes back when either pointer is NULL.
int32_t Wgeti4(const uint16_t* WID, int16_t* status) {
  if (!all_given("Wgeti4", {{WID, "WID"}, {status, "status"}})) return 0;
  return ::Wgeti4(*WID, *status);
}

// As in WgetI2, 0.0f comes back when either pointer is NULL.
float WgetR4(const uint16_t* WID, int16_t* status) {
  if (!all_given("WgetR4", {{WID, "WID"}, {status, "status"}})) return 0;
  return ::WgetR4(*WID, *status);
}

// As in WgetI2, 0.0 comes back when either pointer is NULL.
double WGETR8(const uint16_t* WID, int16_t* status) {
  if (!all_given("WGETR8", {{WID, "WID"}, {status, "status"}})) return 0;
  return ::WGETR8(*WID, *status);
}

// Takes no pointers, so there is nothing to check; it passes its own routine name as the other
// entries do.
void matview_attach_terminal(void) {
  host::attach_terminal("matview_attach_terminal");
}
// The only entry here that passes no routine name.
void matview_detach_terminal(void) {
  host::detach_terminal();
}

}  // extern "C"
