/*
 * Checks how terminal input becomes the PC keyboard's pairs of scan code and character. Curses key
 * codes go through key_pair_for_code, typed characters through key_pair_for_character, and raw
 * escape sequences through common_key_sequences. Each of those sequences names a key code that
 * key_pair_for_code then maps. A key with no PC pair gives an empty result, which tests false as a
 * bool.
 */
#include "terminal/key_table.hpp"

#include <curses.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using pc::KeyPair;
namespace k = pc::keys;

// Extended keys carry character 0 and only their scan code. KEY_FIND and KEY_SELECT reuse Home's
// 0x47 and End's 0x4F, and the keypad corners KEY_A1 and KEY_C3 keep their digits '7' and '3'.
// Backspace and Enter carry the control characters 8 and 0x0D.
TEST(KeyTable, NamedKeysGiveTheirPcPairs) {
  const struct {
    int code;
    KeyPair pair;
  } cases[] = {
      {KEY_UP, {0x48, 0}},
      {KEY_DOWN, {0x50, 0}},
      {KEY_LEFT, {0x4B, 0}},
      {KEY_RIGHT, {0x4D, 0}},
      {KEY_PPAGE, {0x49, 0}},
      {KEY_NPAGE, {0x51, 0}},
      {KEY_HOME, {0x47, 0}},
      {KEY_END, {0x4F, 0}},
      {KEY_FIND, {0x47, 0}},
      {KEY_SELECT, {0x4F, 0}},
      {KEY_IC, {0x52, 0}},
      {KEY_DC, {0x53, 0}},
      {KEY_BACKSPACE, {0x0E, 8}},
      {KEY_ENTER, {0x1C, 0x0D}},
      {KEY_BTAB, {0x0F, 0}},
      {term::kCodeCtrlLeft, {0x73, 0}},
      {term::kCodeCtrlRight, {0x74, 0}},
      {KEY_A1, {0x47, '7'}},
      {KEY_C3, {0x51, '3'}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(term::key_pair_for_code(c.code), c.pair) << "code " << c.code;
  }
}

TEST(KeyTable, FunctionKeysF1ToF10HaveScanCodes3BhTo44h) {
  // F1 is 0x3B, so Fn has scan code 0x3A + n, and F10 gives 0x44.
  for (int n = 1; n <= 10; ++n) {
    EXPECT_EQ(term::key_pair_for_code(KEY_F(n)), (KeyPair{static_cast<std::uint8_t>(0x3A + n), 0}))
        << "F" << n;
  }
}

TEST(KeyTable, KeysThePcKeyboardServiceDoesNotReportGiveNothing) {
  // 0 and -1 are checked too, so values that are no key at all give nothing rather than a pair.
  for (const int code : {KEY_F(11), KEY_F(12), KEY_MOUSE, KEY_RESIZE, KEY_SLEFT, 0, -1}) {
    EXPECT_FALSE(term::key_pair_for_code(code)) << "code " << code;
  }
}

// Shifted and unshifted characters of one key share its scan code: 'a' and 'A' both give 0x1E, '1'
// and '!' both give 0x02, '`' and '~' both give 0x29.
TEST(KeyTable, CharactersGiveTheirUsLayoutPairs) {
  const struct {
    char32_t character;
    KeyPair pair;
  } cases[] = {
      {U'a', {0x1E, 'a'}},   {U'A', {0x1E, 'A'}}, {U'q', {0x10, 'q'}}, {U'z', {0x2C, 'z'}},
      {U'1', {0x02, '1'}},   {U'0', {0x0B, '0'}}, {U'!', {0x02, '!'}}, {U'-', {0x0C, '-'}},
      {U'.', {0x34, '.'}},   {U' ', {0x39, ' '}}, {U'`', {0x29, '`'}}, {U'~', {0x29, '~'}},
      {U'\\', {0x2B, '\\'}}, {U';', {0x27, ';'}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(term::key_pair_for_character(c.character), c.pair)
        << "character " << static_cast<unsigned>(c.character);
  }
}

// Ctrl-letter codes count from 0x01 for A, so 0x1A is Z and carries Z's scan code 0x2C. The null
// character pairs with 0x03, the scan code of the 2 key.
TEST(KeyTable, ControlCharactersInEveryFormTheTerminalSends) {
  const struct {
    char32_t character;
    KeyPair pair;
  } cases[] = {
      // Enter as CR or LF, Backspace as DEL or BS: raw mode with nonl() passes both.
      {0x0D, k::Enter},
      {0x0A, k::Enter},
      {0x7F, k::Backspace},
      {0x08, k::Backspace},
      {0x09, k::Tab},
      {0x1B, k::Esc},
      // Ctrl with a letter: the letter's scan code and the control code.
      {0x01, {0x1E, 0x01}},
      {0x03, {0x2E, 0x03}},
      {0x11, {0x10, 0x11}},
      {0x1A, {0x2C, 0x1A}},
      {0x00, {0x03, 0x00}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(term::key_pair_for_character(c.character), c.pair)
        << "character " << static_cast<unsigned>(c.character);
  }
}

// Characters beyond the US layout but in code page 437 carry scan code 0 and their code page byte,
// so é gives 0x82.
TEST(KeyTable, CodePage437CharactersComeWithScanCodeZero) {
  EXPECT_EQ(term::key_pair_for_character(U'é'), (KeyPair{0, 0x82}));
  EXPECT_EQ(term::key_pair_for_character(U'½'), (KeyPair{0, 0xAB}));
  EXPECT_EQ(term::key_pair_for_character(U'─'), (KeyPair{0, 0xC4}));
  // Not in code page 437, or in its control range only.
  EXPECT_FALSE(term::key_pair_for_character(U'中'));
  EXPECT_FALSE(term::key_pair_for_character(U'☺'));
}

TEST(KeySequences, CtrlArrowsHomeAndEndInEveryDialect) {
  const struct {
    std::string bytes;
    KeyPair pair;
  } cases[] = {
      {"\x1b[1;5D", k::CtrlLeft},
      {"\x1b[5D", k::CtrlLeft},
      {"\x1bOd", k::CtrlLeft},
      {"\x1b[1;5C", k::CtrlRight},
      {"\x1b[5C", k::CtrlRight},
      {"\x1bOc", k::CtrlRight},
      {"\x1b[1~", k::Home},
      {"\x1b[H", k::Home},
      {"\x1b[7~", k::Home},
      {"\x1bOH", k::Home},
      {"\x1b[4~", k::End},
      {"\x1b[F", k::End},
      {"\x1b[8~", k::End},
      {"\x1bOF", k::End},
      {"\x1bOP", k::function_key(1)},
      {"\x1b[[A", k::function_key(1)},
      {"\x1b[21~", k::function_key(10)},
  };
  for (const auto& c : cases) {
    bool found = false;
    for (const term::KeySequence& sequence : term::common_key_sequences()) {
      if (sequence.bytes != c.bytes) continue;
      found = true;
      // Every entry with these bytes is checked, not just the first. substr(1) drops the ESC byte
      // so that a failure message prints readably.
      EXPECT_EQ(term::key_pair_for_code(sequence.code), c.pair) << c.bytes.substr(1);
    }
    // An expected sequence that is missing from the list fails here.
    EXPECT_TRUE(found) << c.bytes.substr(1);
  }
}

TEST(KeySequences, AreEscapeSequencesOfKeysInTheTableEachListedOnce) {
  std::set<std::string> seen;
  for (const term::KeySequence& sequence : term::common_key_sequences()) {
    const std::string bytes = sequence.bytes;
    // Each sequence needs at least ESC and two more bytes, as in ESC O P.
    EXPECT_GE(bytes.size(), 3u) << bytes.substr(1);
    EXPECT_EQ(bytes[0], '\x1b');
    EXPECT_TRUE(seen.insert(bytes).second) << "listed twice: " << bytes.substr(1);
    // Each listed code must have a pair, so the list holds no sequence that maps to nothing.
    EXPECT_TRUE(term::key_pair_for_code(sequence.code)) << bytes.substr(1);
  }
}

}  // namespace
