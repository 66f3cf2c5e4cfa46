/*
 * Runs a stack of views. The bottom view is borrowed, and the loop owns the views above it in a
 * vector whose back is the top. Each key goes to the top view, and its ViewStep pushes a new view,
 * pops the top (the one below then redraws what it covered), or ends the loop.
 */
#include "screen_view.hpp"

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "pc/machine.hpp"
#include "screen.hpp"

namespace fit {

void run_views(ScreenView& bottom, std::unique_ptr<ScreenView> first) {
  std::vector<std::unique_ptr<ScreenView>> above;
  const auto top = [&]() -> ScreenView& { return above.empty() ? bottom : *above.back(); };
  bottom.draw();
  if (first) {
    above.push_back(std::move(first));
    above.back()->draw();
  }
  for (;;) {
    top().before_key();
    // A view with news to come (a file still loading) is asked again until a key waits, on
    // a keyboard that can tell.
    const pc::KeySource* keys = pc::Machine::current().key_source();
    // The loop asks idle() only on a keyboard that can poll, and otherwise goes straight to
    // Kgetkey. The sleep keeps the check to about ten times a second.
    while (keys != nullptr && keys->can_poll()) {
      std::int16_t waiting = 0;
      Kcheckkey(waiting);
      if (waiting != 0 || !top().idle()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::int16_t scan = 0;
    std::int16_t character = 0;
    Kgetkey(scan, character);
    ViewStep step =
        top().handle_key({static_cast<std::uint8_t>(scan), static_cast<std::uint8_t>(character)});
    switch (step.kind) {
      case ViewStep::Kind::Stay:
        break;
      case ViewStep::Kind::Open:
        above.push_back(std::move(step.opened));
        above.back()->draw();
        break;
      case ViewStep::Kind::Close:
        if (above.empty()) return;
        above.pop_back();
        top().uncovered();
        break;
      case ViewStep::Kind::Quit:
        return;
    }
  }
}

}  // namespace fit
