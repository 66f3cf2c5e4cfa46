// Prints the fit layout's key table in Markdown, as the README shows it; with
// --update FILE, writes it into FILE between the key table's marker lines instead.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "fit_commands.hpp"
#include "keys_markdown_markers.hpp"

int main(int argc, char** argv) {
  const std::string table = fit::keys_markdown();
  if (argc == 1) {
    std::cout << table;
    return 0;
  }
  if (argc != 3 || std::string(argv[1]) != "--update") {
    std::cerr << "usage: fit_keys_markdown [--update README.md]\n";
    return 2;
  }
  std::ifstream in(argv[2], std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string updated;
  if (!in || !fit::replace_keys_table(text.str(), table, updated)) {
    std::cerr << "fit_keys_markdown: " << argv[2] << ": no key table between the lines '"
              << fit::kKeysTableBegin << "' and '" << fit::kKeysTableEnd << "'\n";
    return 1;
  }
  std::ofstream(argv[2], std::ios::binary) << updated;
  return 0;
}
