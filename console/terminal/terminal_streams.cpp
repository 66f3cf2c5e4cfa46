/*
 * Chooses the terminal to draw on and, when standard input or output is redirected, temporarily
 * points those descriptors at /dev/tty. find opens /dev/tty only then and checks the terminal type
 * on the descriptor that will be used. take_standard_streams saves each redirected descriptor, and
 * destruction puts each one back.
 */
#include "terminal/terminal_streams.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "terminal/terminal_type.hpp"

namespace term {

namespace {

// Moves `fd` aside and puts the terminal in its place; returns the moved descriptor.
int stand_in(int fd, int tty_fd) {
  // The copy goes to descriptor 3 or above, so it never lands on 0 to 2, and close-on-exec keeps
  // it out of child processes.
  const int saved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (saved < 0) return -1;
  // On failure the copy is closed and `fd` stays as it was.
  if (dup2(tty_fd, fd) < 0) {
    close(saved);
    return -1;
  }
  return saved;
}

void put_back(int fd, int& saved) {
  // -1 means this descriptor was never taken.
  if (saved < 0) return;
  dup2(saved, fd);
  close(saved);
  saved = -1;
}

}  // namespace

std::unique_ptr<TerminalStreams> TerminalStreams::find(std::string& why) {
  int tty_fd = -1;
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    tty_fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty_fd < 0) {
      why =
          "There is no terminal: standard input or output is redirected and the program has "
          "no controlling terminal.";
      return nullptr;
    }
  }
  why = terminfo::terminal_type_problem(tty_fd >= 0 ? tty_fd : STDOUT_FILENO);
  if (!why.empty()) {
    if (tty_fd >= 0) close(tty_fd);
    return nullptr;
  }
  return std::unique_ptr<TerminalStreams>(new TerminalStreams(tty_fd));
}

TerminalStreams::~TerminalStreams() {
  give_back_standard_streams();
  if (tty_fd_ >= 0) close(tty_fd_);
}

void TerminalStreams::take_standard_streams() {
  if (tty_fd_ < 0) return;
  std::fflush(stdout);
  // Each stream is checked on its own: only a redirected one is replaced.
  if (isatty(STDIN_FILENO) == 0) saved_input_fd_ = stand_in(STDIN_FILENO, tty_fd_);
  if (isatty(STDOUT_FILENO) == 0) saved_output_fd_ = stand_in(STDOUT_FILENO, tty_fd_);
}

void TerminalStreams::give_back_standard_streams() {
  // Whatever stdio holds was written while the terminal stood in: it goes to the terminal.
  std::fflush(stdout);
  put_back(STDIN_FILENO, saved_input_fd_);
  put_back(STDOUT_FILENO, saved_output_fd_);
}

// The TerminalStreams found is destroyed at once, closing /dev/tty.
bool terminal_available(std::string& why) {
  return TerminalStreams::find(why) != nullptr;
}

}  // namespace term
