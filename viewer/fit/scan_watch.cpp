/*
 * Polls the keyboard during a long scan, stops on Esc, and holds back any other keys, which the
 * destructor hands to the machine to be read next. After kProgressAfter it shows a percent text
 * through the show callback, only when that text changes.
 */
#include "scan_watch.hpp"

#include "long_work.hpp"
#include "pc/machine.hpp"
#include "screen.hpp"

namespace fit {

ScanWatch::ScanWatch(std::function<void(const std::string&)> show, std::string what)
    : show_(std::move(show)), what_(std::move(what)), start_(Clock::now()), polled_(start_) {}

ScanWatch::~ScanWatch() {
  pc::Machine::current().keep_keys(typed_ahead_);
}

bool ScanWatch::keep_going(std::int64_t done, std::int64_t total) {
  const Clock::time_point now = Clock::now();
  // Calls closer together than half of kPollEvery return at once, so the keyboard is not asked on
  // every run.
  if (now - polled_ < kPollEvery / 2) return true;
  polled_ = now;
  for (;;) {
    std::int16_t waiting = 0;
    Kcheckkey(waiting);
    if (waiting == 0) break;
    std::int16_t scan = 0;
    std::int16_t character = 0;
    Kgetkey(scan, character);
    const pc::KeyPair key{static_cast<std::uint8_t>(scan), static_cast<std::uint8_t>(character)};
    if (key == pc::keys::Esc) {
      stopped_ = true;
      return false;
    }
    typed_ahead_.push_back(key);
  }
  if (now - start_ >= kProgressAfter) {
    const std::int64_t percent = total > 0 ? done * 100 / total : 0;
    std::string text = " " + what_ + "... " + std::to_string(percent) + "%  (Esc stops)";
    if (text != shown_) {
      show_(text);
      shown_ = std::move(text);
    }
  }
  return true;
}

}  // namespace fit
