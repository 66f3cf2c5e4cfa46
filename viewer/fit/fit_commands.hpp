// The grid's commands: every key of the fit layout is one entry of one table, and the help
// window, the help line, the manual's key list and the README's key table are made from it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pc/keys.hpp"
#include "screen_view.hpp"

namespace fit {

class GridView;

// One key a command answers to: a typed character (letters in either case), or a key
// without a character, by its scan code.
struct CommandKey {
  std::uint8_t character = 0;
  std::uint8_t scan = 0;
};
constexpr CommandKey typed(char c) {
  return {static_cast<std::uint8_t>(c), 0};
}
constexpr CommandKey pressed(pc::KeyPair key) {
  return {0, key.scan};
}

struct Command {
  std::string_view keys;  // as the help names them: "F < >"
  std::string_view name;  // what the command is called: "format"
  std::string_view help;  // the help window's one line
  std::string_view bar;   // the help line's label ("F Format"), empty when not there
  // The README's fuller word on it; empty when the help line says it all.
  std::string_view details;
  std::array<CommandKey, 4> presses;  // unused places are {0, 0}
  ViewStep (*handler)(GridView& grid, pc::KeyPair key);
};

// The table, in the order the help lists it.
std::span<const Command> grid_commands();

// The key as commands see it: a letter as its capital.
constexpr pc::KeyPair folded(pc::KeyPair key) {
  if (key.character >= 'a' && key.character <= 'z')
    key.character = static_cast<std::uint8_t>(key.character - 32);
  return key;
}

// The command a key runs (letters folded first), or nullptr.
const Command* command_for(pc::KeyPair key);

// The help window's lines: one per command, the keys in a column of their own.
std::vector<std::string> help_window_lines();
// The help line's part after the classic keys: "  U Undo  F Format  F1/? Help".
std::string help_line_labels();
// The README's key table in Markdown.
std::string keys_markdown();

}  // namespace fit
