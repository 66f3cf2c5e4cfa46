// Q's question on the grid's prompt line: Y or y quits, any other key goes back to the grid
// (a resize is no answer).
#pragma once

#include "screen_view.hpp"

namespace fit {

class GridView;

class QuitPrompt final : public ScreenView {
 public:
  explicit QuitPrompt(GridView& grid) : grid_(grid) {}

  void draw() override;
  ViewStep handle_key(pc::KeyPair key) override;

 private:
  GridView& grid_;
};

}  // namespace fit
