// CSV and TSV files as opened files: the numbers in memory, edits kept until saved; a save
// rewrites only the edited cells' texts and keeps every other byte of the file.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "atomic_save.hpp"
#include "delimited_reader.hpp"
#include "load_progress.hpp"
#include "opened_file.hpp"

namespace sources {

// A number as the file writes it: the shortest exact text, with a decimal comma where the
// file has one.
std::string value_text(const DelimitedTable& table, double value);

// The table as a new file: the header row, then the numbers in their shortest exact text
// (the row names first; the columns of text are gone).
void write_delimited_table(SaveWriter& out, const DelimitedTable& table);

std::unique_ptr<OpenedFile> open_delimited(const std::string& path, const FileOptions& options,
                                           const LoadProgress& progress = {});

// Copies the open file fd (read as path) to out with the texts of the given cells (row,
// column from 0 in the table) replaced by the given texts; an error message when the file
// does not hold the table.
std::optional<std::string> write_delimited_edits(
    SaveWriter& out, const std::string& path, int fd, const DelimitedTable& table,
    const std::map<std::pair<std::int64_t, std::int64_t>, std::string>& texts);

}  // namespace sources
