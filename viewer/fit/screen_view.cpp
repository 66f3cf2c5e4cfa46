#include "screen_view.hpp"

#include <cstdint>
#include <vector>

#include "screen.hpp"

namespace fit {

void run_views(ScreenView& bottom) {
  std::vector<std::unique_ptr<ScreenView>> above;
  const auto top = [&]() -> ScreenView& { return above.empty() ? bottom : *above.back(); };
  bottom.draw();
  for (;;) {
    top().before_key();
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
