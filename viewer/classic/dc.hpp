// The matrix viewer: dcview shows a column-major numeric array of one of four element kinds
// (1 R4 32-bit float, 2 R8 64-bit float, 3 I2 16-bit integer, 4 I4 32-bit integer) in a
// scrolling grid, lets the user move, jump (GoTo) and overwrite cells (Edit), and returns
// after a confirmed Quit with the caller's screen restored. The other routines are its
// parts; every argument is a reference (arrays are pointers to their first element).
// dcview itself is declared in the public header, for hosts.
#pragma once

#include <cstdint>
#include <matview/dc.hpp>

namespace dc {
// The line buffer LINEBUF: kLines lines of kLineLength characters, line k from
// LINEBUF + (k - 1) * kLineLength.
inline constexpr int kLineLength = 132;
inline constexpr int kLines = 19;
}  // namespace dc

// Redraws the grid window: heading row, the visible rows, then the highlighted cell.
void dcdraw(const float* MATR4, const double* MATR8, const std::int16_t* MATI2,
            const std::int32_t* MATI4, const std::int16_t& KIND, const std::int16_t& NROWS,
            const std::int16_t& NCOLS, const std::int16_t& TOPROW, const std::int16_t& LEFTCOL,
            const std::int16_t& BOTROW, const std::int16_t& RIGHTCOL, const std::int16_t& CURROW,
            const std::int16_t& CURCOL, const std::int16_t& VISROWS, const std::int16_t& VISCOLS,
            const std::uint16_t& WIDGRID, char* LINEBUF);

// Blanks characters 1 to count of the buffer; nothing when count is below 1.
void dcblank(char* buffer, const std::int16_t& count);

// Repaints the cell at (PREVROW, PREVCOL) of the view plain, then (CURROW, CURCOL) highlighted.
void dcmove(const float* MATR4, const double* MATR8, const std::int16_t* MATI2,
            const std::int32_t* MATI4, const std::int16_t& KIND, const std::int16_t& NROWS,
            const std::int16_t& NCOLS, const std::int16_t& TOPROW, const std::int16_t& LEFTCOL,
            const std::int16_t& BOTROW, const std::int16_t& RIGHTCOL, const std::int16_t& CURROW,
            const std::int16_t& CURCOL, const std::int16_t& VISROWS, const std::int16_t& VISCOLS,
            const std::uint16_t& WIDGRID, char* LINEBUF, const std::int16_t& PREVROW,
            const std::int16_t& PREVCOL);

// Repaints the highlighted cell with the grid window's normal attribute.
void dcplain(const float* MATR4, const double* MATR8, const std::int16_t* MATI2,
             const std::int32_t* MATI4, const std::int16_t& KIND, const std::int16_t& NROWS,
             const std::int16_t& NCOLS, const std::int16_t& TOPROW, const std::int16_t& LEFTCOL,
             const std::int16_t& BOTROW, const std::int16_t& RIGHTCOL, const std::int16_t& CURROW,
             const std::int16_t& CURCOL, const std::int16_t& VISROWS, const std::int16_t& VISCOLS,
             const std::uint16_t& WIDGRID);

// Writes "R: row C: column" of the highlighted cell on the header line, screen (1, 60).
void dcstat(const std::int16_t& TOPROW, const std::int16_t& LEFTCOL, const std::int16_t& CURROW,
            const std::int16_t& CURCOL, const std::uint16_t& WIDHEAD);

// GoTo dialog on the grid window's row 17: GOCANCEL 0 and a target within NROWS x NCOLS,
// or the non-zero status of the input field that ended it.
void dcgoto(const std::uint16_t& WIDGRID, std::int16_t& GOROW, std::int16_t& GOCOL,
            std::int16_t& GOCANCEL, const std::int16_t& NROWS, const std::int16_t& NCOLS);

// Edit dialog on the grid window's row 17: reads a value of the element kind and stores it
// into the highlighted element when the entry is accepted.
void dcedit(const std::uint16_t& WIDGRID, float* MATR4, double* MATR8, std::int16_t* MATI2,
            std::int32_t* MATI4, const std::int16_t& KIND, const std::int16_t& NROWS,
            const std::int16_t& NCOLS, const std::int16_t& TOPROW, const std::int16_t& LEFTCOL,
            const std::int16_t& CURROW, const std::int16_t& CURCOL);
