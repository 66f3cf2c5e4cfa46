/*
 * Registers .npy files in the format table. A file is recognised by its magic bytes alone, and
 * opening one hands the path and options to open_npy.
 */
#include "npy_format.hpp"

#include "npy_file.hpp"

namespace sources {

namespace {

// The name is not looked at: any file that begins with these six bytes is taken, whatever it is
// called. A shorter file yields a shorter substring, which does not match.
bool recognises(std::string_view first_bytes, const std::string&) {
  return first_bytes.substr(0, 6) == "\x93NUMPY";
}

// Load progress is not reported; open_npy does all the work.
std::unique_ptr<OpenedFile> open(const std::string& path, const FileOptions& options,
                                 const LoadProgress&) {
  return open_npy(path, options);
}

}  // namespace

const FileFormat npy_format{
    .id = "npy",
    .name = "a .npy file",
    .list_name = ".npy",
    .help =
        "numpy arrays, format versions 1.0 to 3.0. f4, f8, i2 and i4\n"
        "in the machine's byte order are shown straight from the file\n"
        "(no load time, whatever the size) and an edit is written to\n"
        "the file at once. Other numeric types (i1, u1, u2, u4, i8,\n"
        "u8, f2, bool, the other byte order) are converted for the\n"
        "view and read-only. A 1-D array is one column; of an array\n"
        "with more dimensions the last two are shown (see --at).",
    .readme =
        "**.npy** (versions 1.0, 2.0, 3.0; either byte order; C or Fortran order). Every numeric\n"
        "dtype (`i1 u1 b1 i2 u2 i4 u4 i8 u8 f2 f4 f8 c8 c16`) is viewed straight from the file\n"
        "through a shared mapping: opening a 20 GB file takes as long as a 1 KB one, and an\n"
        "accepted edit is in the file at once (synced when you quit), in the file's own type and\n"
        "byte order (the other byte order is swapped on the way in and out). A 1-D array is one\n"
        "column; of more dimensions the last two are shown, at the leading indexes `--at` gives\n"
        "(default 0). A header that does not fit its file (a shape larger than the data, object "
        "or\n"
        "string elements, a damaged dictionary) is refused with a message saying what is wrong.",
    .recognises = recognises,
    .open = open,
    .takes_at = true,
};

}  // namespace sources
