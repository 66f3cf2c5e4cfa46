// The overview as a view of the fit layout: it takes the whole screen over the grid, refines
// its picture while no key waits, and closes back to the grid (at the element Enter chose).
#pragma once

#include "overview_view.hpp"
#include "screen_view.hpp"

namespace fit {

class GridView;

class OverviewScreen final : public ScreenView {
 public:
  explicit OverviewScreen(GridView& grid);
  void draw() override;
  void before_key() override;
  ViewStep handle_key(pc::KeyPair key) override;

 private:
  GridView& grid_;
  overview::OverviewView view_;
};

}  // namespace fit
