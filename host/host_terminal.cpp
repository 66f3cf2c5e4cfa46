#include "host_terminal.hpp"

#include <cstdio>
#include <cstdlib>

#include "pc/machine.hpp"
#include "terminal/terminal.hpp"

namespace host {

namespace {
// Keys already come from somewhere (an attached terminal, a test's script): leave them be.
bool has_keyboard() {
  return pc::Machine::current().key_source() != nullptr;
}

void take_terminal() {
  // The host's own pending output goes out before the terminal switches screens.
  std::fflush(stdout);
  term::Terminal::attach_if_needed();
}
}  // namespace

void attach_terminal() {
  take_terminal();
}

void detach_terminal() {
  term::Terminal::detach();
}

void use_terminal() {
  if (has_keyboard()) return;
  take_terminal();
  static const bool registered = std::atexit([] { term::Terminal::detach(); }) == 0;
  (void)registered;
}

ViewerTerminal::ViewerTerminal() : taken_here_(!has_keyboard()) {
  if (taken_here_) take_terminal();
}

ViewerTerminal::~ViewerTerminal() {
  if (taken_here_) term::Terminal::detach();
}

}  // namespace host
