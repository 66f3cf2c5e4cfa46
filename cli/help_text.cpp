/*
 * Builds the --help manual as one string from three pieces in order: the fixed text up to the KEYS
 * heading, the key list that engine::fit_keys_text lays out with a four-blank indent, and the
 * fixed text from OPTIONS on. The string is built only once, and kHelpText is a view into it.
 */
#include "help_text.hpp"

#include <string>

#include "engine.hpp"

namespace cli {

namespace {

// The manual up to its list of keys, and from its options on.
constexpr std::string_view kBeforeKeys = R"(NAME
    matview - view and edit the numbers of a matrix file on the terminal

SYNOPSIS
    matview [OPTIONS] FILE

DESCRIPTION
    Shows the matrix in FILE in a grid the size of the terminal; the keys below
    move through it and edit it. U or Ctrl+Z undoes edits again and again, back
    to the first (the file gets the old value back); F cycles the number format
    (auto, classic, scientific, fixed, shortest; auto first). Rows and columns
    are counted from 1.

    The format is found from the file's content:
      .npy          numpy arrays, format versions 1.0 to 3.0. f4, f8, i2 and i4
                    in the machine's byte order are shown straight from the file
                    (no load time, whatever the size) and an edit is written to
                    the file at once. Other numeric types (i1, u1, u2, u4, i8,
                    u8, f2, bool, the other byte order) are converted for the
                    view and read-only. A 1-D array is one column; of an array
                    with more dimensions the last two are shown (see --at).
      .npz          numpy's archives of arrays (savez, savez_compressed): choose
                    the array (or name it with --dataset). An array stored
                    uncompressed is shown and edited in place in the archive;
                    a compressed one is read-only.
      Matrix Market array (dense) and coordinate (sparse) files, fields real,
                    integer and pattern, symmetries general, symmetric and
                    skew-symmetric. Cells a sparse file does not store show 0.
      CSV, TSV      numbers separated by commas, tabs, semicolons or blanks,
                    found from the first lines; a first row that is not numbers
                    names the columns; empty cells and nan are NaN. A first
                    line "sep=;" names the delimiter; "1,5" in a file separated
                    by semicolons or tabs is a decimal comma; lines starting
                    with # are skipped; columns of text are skipped, a first
                    one names the rows.

    Edits of Matrix Market and CSV/TSV files are kept until you quit; matview
    then asks whether to save them. A save writes a new file next to the old one
    and renames it over it, so an interrupted save leaves the old file intact.
    A CSV/TSV save rewrites only the edited cells and keeps every other byte.
    In a symmetric matrix an edit changes the mirror cell too.

    Loading a large text file shows its progress; Esc or Ctrl+C stops it.

KEYS
)";

// The raw string begins with a line break, so a break always stands between the last key line and
// the OPTIONS heading; kBeforeKeys likewise ends with a break after KEYS, so the first key starts
// on its own line.
constexpr std::string_view kAfterKeys = R"(
OPTIONS
    -r, --read-only   Show the file without allowing edits. A file you cannot
                      write is always shown read-only.
    -t, --title TEXT  The title in the header (default: the file's name).
    --classic         The 80 x 25 layout of the classic viewer (at most 32767
                      rows and columns).
    --at I,J,...      For an array of more than two dimensions, the indexes of
                      the leading dimensions, counted from 0 (default all 0).
    --dataset NAME    The dataset of an HDF5 file (or the array of a .npz file)
                      to show.
    --var NAME        The variable of a NetCDF file to show.
    -h, --help        Show this text and exit.
    -V, --version     Show the version and exit.

EXIT STATUS
    0   the viewer ran and was quit
    1   the file could not be read, is malformed, or could not be saved; or no
        terminal is attached
    2   the command line is wrong

EXAMPLES
    matview weights.npy
    matview --at 3,0 volume.npy
    matview --read-only --title "Stiffness" bcsstk14.mtx
    matview measurements.csv
)";

// A function-local static is built on its first call, so the joined text exists before kHelpText
// is initialized from it. It lives until the program ends, which keeps the view valid for the
// whole run; a temporary string here would leave the view dangling.
const std::string& manual() {
  static const std::string text =
      std::string(kBeforeKeys) + engine::fit_keys_text("    ") + std::string(kAfterKeys);
  return text;
}

}  // namespace

// Initialized when the program starts, by the call to manual(), so the key list is joined once and
// every later use of kHelpText only reads the finished text.
const std::string_view kHelpText = manual();

}  // namespace cli
