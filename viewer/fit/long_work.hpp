// Long work (a scan of the whole matrix, a load) that keeps the keyboard alive: it runs in
// slices, the keys are polled between them, a progress text shows once the work has taken
// a while, and Esc stops it.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace fit {

// Keys are polled at least this often, so a slice must take well under it.
inline constexpr std::chrono::milliseconds kPollEvery{20};
// Work that ends sooner shows no progress.
inline constexpr std::chrono::milliseconds kProgressAfter{200};

struct LongWork {
  // Does the next slice of the work, a few milliseconds at most; true when all is done.
  std::function<bool()> slice;
  // The progress text ("Searching... 42%"), asked for whenever it is shown.
  std::function<std::string()> progress;
};

enum class WorkEnd { Finished, Stopped };

// Runs the work to its end or until Esc is pressed. show(text) puts a progress text on the
// prompt line. Keys other than Esc typed meanwhile are read after the work, in their order.
WorkEnd run_long_work(const LongWork& work, const std::function<void(const std::string&)>& show);

}  // namespace fit
