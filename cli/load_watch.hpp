// Watches a text file's load: after half a second shows a progress bar (percentage, MB/s) on
// the terminal, and ends the load when the user presses Esc or Ctrl+C.
#pragma once

#include <termios.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <string>

namespace cli {

class LoadWatch {
 public:
  explicit LoadWatch(std::string name);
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
  bool keyboard_taken_ = false;
  struct termios saved_modes_ {};
  struct sigaction saved_interrupt_ {};
  struct sigaction saved_terminate_ {};
  struct sigaction saved_hangup_ {};
};

}  // namespace cli
