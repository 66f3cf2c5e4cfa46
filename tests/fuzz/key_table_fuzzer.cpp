// The terminal frontend's key table on arbitrary characters and curses key codes, checked
// against an independent statement of the PC keyboard: the US layout's scan codes written
// out key by key, Ctrl with a letter, code page 437's upper half by round trip, and the
// escape sequences taught to curses.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "pc/cp437.hpp"
#include "pc/keys.hpp"
#include "terminal/key_table.hpp"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

// Scan codes of the US keyboard, one physical key at a time (XT set 1).
const std::map<char, std::uint8_t>& us_layout() {
  static const std::map<char, std::uint8_t> layout = [] {
    std::map<char, std::uint8_t> m;
    const auto key = [&m](std::uint8_t scan, char plain, char shifted) {
      m[plain] = scan;
      m[shifted] = scan;
    };
    key(0x02, '1', '!');
    key(0x03, '2', '@');
    key(0x04, '3', '#');
    key(0x05, '4', '$');
    key(0x06, '5', '%');
    key(0x07, '6', '^');
    key(0x08, '7', '&');
    key(0x09, '8', '*');
    key(0x0A, '9', '(');
    key(0x0B, '0', ')');
    key(0x0C, '-', '_');
    key(0x0D, '=', '+');
    key(0x10, 'q', 'Q');
    key(0x11, 'w', 'W');
    key(0x12, 'e', 'E');
    key(0x13, 'r', 'R');
    key(0x14, 't', 'T');
    key(0x15, 'y', 'Y');
    key(0x16, 'u', 'U');
    key(0x17, 'i', 'I');
    key(0x18, 'o', 'O');
    key(0x19, 'p', 'P');
    key(0x1A, '[', '{');
    key(0x1B, ']', '}');
    key(0x1E, 'a', 'A');
    key(0x1F, 's', 'S');
    key(0x20, 'd', 'D');
    key(0x21, 'f', 'F');
    key(0x22, 'g', 'G');
    key(0x23, 'h', 'H');
    key(0x24, 'j', 'J');
    key(0x25, 'k', 'K');
    key(0x26, 'l', 'L');
    key(0x27, ';', ':');
    key(0x28, '\'', '"');
    key(0x29, '`', '~');
    key(0x2B, '\\', '|');
    key(0x2C, 'z', 'Z');
    key(0x2D, 'x', 'X');
    key(0x2E, 'c', 'C');
    key(0x2F, 'v', 'V');
    key(0x30, 'b', 'B');
    key(0x31, 'n', 'N');
    key(0x32, 'm', 'M');
    key(0x33, ',', '<');
    key(0x34, '.', '>');
    key(0x35, '/', '?');
    key(0x39, ' ', ' ');
    return m;
  }();
  return layout;
}

void check_character(char32_t character) {
  const std::optional<pc::KeyPair> pair = term::key_pair_for_character(character);
  if (character >= 0x20 && character < 0x7F) {
    const char c = static_cast<char>(character);
    check(pair.has_value() && pair->character == character && pair->scan == us_layout().at(c));
  } else if (character == '\r' || character == '\n') {
    check(pair == pc::keys::Enter);
  } else if (character == 0x7F || character == 0x08) {
    check(pair == pc::keys::Backspace);
  } else if (character == '\t') {
    check(pair == pc::keys::Tab);
  } else if (character == 0x1B) {
    check(pair == pc::keys::Esc);
  } else if (character >= 0x01 && character <= 0x1A) {
    // Ctrl with a letter: the letter's key, the control code.
    const char letter = static_cast<char>('a' + character - 1);
    check(pair.has_value() && pair->character == character && pair->scan == us_layout().at(letter));
  } else if (character >= 0x80) {
    // Only characters of the upper half, delivered as the PC's Alt+keypad entry does.
    if (pair.has_value()) {
      check(pair->scan == 0 && pair->character >= 0x80);
      check(pc::cp437_to_unicode(pair->character) == character);
    }
  }
  if (pair.has_value()) check(pair->scan != 0 || pair->character != 0 || character == 0);
}

// Every upper-half character of code page 437 typed on the terminal comes back as itself.
void check_code_page_round_trip(std::uint8_t code) {
  if (code < 0x80) return;
  const char32_t unicode = pc::cp437_to_unicode(code);
  const std::optional<pc::KeyPair> pair = term::key_pair_for_character(unicode);
  check(pair.has_value() && pair->scan == 0 && pc::cp437_to_unicode(pair->character) == unicode);
}

void check_code(int code) {
  const std::optional<pc::KeyPair> pair = term::key_pair_for_code(code);
  // Named keys have no character code, except Backspace and Enter (their control codes, as
  // the BIOS gives them) and the keypad's digits.
  if (pair.has_value()) {
    check(pair->character == 0 || pair->character == '\r' || pair->character == 0x08 ||
          (pair->character >= '1' && pair->character <= '9'));
  }
}

// The sequences curses is taught: escape sequences, each once, each for a key of the table.
void check_sequences_once() {
  static bool checked = false;
  if (checked) return;
  checked = true;
  std::set<std::string> seen;
  for (const term::KeySequence& sequence : term::common_key_sequences()) {
    check(sequence.bytes != nullptr && sequence.bytes[0] == '\x1b' &&
          std::strlen(sequence.bytes) >= 2);
    check(seen.insert(sequence.bytes).second);
    check(term::key_pair_for_code(sequence.code).has_value());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  check_sequences_once();
  for (std::size_t i = 0; i + 4 <= size; i += 4) {
    std::uint32_t word = 0;
    std::memcpy(&word, data + i, 4);
    // Mostly small code points, where the table lives; now and then anything at all.
    check_character((word & 0x80000000u) != 0 ? word & 0x7FFFFFFFu : word % 0x2600);
    check_code(static_cast<int>(word % 0x3000));
    check_code_page_round_trip(static_cast<std::uint8_t>(word));
  }
  return 0;
}
