#include "terminal/curses_input.hpp"

#include <cerrno>

#include "terminal/key_table.hpp"

namespace term {

namespace {
// A terminfo string capability, or nothing when the terminal type lacks it.
const char* capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return nullptr;
  return value;
}
}  // namespace

CursesInput::CursesInput(WINDOW* pad) : pad_(pad) {
  learn_key_sequences();
}

// Needs keypad mode on, so that curses knows its key list.
void CursesInput::learn_key_sequences() {
  const auto learn = [this](const char* bytes, int code) {
    if (bytes == nullptr || bytes[0] == '\0') return;
    const int known = key_defined(bytes);
    if (known == 0) {
      define_key(bytes, code);
    } else if (known > 0 && known != code && !key_pair_for_code(known)) {
      code_aliases_.emplace(known, code);
    }
  };
  // Ctrl+arrows under the terminal type's own names first.
  learn(capability("kLFT5"), kCodeCtrlLeft);
  learn(capability("kRIT5"), kCodeCtrlRight);
  for (const KeySequence& sequence : common_key_sequences()) learn(sequence.bytes, sequence.code);
}

std::optional<Input> CursesInput::poll() {
  nodelay(pad_, TRUE);
  std::optional<Input> input = next(true);
  nodelay(pad_, FALSE);
  return input;
}

Input CursesInput::read() {
  return *next(false);
}

std::optional<Input> CursesInput::next(bool polling) {
  for (;;) {
    wint_t key = 0;
    errno = 0;
    const int kind = wget_wch(pad_, &key);
    if (kind == ERR) {
      // Polling, nothing is there yet: the end of input, if it is that, shows on the next
      // read that waits.
      if (polling) return std::nullopt;
      // A signal that curses did not turn into a key; anything else is the end of input.
      if (errno == EINTR) continue;
      return Input{Input::Kind::Ended, {}};
    }
    if (kind == KEY_CODE_YES) {
      auto code = static_cast<int>(key);
      if (code == KEY_RESIZE) return Input{Input::Kind::Resized, {}};
      if (const auto alias = code_aliases_.find(code); alias != code_aliases_.end()) {
        code = alias->second;
      }
      if (const auto pair = key_pair_for_code(code)) return Input{Input::Kind::Key, *pair};
      continue;
    }
    if (const auto pair = key_pair_for_character(static_cast<char32_t>(key))) {
      return Input{Input::Kind::Key, *pair};
    }
  }
}

}  // namespace term
