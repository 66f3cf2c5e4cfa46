// The texts made from the command table: what the help window, the help line, the manual
// and the README say about the keys.
#include <algorithm>

#include "engine.hpp"
#include "fit_commands.hpp"

namespace fit {
namespace {

// The help window's key column: the widest keys, then two blanks.
constexpr std::size_t kKeyColumn = 17;

std::string key_line(const Command& command) {
  std::string line(command.keys);
  line.resize(std::max(kKeyColumn, line.size() + 2), ' ');
  line += command.help;
  return line;
}

}  // namespace

std::vector<std::string> help_window_lines() {
  std::vector<std::string> lines;
  for (const Command& command : grid_commands()) lines.push_back(key_line(command));
  return lines;
}

std::string help_line_labels() {
  std::string labels;
  for (const Command& command : grid_commands())
    if (!command.bar.empty()) labels += "  " + std::string(command.bar);
  return labels;
}

std::string keys_markdown() {
  std::string table = "| Key | Command | What it does |\n|---|---|---|\n";
  for (const Command& command : grid_commands()) {
    const std::string_view said = command.details.empty() ? command.help : command.details;
    table += "| " + std::string(command.keys) + " | " + std::string(command.name) + " | " +
             std::string(said) + " |\n";
  }
  return table;
}

}  // namespace fit

namespace engine {

std::string fit_keys_text(std::string_view indent) {
  std::string text;
  for (const std::string& line : fit::help_window_lines())
    text += std::string(indent) + line + "\n";
  return text;
}

}  // namespace engine
