// The curses input adapter: reads terminal keys from a pad and turns them into PC key
// pairs through the key table. Reading never draws; a resize is reported to the caller.
#pragma once

#include <curses.h>

#include <map>
#include <optional>

#include "pc/keys.hpp"

namespace term {

struct Input {
  enum class Kind {
    Key,      // a key the table knows
    Resized,  // the terminal changed size
    Ended,    // the input has ended (terminal closed, end of file)
  };
  Kind kind = Kind::Ended;
  pc::KeyPair key;
};

class CursesInput {
 public:
  // Over a pad in keypad mode; teaches curses the key sequences the terminal type lacks.
  explicit CursesInput(WINDOW* pad);

  // Waits for a key the table knows, a resize or the end of input.
  Input read();
  // As read, but answers at once: nothing when no key (or resize) is there yet.
  std::optional<Input> poll();

 private:
  void learn_key_sequences();
  // The next input; polling, nothing when none is there.
  std::optional<Input> next(bool polling);

  WINDOW* pad_;
  // Key codes the terminal type already gives keys of the table under another number.
  std::map<int, int> code_aliases_;
};

}  // namespace term
