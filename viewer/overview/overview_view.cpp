/*
 * Runs the overview screen. The view keeps a layout of bins over the current region and an
 * OverviewScan that fills them, and restart rebuilds both on the first draw, on a resize and on
 * each zoom. run_overview loops: refine advances the scan in 25 ms slices, redrawing after each,
 * until the scan is done or the key budget runs out; then one key is read. A resize sets a new
 * text mode and draws again, and any other key goes to handle_key until it returns an exit.
 * Zooming in pushes the region onto zoomed_from_ and zooming out pops it. A finished exact pass
 * over the whole matrix leaves its value range in the shared settings.
 */
#include "overview_view.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "fit_layout.hpp"
#include "pc/machine.hpp"
#include "screen.hpp"

namespace overview {

namespace {

using Clock = std::chrono::steady_clock;
// A slice of the pass between looks at the keyboard.
constexpr std::chrono::milliseconds kSlice{25};

// Inclusive labels: first 0, count 100 and label 1 give "1-100".
std::string span(std::int64_t first, std::int64_t count, std::int64_t label) {
  return std::to_string(label + first) + "-" + std::to_string(label + first + count - 1);
}

}  // namespace

// The layout and scan wait for the first draw, which reads the machine's screen size.
OverviewView::OverviewView(const engine::Matrix& matrix, pc::Machine& machine,
                           OverviewSettings& settings, std::int64_t row, std::int64_t col)
    : matrix_(matrix), machine_(machine), settings_(settings) {
  whole_ = Region{0, 0, matrix.rows, matrix.cols};
  region_ = whole_;
  start_row_ = row;
  start_col_ = col;
}

void OverviewView::draw() {
  if (!laid_out_) {
    laid_out_ = true;
    // Only the first draw uses the start element; later draws keep the box over its own element.
    restart(start_row_, start_col_);
    return;
  }
  // Laid out again (a resize): the box stays over its element.
  const auto [row, col] = element_under_box();
  restart(row, col);
}

void OverviewView::restart(std::int64_t row, std::int64_t col) {
  colours_ = machine_.terminal_colours() > 0 && machine_.mode() != 7;
  const int per = bins_per_cell(colours_);
  // Leaves kRowsAround rows for the header, legend and keys, and keeps at least one picture row.
  const int height = std::max(1, machine_.rows() - kRowsAround);
  layout_ = layout_bins(region_, height * per, machine_.columns(), colours_ ? 1 : 2);
  // A new scan starts from empty bins, so any previous progress is dropped.
  scan_ = std::make_unique<OverviewScan>(matrix_, layout_, settings_.limits);
  picture_rows_ = picture_rows(layout_, colours_);
  const auto cols = static_cast<int>(layout_.cols.bins);
  // The box starts at a quarter of the picture each way. For example, 40 rows and 80 bins across
  // give a 10 × 20 box.
  box_.rows = std::max(1, picture_rows_ / 4);
  box_.cols = std::max(1, cols / 4);
  // The box's top-left cell over the element; row and col outside the region centre it.
  const bool inside = row >= region_.row && row < region_.row + region_.rows &&
                      col >= region_.col && col < region_.col + region_.cols;
  if (inside) {
    // The row's bin divided by bins per cell gives its character row.
    box_.top = static_cast<int>(layout_.rows.bin_of(row - region_.row) / per);
    box_.left = static_cast<int>(layout_.cols.bin_of(col - region_.col));
  } else {
    box_.top = (picture_rows_ - box_.rows) / 2;
    box_.left = (cols - box_.cols) / 2;
  }
  clamp_box();
  redraw();
}

// Shrinks the box to the picture, then pulls it inside. That is how End, which sets top and left
// past the edge, lands on the last position.
void OverviewView::clamp_box() {
  const auto cols = static_cast<int>(layout_.cols.bins);
  box_.rows = std::min(box_.rows, picture_rows_);
  box_.cols = std::min(box_.cols, cols);
  box_.top = std::clamp(box_.top, 0, picture_rows_ - box_.rows);
  box_.left = std::clamp(box_.left, 0, cols - box_.cols);
}

std::string OverviewView::header() const {
  std::string text = "Overview: " + std::string(aggregate_name(settings_.aggregate));
  if (!is_presence(settings_.aggregate)) text += ", " + std::string(scale_name(settings_.scale));
  // What the picture is comes first: a narrow screen cuts the rest.
  if (scan_->sampled()) text += "  sampled";
  if (!scan_->done()) {
    // Rounds down, so 0.999 shows 99% rather than a finished-looking 100%.
    text += "  " + std::to_string(static_cast<int>(std::floor(scan_->progress() * 100))) + "%";
  }
  if (!scan_->failure().empty()) text += "  " + scan_->failure();
  text += "   rows " + span(region_.row, region_.rows, matrix_.first_row_label) + " of " +
          std::to_string(matrix_.rows) + ", cols " +
          span(region_.col, region_.cols, matrix_.first_col_label) + " of " +
          std::to_string(matrix_.cols);
  return text;
}

void OverviewView::redraw() {
  Picture picture;
  picture.bins = &scan_->bins();
  picture.layout = layout_;
  picture.aggregate = settings_.aggregate;
  picture.scale = settings_.scale;
  picture.colours = colours_;
  picture.box = box_;
  picture.header = header();
  draw_picture(machine_, picture);
}

// Redraws after every slice so the picture grows on screen, and stops early when a key waits.
void OverviewView::refine(const std::function<bool()>& key_waiting) {
  bool changed = false;
  while (!scan_->done()) {
    scan_->advance(Clock::now() + kSlice);
    changed = true;
    redraw();
    if (key_waiting && key_waiting()) break;
  }
  // A scan already done on entry needs neither a redraw nor a new range.
  if (!changed) return;
  redraw();
  // Only a complete, exact, unfailed pass over the whole matrix sets the range the grid reuses.
  if (scan_->done() && !scan_->sampled() && scan_->failure().empty() && region_ == whole_) {
    ValueRange range;
    for (const BinStats& bin : scan_->bins()) {
      // Bins that hold only NaNs have no min or max to add.
      if (bin.count == bin.nans) continue;
      range.add(bin.min);
      range.add(bin.max);
      if (std::isfinite(bin.min_abs_nonzero)) range.add(bin.min_abs_nonzero);
    }
    settings_.whole_range = range;
  }
}

std::pair<std::int64_t, std::int64_t> OverviewView::element_under_box() const {
  const int per = bins_per_cell(colours_);
  // The box's top cell times bins per cell gives its first bin row.
  return {region_.row + layout_.rows.first(std::int64_t{box_.top} * per),
          region_.col + layout_.cols.first(box_.left)};
}

std::optional<OverviewExit> OverviewView::handle_key(pc::KeyPair key) {
  namespace keys = pc::keys;
  const int per = bins_per_cell(colours_);
  char c = static_cast<char>(key.character);
  // Upper-cases ASCII letters by subtracting 32, so a and A act alike.
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  if (key == keys::Esc || c == 'O') return OverviewExit{};
  if (key == keys::Enter) {
    const auto [row, col] = element_under_box();
    return OverviewExit{true, row, col};
  }
  if (c == 'A') {
    settings_.aggregate = next_aggregate(settings_.aggregate);
  } else if (c == 'C') {
    settings_.scale = next_scale(settings_.scale);
  } else if (c == '+' || c == '=') {
    // Rows are clipped to the bins left below the box's top, since its last cell may hold fewer
    // bins than per.
    const Region inner =
        layout_.covered(std::int64_t{box_.top} * per, box_.left,
                        std::min<std::int64_t>(std::int64_t{box_.rows} * per,
                                               layout_.rows.bins - std::int64_t{box_.top} * per),
                        box_.cols);
    // A box that covers the whole region would zoom into the same region.
    if (inner == region_) return std::nullopt;
    zoomed_from_.push_back(region_);
    region_ = inner;
    restart(-1, -1);
    return std::nullopt;
  } else if (c == '-') {
    if (zoomed_from_.empty()) return std::nullopt;
    const Region inner = region_;
    region_ = zoomed_from_.back();
    zoomed_from_.pop_back();
    // The box goes back over the zoomed-in region's corner.
    restart(inner.row, inner.col);
    return std::nullopt;
  } else if (key.character == 0) {
    if (key == keys::Up) --box_.top;
    if (key == keys::Down) ++box_.top;
    if (key == keys::Left) --box_.left;
    if (key == keys::Right) ++box_.left;
    if (key == keys::Home) box_.top = box_.left = 0;
    if (key == keys::End) {
      box_.top = picture_rows_;
      box_.left = static_cast<int>(layout_.cols.bins);
    }
    clamp_box();
  } else {
    // Any other key changes nothing and is not redrawn.
    return std::nullopt;
  }
  redraw();
  return std::nullopt;
}

void OverviewView::leave() {
  machine_.colour_plane().clear();
}

OverviewExit run_overview(const engine::Matrix& matrix, OverviewSettings& settings,
                          std::int64_t row, std::int64_t col) {
  pc::Machine& machine = pc::Machine::current();
  OverviewView view(matrix, machine, settings, row, col);
  view.draw();
  for (;;) {
    // Without a keyboard that can be polled, a pass gets a budget before each key.
    const auto until = Clock::now() + std::chrono::milliseconds(300);
    // refine stops once the 300 ms since this key began have passed, even when the scan is
    // unfinished.
    view.refine([until] { return Clock::now() >= until; });
    std::int16_t scan = 0;
    std::int16_t character = 0;
    Kgetkey(scan, character);
    const pc::KeyPair key{static_cast<std::uint8_t>(scan), static_cast<std::uint8_t>(character)};
    if (key == pc::keys::Resize) {
      if (machine.terminal_rows() > 0 && machine.terminal_columns() > 0) {
        int columns = 0;
        int rows = 0;
        // Picks a text mode for the terminal's new size; the view then lays itself out for it.
        fit::mode_for_terminal(machine.terminal_columns(), machine.terminal_rows(), columns, rows);
        machine.set_text_mode(columns, rows);
      }
      view.draw();
      continue;
    }
    if (const std::optional<OverviewExit> exit = view.handle_key(key)) {
      view.leave();
      return *exit;
    }
  }
}

}  // namespace overview
