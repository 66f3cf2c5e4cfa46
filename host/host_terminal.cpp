#include "host_terminal.hpp"

#include <cstdio>
#include <cstdlib>

#include "host_entry.hpp"
#include "pc/machine.hpp"
#include "terminal/terminal.hpp"
#include "terminal/terminal_streams.hpp"

namespace host {

namespace {

// Keys already come from somewhere (an attached terminal, a test's script): leave them be.
bool has_keyboard() {
  return pc::Machine::current().key_source() != nullptr;
}

// Takes the terminal; the host's own pending output goes out before the screen switches.
bool take_terminal(std::string& why) {
  std::fflush(stdout);
  return term::Terminal::attach_if_possible(why) != nullptr;
}

// A terminal taken by a window call stays until the host exits.
void give_back_at_exit() {
  static const bool registered = std::atexit([] { term::Terminal::detach(); }) == 0;
  (void)registered;
}

console::Entry enter(console::EntryKind kind, const char* routine) {
  if (has_keyboard()) return console::Entry::Proceed;
  std::string why;
  if (!take_terminal(why)) {
    if (kind == console::EntryKind::Viewer) {
      std::fprintf(stderr, "matview: %s did not run. %s\n", routine, why.c_str());
    } else {
      // Window calls come many at a time: one line for all of them.
      static bool told = false;
      if (!told)
        std::fprintf(stderr, "matview: %s and later window calls do nothing. %s\n", routine,
                     why.c_str());
      told = true;
    }
    return console::Entry::Refused;
  }
  if (kind == console::EntryKind::Viewer) return console::Entry::ProceedAndGiveBack;
  give_back_at_exit();
  return console::Entry::Proceed;
}

void give_back() {
  term::Terminal::detach();
}

constexpr console::HostEntryHandler kHandler{enter, give_back};

// Installed when the library loads, before the host can call a routine.
[[maybe_unused]] const bool handler_installed = [] {
  console::set_host_entry_handler(&kHandler);
  return true;
}();

}  // namespace

bool terminal_available(std::string* why) {
  std::string reason;
  const bool available = term::terminal_available(reason);
  if (why != nullptr) *why = reason;
  return available;
}

void attach_terminal(const char* routine) {
  if (has_keyboard()) return;
  std::string why;
  if (!take_terminal(why)) {
    std::fprintf(stderr, "matview: %s found no terminal. %s\n", routine, why.c_str());
    return;
  }
  give_back_at_exit();
}

void detach_terminal() {
  term::Terminal::detach();
}

ViewerTerminal::ViewerTerminal() {
  if (has_keyboard()) {
    ready_ = true;
    return;
  }
  ready_ = take_terminal(why_);
  taken_here_ = ready_;
}

ViewerTerminal::~ViewerTerminal() {
  if (taken_here_) term::Terminal::detach();
}

}  // namespace host
