// 24-bit colour where the terminal says it takes it. Most terminals that show any colour
// exactly set COLORTERM to "truecolor" (or "24bit") while TERM names a 256-colour entry, so
// terminfo alone would round every colour to the 256-colour palette. For such a terminal a
// direct-colour entry is made from TERM's own (colours 0-15 as before, the rest 0xRRGGBB),
// compiled once with tic into the user's cache, and curses is started with it.
#pragma once

#include <optional>
#include <string>

namespace terminfo {

// A terminal type to start curses with and the terminfo folder that holds it.
struct DirectColourEntry {
  std::string name;
  std::string folder;
};

// Whether COLORTERM asks for 24-bit colour.
bool colorterm_says_direct(const char* colorterm);

// The direct-colour entry for TERM, made if need be; none when COLORTERM does not ask for
// one, TERM's entry has direct colour already or no colours at all, or the entry cannot be
// made (no tic, no writable cache): curses then starts with TERM as it is.
std::optional<DirectColourEntry> direct_colour_entry();

// Sets TERMINFO to the entry's folder while curses reads the entry, and puts it back after,
// so that programs started later see the environment they were given.
class ScopedTerminfo {
 public:
  explicit ScopedTerminfo(const std::optional<DirectColourEntry>& entry);
  ~ScopedTerminfo();
  ScopedTerminfo(const ScopedTerminfo&) = delete;
  ScopedTerminfo& operator=(const ScopedTerminfo&) = delete;

 private:
  bool set_ = false;
  std::optional<std::string> previous_;
};

}  // namespace terminfo
