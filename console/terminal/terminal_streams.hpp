// The terminal a program shows its screen on: standard input and output when both are
// terminals; otherwise the controlling terminal (/dev/tty), as pagers and editors do, so that
// `host | tee log` and `host < data.txt` work and the redirected streams stay clean.
#pragma once

#include <memory>
#include <string>

namespace term {

class TerminalStreams {
 public:
  // The terminal, or nothing with one sentence in `why` when there is none that can show a
  // full screen: no controlling terminal, TERM unset, unknown or "dumb", or a terminal type
  // without cursor addressing.
  static std::unique_ptr<TerminalStreams> find(std::string& why);
  ~TerminalStreams();
  TerminalStreams(const TerminalStreams&) = delete;
  TerminalStreams& operator=(const TerminalStreams&) = delete;

  // Points the redirected standard input and output at the terminal until destruction,
  // which puts them back (the host's pending output goes out first, where it belongs).
  void take_standard_streams();

 private:
  explicit TerminalStreams(int tty_fd) : tty_fd_(tty_fd) {}
  void give_back_standard_streams();

  int tty_fd_ = -1;           // /dev/tty when opened, -1 when both streams are terminals
  int saved_input_fd_ = -1;   // the redirected standard input, while the terminal stands in
  int saved_output_fd_ = -1;  // the redirected standard output, likewise
};

// Whether a terminal is there for a full screen; when not, `why` says so in one sentence.
bool terminal_available(std::string& why);

}  // namespace term
