// The help window: the keys of the command table in a framed window over the grid; any key
// closes it.
#pragma once

#include <cstdint>

#include "screen_view.hpp"

namespace fit {

class HelpView final : public ScreenView {
 public:
  // Centred on a screen of width x height characters.
  HelpView(int width, int height) : width_(width), height_(height) {}

  void draw() override;
  ViewStep handle_key(pc::KeyPair key) override;

 private:
  int width_;
  int height_;
  std::uint16_t window_ = 0;
};

}  // namespace fit
