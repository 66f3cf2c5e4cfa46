// Numbers in text files: read with std::from_chars, written as the shortest text that reads
// back as the same double.
#pragma once

#include <string>
#include <string_view>

namespace sources {

// Reads a whole field (no blanks around it) as a double: decimal and exponent forms, a
// leading '+', "nan", "inf" in any case. False when the field is not exactly a number.
bool parse_number(std::string_view field, double& value);

// The shortest text that reads back as the same value ("nan", "inf", "-inf" for those).
std::string number_text(double value);

// Removes blanks (spaces, tabs) at both ends.
std::string_view trim_blanks(std::string_view text);

}  // namespace sources
