// The matrix viewer for C++ hosts. dcview shows a column-major numeric array of one of four
// element kinds (1 R4 32-bit float, 2 R8 64-bit float, 3 I2 16-bit integer, 4 I4 32-bit
// integer) in a scrolling grid, lets the user move, jump (GoTo) and overwrite cells (Edit),
// and returns after a confirmed Quit with the caller's screen restored. The terminal is taken
// for the call and given back when it returns; without a terminal dcview returns at once
// after one line on standard error, the array untouched.
#pragma once

#include <matview/export.h>

#include <cstdint>

// Runs the viewer until the user confirms Quit. Only the array named by KIND is read or
// written; TITLE supplies exactly 12 characters.
MATVIEW_API void dcview(float* MATR4, double* MATR8, std::int16_t* MATI2, std::int32_t* MATI4,
                        const std::int16_t& NROWS, const std::int16_t& NCOLS,
                        const std::int16_t& KIND, const char* TITLE);
