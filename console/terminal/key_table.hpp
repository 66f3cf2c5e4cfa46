// The one table from terminal keys to PC key pairs (scan code, character code), and the
// escape sequences the frontend teaches curses when a terminal type does not name them.
// Pure functions over curses key codes: no curses state is touched here.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "pc/keys.hpp"

namespace term {

// Key codes of our own for keys that terminfo names inconsistently or not at all. They lie
// far above the codes ncurses hands out for the extended key names of a terminal type.
inline constexpr int kCodeCtrlLeft = 0x2000;
inline constexpr int kCodeCtrlRight = 0x2001;

// The pair of a character the terminal sent (wget_wch returned OK), or nothing for a
// character no PC key gives.
std::optional<pc::KeyPair> key_pair_for_character(char32_t character);

// The pair of a curses key code (wget_wch returned KEY_CODE_YES), or nothing.
std::optional<pc::KeyPair> key_pair_for_code(int code);

// An escape sequence and the key code it stands for.
struct KeySequence {
  const char* bytes;  // NUL-terminated, as curses takes it
  int code;
};

// Common sequences for the keys of the table, in the several dialects terminals speak
// (xterm, rxvt, screen/tmux, the Linux console). The frontend defines each one the
// terminal type does not already know.
std::span<const KeySequence> common_key_sequences();

}  // namespace term
