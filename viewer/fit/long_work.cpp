/*
 * Runs long work slice by slice, checking the keyboard between slices so that Esc can stop it,
 * while every other key is saved and handed back to the machine, in its order, once the work ends.
 */
#include "long_work.hpp"

#include <cstdint>
#include <vector>

#include "pc/keys.hpp"
#include "pc/machine.hpp"
#include "screen.hpp"

namespace fit {
namespace {

bool key_waiting() {
  std::int16_t waiting = 0;
  Kcheckkey(waiting);
  return waiting != 0;
}

}  // namespace

WorkEnd run_long_work(const LongWork& work, const std::function<void(const std::string&)>& show) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  Clock::time_point polled = start;
  std::vector<pc::KeyPair> typed_ahead;
  std::string progress_shown;
  WorkEnd end = WorkEnd::Finished;
  for (bool done = false; !done;) {
    done = work.slice();
    const Clock::time_point now = Clock::now();
    // The keyboard is checked only once half the poll interval has passed since the last check,
    // and never after the final slice; a progress text shows only after kProgressAfter and only
    // when it has changed.
    if (done || now - polled < kPollEvery / 2) continue;
    polled = now;
    bool stopped = false;
    while (!stopped && key_waiting()) {
      std::int16_t scan = 0;
      std::int16_t character = 0;
      Kgetkey(scan, character);
      const pc::KeyPair key{static_cast<std::uint8_t>(scan), static_cast<std::uint8_t>(character)};
      if (key == pc::keys::Esc)
        stopped = true;
      else
        typed_ahead.push_back(key);
    }
    if (stopped) {
      end = WorkEnd::Stopped;
      break;
    }
    if (now - start >= kProgressAfter && work.progress) {
      const std::string text = work.progress();
      if (text != progress_shown) {
        show(text);
        progress_shown = text;
      }
    }
  }
  pc::Machine::current().keep_keys(typed_ahead);
  return end;
}

}  // namespace fit
