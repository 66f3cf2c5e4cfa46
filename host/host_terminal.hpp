// The terminal of a host program. Every public routine takes it on first use (through the
// console's host entry, installed here when the library loads): dcview for the call, window
// calls until exit or detach. Without a terminal a routine says so on standard error and
// does nothing; the library never ends its host.
#pragma once

#include <string>

namespace host {

// Whether a terminal is there to show a full screen (the controlling terminal when standard
// input or output is redirected). When not, one sentence in *why saying so.
bool terminal_available(std::string* why);

// Attaches the terminal unless keys come from somewhere already; the host keeps it until
// detach_terminal. Without a terminal, one line on standard error naming the routine.
void attach_terminal(const char* routine);
void detach_terminal();

// Held for one viewer run: takes the terminal unless keys come from somewhere already (an
// attached terminal, a test's script), and gives it back on destruction if taken here.
class ViewerTerminal {
 public:
  ViewerTerminal();
  ~ViewerTerminal();
  ViewerTerminal(const ViewerTerminal&) = delete;
  ViewerTerminal& operator=(const ViewerTerminal&) = delete;

  // False when there is no terminal; why() then says so in one sentence.
  bool ready() const { return ready_; }
  const std::string& why() const { return why_; }

 private:
  bool ready_ = false;
  bool taken_here_ = false;
  std::string why_;
};

}  // namespace host
