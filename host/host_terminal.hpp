// The terminal of a host program: taken on the first call of the library and given back when
// the viewer returns (or at exit), unless the host attached it for longer.
#pragma once

namespace host {

// Attaches the terminal unless it is attached already; the host keeps it until detach.
void attach_terminal();
void detach_terminal();

// Makes sure a terminal is attached before a window call; one taken here stays until exit
// or until a viewer call that took it returns.
void use_terminal();

// Held for the length of one viewer call: attaches the terminal when none is, and gives it
// back when the call returns if it was taken here.
class ViewerTerminal {
 public:
  ViewerTerminal();
  ~ViewerTerminal();
  ViewerTerminal(const ViewerTerminal&) = delete;
  ViewerTerminal& operator=(const ViewerTerminal&) = delete;

 private:
  bool taken_here_;
};

}  // namespace host
