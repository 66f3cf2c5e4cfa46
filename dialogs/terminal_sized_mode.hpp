// The terminal's size as the machine's text mode for as long as a window of the program is
// up (the chooser, the save question); the mode before comes back afterwards.
#pragma once

#include <algorithm>

#include "pc/machine.hpp"

namespace dialogs {

class TerminalSizedMode {
 public:
  // At least min_columns x min_rows; with an unknown terminal size and no minimum the mode
  // stays as it is.
  explicit TerminalSizedMode(int min_columns = 0, int min_rows = 0)
      : machine_(pc::Machine::current()), columns_(machine_.columns()), rows_(machine_.rows()) {
    int columns = std::max(machine_.terminal_columns(), min_columns);
    int rows = std::max(machine_.terminal_rows(), min_rows);
    if (columns > 0 && rows > 0) {
      pc::Machine::fitting_mode(columns, rows);
      if (columns != columns_ || rows != rows_) machine_.set_text_mode(columns, rows);
    }
  }
  ~TerminalSizedMode() {
    if (machine_.columns() != columns_ || machine_.rows() != rows_)
      machine_.set_text_mode(columns_, rows_);
  }
  TerminalSizedMode(const TerminalSizedMode&) = delete;
  TerminalSizedMode& operator=(const TerminalSizedMode&) = delete;
  int columns() const { return machine_.columns(); }
  int rows() const { return machine_.rows(); }

 private:
  pc::Machine& machine_;
  int columns_;
  int rows_;
};

}  // namespace dialogs
