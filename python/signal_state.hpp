// The process's signal dispositions and mask, put back as they were: curses installs handlers
// of its own (SIGTSTP, SIGWINCH) that outlive the screen they serve, and Python's handlers
// must be Python's again at the prompt.
#pragma once

#include <signal.h>

#include <array>

namespace pymatview {

class SavedSignalState {
 public:
  SavedSignalState();
  ~SavedSignalState();
  SavedSignalState(const SavedSignalState&) = delete;
  SavedSignalState& operator=(const SavedSignalState&) = delete;

 private:
  static constexpr int kSignals = 32;  // the classic signals 1 to 31
  std::array<struct sigaction, kSignals> actions_{};
  std::array<bool, kSignals> saved_{};
  sigset_t mask_{};
};

}  // namespace pymatview
