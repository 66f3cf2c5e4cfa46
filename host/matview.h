/* The matrix viewer and window library for host programs in C (and, through the Fortran
 * bindings, Fortran). Every argument is a pointer, as in Fortran's calling convention:
 * arrays are column-major with indexes from 1, integers are 16-bit unless the name says
 * otherwise, and a routine reads and writes only the width it documents, so a 16-bit result
 * delivered into a wider variable leaves the variable's high bytes as they were. Texts end at
 * their first grave accent (`) or NUL.
 *
 * The terminal: a host that never attached one gets it on the first call, and gets it back
 * (its own screen restored) when dcview returns, or at exit after window calls alone.
 * A host that wants the terminal for longer calls matview_attach_terminal() and
 * matview_detach_terminal() around its work. */
#ifndef MATVIEW_H
#define MATVIEW_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Shows the NROWS x NCOLS matrix of the given KIND (1 R4, 2 R8, 3 I2, 4 I4) in the viewer
 * until the user quits; edits change the array of that kind in place. TITLE: 12 characters. */
void dcview(float* MATR4, double* MATR8, int16_t* MATI2, int32_t* MATI4, const int16_t* NROWS,
            const int16_t* NCOLS, const int16_t* KIND, const char* TITLE);

/* Windows: open (saving the screen it covers) and close (restoring it), in reverse order. */
void Wopen(uint16_t* WID, const int16_t* frame_attribute, const int16_t* text_attribute,
           const int16_t* top, const int16_t* left, const int16_t* rows, const int16_t* cols,
           const char* title, const int16_t* frame_style, const int16_t* title_placement,
           const int16_t* bracket_style);
void Wclose(const uint16_t* WID);

/* Text output and the window cursor. */
void Wprint(const uint16_t* WID, const char* text);
void Wcleol(const uint16_t* WID);
void Wsetcp(const uint16_t* WID, int16_t* row, int16_t* column);
void Wcrlf(const uint16_t* WID);
void Wcrx(const uint16_t* WID);
void Wlfx(const uint16_t* WID);

/* Numeric input fields at the window cursor; status 0 value, 1 Esc, -1 rejected. */
int16_t WgetI2(const uint16_t* WID, int16_t* status);
int32_t Wgeti4(const uint16_t* WID, int16_t* status);
float WgetR4(const uint16_t* WID, int16_t* status);
double WGETR8(const uint16_t* WID, int16_t* status);

/* Keeps the terminal attached across calls until matview_detach_terminal. */
void matview_attach_terminal(void);
void matview_detach_terminal(void);

#ifdef __cplusplus
}
#endif

#endif
