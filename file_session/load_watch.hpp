// Watches a file's load: after half a second shows a progress bar (percentage, MB/s) on the
// terminal the viewer is to take (standard output, or the controlling terminal when that is
// redirected; never standard error, which may go to a log), and ends the load when the user
// presses Esc or Ctrl+C. The bar's line is cleared afterwards: the terminal is left as it was.
#pragma once

#include <termios.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <string>

namespace file_session {

class LoadWatch {
 public:
  // Without show_bar only the keys are watched (a full screen is up, the bar would land
  // under it).
  LoadWatch(std::string name, bool show_bar);
  ~LoadWatch();
  LoadWatch(const LoadWatch&) = delete;
  LoadWatch& operator=(const LoadWatch&) = delete;

  // The progress callback: false when the user asked to stop.
  bool report(std::uint64_t done, std::uint64_t total);
  // Takes the bar off the terminal and gives back the keyboard and Ctrl+C.
  void finish();

 private:
  bool stop_requested();
  void draw(std::uint64_t done, std::uint64_t total, double seconds);

  std::string name_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point last_draw_;
  bool shown_ = false;
  bool finished_ = false;
  bool show_bar_ = false;
  int screen_ = -1;  // where the bar is drawn
  bool screen_opened_ = false;
  bool keyboard_taken_ = false;
  struct termios saved_modes_ {};
  struct sigaction saved_interrupt_ {};
  struct sigaction saved_terminate_ {};
  struct sigaction saved_hangup_ {};
};

}  // namespace file_session
