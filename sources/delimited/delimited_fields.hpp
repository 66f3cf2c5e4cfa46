// The fields of one line of a CSV or TSV file, and the delimiter found from the first lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sources {

// ',', '\t', ';', or ' ' for runs of blanks (spaces and tabs).
using Delimiter = char;
inline constexpr Delimiter kBlanks = ' ';

struct Field {
  std::string_view text;  // without surrounding blanks and quotes
  std::size_t start = 0;  // offset of text in the line
  bool quoted = false;
};

// Splits a line field by field. A field may be quoted ("..." with "" for a quote inside);
// blanks around a field belong to no field.
class FieldSplitter {
 public:
  FieldSplitter(std::string_view line, Delimiter delimiter) : line_(line), delimiter_(delimiter) {}
  // The next field; false after the last one. An empty line has no fields with blanks as
  // the delimiter and one empty field otherwise.
  bool next(Field& field);

 private:
  std::string_view line_;
  Delimiter delimiter_;
  std::size_t at_ = 0;
  bool done_ = false;
};

// The delimiter of a file from its first lines: tab, semicolon or comma when it splits every
// sample line into the same number (two or more) of fields, in that order of preference;
// otherwise the one most frequent in the first line, or blanks when there is none.
Delimiter detect_delimiter(const std::vector<std::string_view>& sample_lines);

// A quoted field's text with each "" made one quote.
std::string unquoted(const Field& field);

}  // namespace sources
