// The keyboard and the prompt line during a scan of the whole matrix: the scan asks between
// its runs whether to go on; the watch polls the keys now and then, stops on Esc, and shows
// the progress once the scan has taken a while. Other keys typed meanwhile are read after.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "find_scan.hpp"
#include "pc/keys.hpp"

namespace fit {

class ScanWatch {
 public:
  // show(text) puts a progress text on the prompt line; what names the work ("Searching").
  ScanWatch(std::function<void(const std::string&)> show, std::string what);
  // Keys typed during the scan go back to be read next.
  ~ScanWatch();
  ScanWatch(const ScanWatch&) = delete;
  ScanWatch& operator=(const ScanWatch&) = delete;

  bool keep_going(std::int64_t done, std::int64_t total);
  // The scans' callback, bound to this watch.
  KeepGoing callback() {
    return [this](std::int64_t done, std::int64_t total) { return keep_going(done, total); };
  }
  bool stopped() const { return stopped_; }
  bool progress_shown() const { return !shown_.empty(); }

 private:
  using Clock = std::chrono::steady_clock;
  std::function<void(const std::string&)> show_;
  std::string what_;
  Clock::time_point start_;
  Clock::time_point polled_;
  std::vector<pc::KeyPair> typed_ahead_;
  std::string shown_;
  bool stopped_ = false;
};

}  // namespace fit
