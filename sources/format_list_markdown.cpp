// The README's list of the formats read, from the format table: printed, checked against
// README.md (exit status 1 when it differs) or written into it, between the marker lines.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "format_table.hpp"

namespace {

// Each marker includes its newline, and the list occupies exactly the text after kBegin and before
// kEnd.
constexpr std::string_view kBegin = "<!-- formats: from the format table -->\n";
constexpr std::string_view kEnd = "<!-- end of formats -->\n";

// The first line of each format's readme gets "- " and later lines two spaces, keeping them inside
// the Markdown item: "**A** x\nmore" gives "- **A** x\n  more\n".
std::string markdown_list() {
  std::string list;
  for (const sources::FileFormat* format : sources::file_formats()) {
    std::string_view text = format->readme;
    std::string prefix = "- ";
    while (!text.empty()) {
      const std::size_t end = text.find('\n');
      list += prefix + std::string(text.substr(0, end)) + "\n";
      prefix = "  ";
      // A final piece without a newline is taken whole, and the loop ends.
      text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
  }
  return list;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode.empty()) {
    std::cout << markdown_list();
    return 0;
  }
  // Usage errors exit with 2, which keeps them apart from the status 1 of a differing list.
  if ((mode != "--check" && mode != "--write") || argc != 3) {
    std::cerr << "usage: format_list_markdown [--check|--write README.md]\n";
    return 2;
  }
  std::ifstream in(argv[2], std::ios::binary);
  std::ostringstream read;
  read << in.rdbuf();
  const std::string readme = read.str();
  const std::size_t begin = readme.find(kBegin);
  const std::size_t end = readme.find(kEnd);
  // !in catches a file that could not be read; markers found in the wrong order count as missing.
  if (!in || begin == std::string::npos || end == std::string::npos || end < begin) {
    std::cerr << argv[2] << ": no list of formats between the marker lines\n";
    return 1;
  }
  const std::size_t from = begin + kBegin.size();
  const std::string list = markdown_list();
  // A matching list returns 0 without writing, for both --check and --write.
  if (readme.compare(from, end - from, list) == 0) return 0;
  if (mode == "--check") {
    std::cerr << argv[2] << ": the list of formats differs from the format table; "
              << "format_list_markdown --write " << argv[2] << " writes it\n";
    return 1;
  }
  // Everything outside the list, the marker lines included, is written back unchanged.
  std::ofstream(argv[2], std::ios::binary) << readme.substr(0, from) << list << readme.substr(end);
  return 0;
}
