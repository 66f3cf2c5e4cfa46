#include "terminal/key_table.hpp"

#include <curses.h>

#include <array>

#include "pc/cp437.hpp"

namespace term {

namespace {

using pc::KeyPair;
namespace k = pc::keys;

// Named keys as curses reports them. The VT220 Find and Select keys sit where a PC keyboard
// has Home and End. The keypad keys curses names by position come from a keypad that sends
// digits, so they give what the PC's keypad gives with NumLock on.
struct CodeEntry {
  int code;
  KeyPair pair;
};
constexpr KeyPair kShiftTab{0x0F, 0x00};
constexpr CodeEntry kCodeTable[] = {
    {KEY_UP, k::Up},
    {KEY_DOWN, k::Down},
    {KEY_LEFT, k::Left},
    {KEY_RIGHT, k::Right},
    {KEY_PPAGE, k::PgUp},
    {KEY_NPAGE, k::PgDn},
    {KEY_HOME, k::Home},
    {KEY_END, k::End},
    {KEY_FIND, k::Home},
    {KEY_SELECT, k::End},
    {KEY_A1, {0x47, '7'}},
    {KEY_A3, {0x49, '9'}},
    {KEY_B2, {0x4C, '5'}},
    {KEY_C1, {0x4F, '1'}},
    {KEY_C3, {0x51, '3'}},
    {KEY_IC, k::Insert},
    {KEY_DC, k::Delete},
    {KEY_BACKSPACE, k::Backspace},
    {KEY_ENTER, k::Enter},
    {KEY_BTAB, kShiftTab},
    {kCodeCtrlLeft, k::CtrlLeft},
    {kCodeCtrlRight, k::CtrlRight},
    {KEY_F(1), k::function_key(1)},
    {KEY_F(2), k::function_key(2)},
    {KEY_F(3), k::function_key(3)},
    {KEY_F(4), k::function_key(4)},
    {KEY_F(5), k::function_key(5)},
    {KEY_F(6), k::function_key(6)},
    {KEY_F(7), k::function_key(7)},
    {KEY_F(8), k::function_key(8)},
    {KEY_F(9), k::function_key(9)},
    {KEY_F(10), k::function_key(10)},
};

// Control characters. Enter arrives as CR or LF, Backspace as DEL or BS, whatever the
// terminal is set to send; the other control codes are Ctrl with a letter or sign, whose
// PC pair is that key's scan code with the control code.
struct CharacterEntry {
  char32_t character;
  KeyPair pair;
};
constexpr CharacterEntry kControlTable[] = {
    {U'\r', k::Enter},    {U'\n', k::Enter},    {0x7F, k::Backspace}, {0x08, k::Backspace},
    {U'\t', k::Tab},      {0x1B, k::Esc},       {0x00, {0x03, 0x00}}, {0x1C, {0x2B, 0x1C}},
    {0x1D, {0x1B, 0x1D}}, {0x1E, {0x07, 0x1E}}, {0x1F, {0x0C, 0x1F}},
};

constexpr std::array<KeySequence, 49> kSequences = {{
    // Ctrl+Left and Ctrl+Right: xterm, older xterm and screen, rxvt.
    {"\x1b[1;5D", kCodeCtrlLeft},
    {"\x1b[5D", kCodeCtrlLeft},
    {"\x1bOd", kCodeCtrlLeft},
    {"\x1bO5D", kCodeCtrlLeft},
    {"\x1b[1;5C", kCodeCtrlRight},
    {"\x1b[5C", kCodeCtrlRight},
    {"\x1bOc", kCodeCtrlRight},
    {"\x1bO5C", kCodeCtrlRight},
    // Arrows in normal and application cursor mode.
    {"\x1b[A", KEY_UP},
    {"\x1bOA", KEY_UP},
    {"\x1b[B", KEY_DOWN},
    {"\x1bOB", KEY_DOWN},
    {"\x1b[C", KEY_RIGHT},
    {"\x1bOC", KEY_RIGHT},
    {"\x1b[D", KEY_LEFT},
    {"\x1bOD", KEY_LEFT},
    // Home and End: VT220, xterm, rxvt.
    {"\x1b[1~", KEY_HOME},
    {"\x1b[H", KEY_HOME},
    {"\x1bOH", KEY_HOME},
    {"\x1b[7~", KEY_HOME},
    {"\x1b[4~", KEY_END},
    {"\x1b[F", KEY_END},
    {"\x1bOF", KEY_END},
    {"\x1b[8~", KEY_END},
    // The editing keypad.
    {"\x1b[2~", KEY_IC},
    {"\x1b[3~", KEY_DC},
    {"\x1b[5~", KEY_PPAGE},
    {"\x1b[6~", KEY_NPAGE},
    {"\x1b[Z", KEY_BTAB},
    // F1 to F4: xterm (SS3), VT220 and rxvt, and the Linux console (F1 to F5).
    {"\x1bOP", KEY_F(1)},
    {"\x1bOQ", KEY_F(2)},
    {"\x1bOR", KEY_F(3)},
    {"\x1bOS", KEY_F(4)},
    {"\x1b[11~", KEY_F(1)},
    {"\x1b[12~", KEY_F(2)},
    {"\x1b[13~", KEY_F(3)},
    {"\x1b[14~", KEY_F(4)},
    {"\x1b[[A", KEY_F(1)},
    {"\x1b[[B", KEY_F(2)},
    {"\x1b[[C", KEY_F(3)},
    {"\x1b[[D", KEY_F(4)},
    {"\x1b[[E", KEY_F(5)},
    // F5 to F10 are the same almost everywhere.
    {"\x1b[15~", KEY_F(5)},
    {"\x1b[17~", KEY_F(6)},
    {"\x1b[18~", KEY_F(7)},
    {"\x1b[19~", KEY_F(8)},
    {"\x1b[20~", KEY_F(9)},
    {"\x1b[21~", KEY_F(10)},
    // The keypad Enter in application keypad mode.
    {"\x1bOM", KEY_ENTER},
}};

}  // namespace

std::optional<KeyPair> key_pair_for_character(char32_t character) {
  for (const CharacterEntry& entry : kControlTable) {
    if (entry.character == character) return entry.pair;
  }
  // Ctrl with a letter gives the letter's scan code and the code 01h-1Ah.
  if (character >= 0x01 && character <= 0x1A) {
    const auto letter = pc::key_for_char(static_cast<char>('a' + character - 1));
    return KeyPair{letter->scan, static_cast<std::uint8_t>(character)};
  }
  if (character >= 0x20 && character < 0x7F) return pc::key_for_char(static_cast<char>(character));
  // A character of the upper half of code page 437, typed on a terminal that has it, comes as
  // the PC delivers a character entered on the numeric keypad with Alt: scan code 0.
  if (character >= 0x80) {
    for (int code = 0x80; code <= 0xFF; ++code) {
      if (pc::cp437_to_unicode(static_cast<std::uint8_t>(code)) == character) {
        return KeyPair{0, static_cast<std::uint8_t>(code)};
      }
    }
  }
  return std::nullopt;
}

std::optional<KeyPair> key_pair_for_code(int code) {
  for (const CodeEntry& entry : kCodeTable) {
    if (entry.code == code) return entry.pair;
  }
  return std::nullopt;
}

std::span<const KeySequence> common_key_sequences() {
  return kSequences;
}

}  // namespace term
