/*
 * Registers delimited text as a file format: a byte test that lets text of numbers through, and an
 * opener that passes the path on to open_delimited.
 */
#include "delimited_format.hpp"

#include "delimited_file.hpp"

namespace sources {

namespace {

// Text of numbers: no NUL bytes and mostly printable.
bool recognises(std::string_view bytes, const std::string&) {
  // Control bytes other than line ends and tabs may make up at most one percent of the sample, so
  // 1000 bytes allow 10. Any NUL rejects the file at once, and an empty sample passes.
  std::size_t odd = 0;
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0) return false;
    if (byte < 0x20 && c != '\n' && c != '\r' && c != '\t') ++odd;
  }
  return odd * 100 <= bytes.size();
}

// Adapts open_delimited to the signature that the table's open field takes.
std::unique_ptr<OpenedFile> open(const std::string& path, const FileOptions& options,
                                 const LoadProgress& progress) {
  return open_delimited(path, options, progress);
}

}  // namespace

// help is split into short lines, while readme is Markdown.
const FileFormat delimited_format{
    .id = "delimited",
    .name = "a CSV or TSV file",
    .list_name = "CSV, TSV",
    .help =
        "numbers separated by commas, tabs, semicolons or blanks,\n"
        "found from the first lines; a first row that is not numbers\n"
        "names the columns; empty cells and nan are NaN. A first\n"
        "line \"sep=;\" names the delimiter; \"1,5\" in a file separated\n"
        "by semicolons or tabs is a decimal comma; lines starting\n"
        "with # are skipped; columns of text are skipped, a first\n"
        "one names the rows.",
    .readme =
        "**CSV and TSV** of numbers, separated by commas, tabs, semicolons or blanks (found from\n"
        "the first lines, or named by a first line `sep=;`). A first row that is not numbers "
        "names\n"
        "the columns; empty cells and `nan` are NaN. `1,5` in a file separated by semicolons or\n"
        "tabs is a decimal comma (edits are saved with one too). Lines starting with `#` are\n"
        "skipped. Columns that are mostly text are skipped, and the header says how many (\"2 "
        "text\n"
        "columns skipped\"); a first column of text names the rows. A cell that is not a number\n"
        "in a column of numbers is reported with its line and column.",
    .recognises = recognises,
    .fallback = true,
    .open = open,
};

}  // namespace sources
