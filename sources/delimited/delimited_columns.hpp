// What the first lines of a CSV or TSV file say about the rest: a "sep=;" line naming the
// delimiter (as spreadsheets write it), comment lines, a decimal comma ("1,5" in a file
// separated by semicolons or tabs), a header row, and which columns hold text rather than
// numbers (skipped; a first one gives the rows their names).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "delimited_fields.hpp"

namespace sources {

// The delimiter a "sep=X" line names (blanks around it allowed); nothing for other lines.
std::optional<Delimiter> sep_line_delimiter(std::string_view line);

// Whether a line holds no data: blanks only, or a comment ('#' its first non-blank).
// Such lines are skipped, and kept as they are on save.
bool is_skipped_line(std::string_view line);

// A field read as a number, with a comma for the decimal point when decimal_comma: empty
// and nan are NaN; false when it is not a number.
bool field_value(std::string_view text, bool decimal_comma, double& value);

// How the reader takes the file's fields, from its first data lines (skipped lines and a
// sep line already left out).
struct ColumnPlan {
  bool decimal_comma = false;
  bool has_header = false;
  // Per field of a line: true for a column of text. Empty when the sample holds no whole
  // line: then the first row alone decides, and every column is numbers.
  std::vector<bool> text;
};

ColumnPlan plan_columns(const std::vector<std::string_view>& sample, Delimiter delimiter);

}  // namespace sources
