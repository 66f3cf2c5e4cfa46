/* The matrix viewer and window library for host programs in C (and, through the Fortran
 * bindings, Fortran). Every argument is a pointer, as in Fortran's calling convention:
 * arrays are column-major with indexes from 1, integers are 16-bit unless the name says
 * otherwise (so counts go up to 32,767), and a routine reads and writes only the width it
 * documents, so a 16-bit result delivered into a wider variable leaves the variable's high
 * bytes as they were. Texts end at their first grave accent (`) or NUL.
 *
 * NULL pointers: only these may be NULL - the three arrays KIND does not select, TITLE (a
 * blank title) and the title of Wopen (no title). Any other NULL argument makes the call
 * return at once, touching nothing, after one line on standard error naming the routine and
 * the argument.
 *
 * The terminal: a host that never attached one gets it on its first call, and gets it back
 * (its own screen restored) when dcview returns, or at exit after window calls alone. When
 * standard input or output is redirected (host | tee log, host < data), the viewer runs on
 * the controlling terminal and the redirected streams carry only the host's own data. With no
 * terminal at all (no controlling terminal; TERM unset, unknown or dumb; a terminal that
 * cannot place the cursor) dcview returns at once, the array untouched, after one line on
 * standard error; window calls then do nothing (input fields report status 1, cancelled).
 * The library never ends its host for want of a terminal.
 * A host that wants the terminal for longer calls matview_attach_terminal() and
 * matview_detach_terminal() around its work. */
#ifndef MATVIEW_H
#define MATVIEW_H

#include <matview/export.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Shows the NROWS x NCOLS matrix of the given KIND (1 R4, 2 R8, 3 I2, 4 I4) in the viewer
 * until the user quits; edits change the array of that kind in place. TITLE: read up to its
 * NUL or 12 characters, blank-padded to 12. */
MATVIEW_API void dcview(float* MATR4, double* MATR8, int16_t* MATI2, int32_t* MATI4,
                        const int16_t* NROWS, const int16_t* NCOLS, const int16_t* KIND,
                        const char* TITLE);

/* dcview for hosts that want to know whether the viewer ran: 0 it ran, 1 there is no
 * terminal, 2 a bad argument (a NULL pointer, KIND not 1 to 4, a count below 1). */
MATVIEW_API int matview_view(float* MATR4, double* MATR8, int16_t* MATI2, int32_t* MATI4,
                             const int16_t* NROWS, const int16_t* NCOLS, const int16_t* KIND,
                             const char* TITLE);

/* Windows: open (saving the screen it covers) and close (restoring it), in reverse order. */
MATVIEW_API void Wopen(uint16_t* WID, const int16_t* frame_attribute, const int16_t* text_attribute,
                       const int16_t* top, const int16_t* left, const int16_t* rows,
                       const int16_t* cols, const char* title, const int16_t* frame_style,
                       const int16_t* title_placement, const int16_t* bracket_style);
MATVIEW_API void Wclose(const uint16_t* WID);

/* Text output and the window cursor. */
MATVIEW_API void Wprint(const uint16_t* WID, const char* text);
MATVIEW_API void Wcleol(const uint16_t* WID);
MATVIEW_API void Wsetcp(const uint16_t* WID, int16_t* row, int16_t* column);
MATVIEW_API void Wcrlf(const uint16_t* WID);
MATVIEW_API void Wcrx(const uint16_t* WID);
MATVIEW_API void Wlfx(const uint16_t* WID);

/* Numeric input fields at the window cursor; status 0 value, 1 Esc, -1 rejected. */
MATVIEW_API int16_t WgetI2(const uint16_t* WID, int16_t* status);
MATVIEW_API int32_t Wgeti4(const uint16_t* WID, int16_t* status);
MATVIEW_API float WgetR4(const uint16_t* WID, int16_t* status);
MATVIEW_API double WGETR8(const uint16_t* WID, int16_t* status);

/* Keeps the terminal attached across calls until matview_detach_terminal. Fortran 77:
 * CALL MATVIEW_ATTACH_TERMINAL() and CALL MATVIEW_DETACH_TERMINAL(). */
MATVIEW_API void matview_attach_terminal(void);
MATVIEW_API void matview_detach_terminal(void);

#ifdef __cplusplus
}
#endif

#endif
