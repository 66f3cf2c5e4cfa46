// The overview: the whole matrix (or the region zoomed into) as a picture in place of the
// grid. Arrows move a box over it, + and - zoom in to the box and back out, Home and End
// take the box to the first and last bin, A cycles the aggregate and C the colour scale,
// Enter returns to the grid at the element under the box, O or Esc to where it was.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "heat_scale.hpp"
#include "matrix.hpp"
#include "overview_picture.hpp"
#include "overview_scan.hpp"
#include "pc/keys.hpp"

namespace pc {
class Machine;
}

namespace overview {

// What the overview keeps between visits, and what the grid's heat colours take from it.
struct OverviewSettings {
  Aggregate aggregate = Aggregate::MaxAbs;
  Scale scale = Scale::Linear;
  ScanLimits limits;
  // The values of the whole matrix, once an exact pass over all of it has run.
  std::optional<ValueRange> whole_range;
};

// How the overview ends: back to the grid as it was, or to an element (counted from 0).
struct OverviewExit {
  bool to_element = false;
  std::int64_t row = 0;
  std::int64_t col = 0;
};

class OverviewView {
 public:
  // The box starts over the element (row, col), counted from 0: where the grid was.
  OverviewView(const engine::Matrix& matrix, pc::Machine& machine, OverviewSettings& settings,
               std::int64_t row = 0, std::int64_t col = 0);
  // Lays the picture out for the machine's text mode and draws it (again, after a resize).
  void draw();
  // Works on the picture until it is final or key_waiting() says a key waits, drawing it
  // as it grows. A key source that cannot tell says no: the pass then runs to its end.
  void refine(const std::function<bool()>& key_waiting);
  // A key; an exit once the overview ends.
  std::optional<OverviewExit> handle_key(pc::KeyPair key);
  // Leaves the screen to the grid: the colour plane is cleared.
  void leave();

  const OverviewScan& scan() const { return *scan_; }
  const Box& box() const { return box_; }
  const Region& region() const { return region_; }
  // The element under the box's top-left corner, counted from 0.
  std::pair<std::int64_t, std::int64_t> element_under_box() const;

 private:
  // A new layout and pass for the region; the box goes over the element (row, col).
  void restart(std::int64_t row, std::int64_t col);
  void redraw();
  void clamp_box();
  std::string header() const;

  const engine::Matrix& matrix_;
  pc::Machine& machine_;
  OverviewSettings& settings_;
  Region whole_;
  Region region_;
  // The regions zoomed out of, the outermost first.
  std::vector<Region> zoomed_from_;
  BinLayout layout_;
  std::unique_ptr<OverviewScan> scan_;
  Box box_;
  std::int64_t start_row_ = 0;
  std::int64_t start_col_ = 0;
  bool laid_out_ = false;
  bool colours_ = true;
  int picture_rows_ = 1;
};

// Runs the overview on the current machine with the keyboard until it ends. A resize lays
// it out again for the terminal's new size.
OverviewExit run_overview(const engine::Matrix& matrix, OverviewSettings& settings,
                          std::int64_t row = 0, std::int64_t col = 0);

}  // namespace overview
