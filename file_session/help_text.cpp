/*
 * Builds the --help text from one manual-page template with two placeholders. help_text puts the
 * key list, indented four spaces, where {keys} stands. It puts a paragraph for each file format
 * where {formats} stands, taken from the format table in its listed order. format_paragraphs lays
 * those paragraphs out as a term beside hanging text, so a format added to the table shows up in
 * the help without any change to the template.
 */
#include "help_text.hpp"

#include <algorithm>

#include "engine.hpp"
#include "format_table.hpp"

namespace file_session {

namespace {

// The formats go where {formats} stands, the keys where {keys} does.
constexpr std::string_view kManualPage = R"(NAME
    matview - view and edit the numbers of a matrix file on the terminal

SYNOPSIS
    matview [OPTIONS] FILE
    matview [OPTIONS] FILE OTHER [--rtol X] [--atol Y]

DESCRIPTION
    Shows the matrix in FILE in a grid the size of the terminal; the keys below
    move through it and edit it. U or Ctrl+Z undoes edits again and again, back
    to the first (the file gets the old value back); F cycles the number format
    (auto, classic, scientific, fixed, shortest; auto first). Rows and columns
    are counted from 1.

    The format is found from the file's content:
{formats}

    Edits of Matrix Market and CSV/TSV files are kept until you quit; matview
    then asks whether to save them. A save writes a new file next to the old one
    and renames it over it, so an interrupted save leaves the old file intact.
    A CSV/TSV save rewrites only the edited cells and keeps every other byte.
    In a symmetric matrix an edit changes the mirror cell too.

    Loading a large text file shows its progress; Esc or Ctrl+C stops it.

    Given a second file, matview compares FILE with OTHER (of any format, opened
    read-only with the same options): every element of FILE that differs from
    OTHER's is marked with a diamond and its own colour, the header adds OTHER's
    value and the difference, ] and [ go to the next and previous difference and
    S counts them. Elements are equal when |a - b| <= atol + rtol * |b|, as numpy
    takes it; NaN equals NaN. The shapes must match.

KEYS
{keys}
OPTIONS
    -r, --read-only   Show the file without allowing edits. A file you cannot
                      write is always shown read-only.
    -t, --title TEXT  The title in the header (default: the file's name).
    --classic         The 80 x 25 layout of the classic viewer (at most 32767
                      rows and columns).
    --overview        Open in the overview: the whole matrix as a picture.
    --at I,J,...      For an array of more than two dimensions, the indexes of
                      the leading dimensions, counted from 0 (default all 0).
    --dataset NAME    The dataset of an HDF5 file (or the array of a .npz file)
                      to show.
    --var NAME        The variable of a NetCDF file to show.
    --rtol X          Comparing: the relative tolerance (default 0).
    --atol Y          Comparing: the absolute tolerance (default 0).
    -h, --help        Show this text and exit.
    -V, --version     Show the version and exit.

EXIT STATUS
    0   the viewer ran and was quit
    1   the file could not be read, is malformed, or could not be saved; or no
        terminal is attached; or the files compared have different shapes
    2   the command line is wrong

EXAMPLES
    matview weights.npy
    matview --at 3,0 volume.npy
    matview --read-only --title "Stiffness" bcsstk14.mtx
    matview measurements.csv
    matview --rtol 1e-6 --atol 1e-12 result.npy reference.csv
)";

// Each format's paragraph beside its name, as a manual page lists terms.
std::string format_paragraphs() {
  // Continuation lines are indented 6 + 14 = 20 spaces, the column where a first line's text
  // starts when the name fits within the term width.
  constexpr std::size_t kTermWidth = 14;
  const std::string indent(6 + kTermWidth, ' ');
  std::string text;
  for (const sources::FileFormat* format : sources::file_formats()) {
    std::string term(format->list_name);
    // Pads the name to 14 characters: "CSV" gets 11 blanks. A name of 14 characters or more gets
    // just one blank, so its first line starts past column 20 while its later lines still start at
    // 20.
    term.resize(std::max(kTermWidth, term.size() + 1), ' ');
    std::string_view help = format->help;
    std::string line_start = "      " + term;
    // Splits the help at newlines. A trailing newline ends the loop without adding an empty line,
    // while an empty line inside the help still gives a line holding only the indent.
    while (!help.empty()) {
      const std::size_t end = help.find('\n');
      text += line_start + std::string(help.substr(0, end)) + "\n";
      line_start = indent;
      // On the last line find gives npos and substr(0, npos) has already taken the rest, so the
      // help is emptied and the loop stops.
      help = end == std::string_view::npos ? std::string_view() : help.substr(end + 1);
    }
  }
  // Drops the final newline because the template already has one after {formats}; this needs the
  // table to have produced at least one line.
  text.pop_back();
  return text;
}

}  // namespace

std::string help_text() {
  std::string text(kManualPage);
  constexpr std::string_view kFormats = "{formats}";
  // {formats} is replaced before {keys}; that shifts the offsets after it, and the second find
  // works them out again on the new text.
  text.replace(text.find(kFormats), kFormats.size(), format_paragraphs());
  constexpr std::string_view kKeys = "{keys}";
  // The four-space indent matches the other sections of the manual page.
  text.replace(text.find(kKeys), kKeys.size(), engine::fit_keys_text("    "));
  return text;
}

}  // namespace file_session
