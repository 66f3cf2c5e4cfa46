// The marked block (v, Esc) and copying out (y, Y): the grid's side of them. The block shows
// in its own attribute over the visible cells; the highlighted cell keeps its reverse video.
#include <string>

#include "copy_out.hpp"
#include "fit_entry_field.hpp"
#include "grid_view.hpp"
#include "screen.hpp"

namespace fit {
namespace {

// Bright white on blue: the marked cells stand out from the grid and from the highlight.
constexpr std::uint8_t kMarked = 0x1F;
// An element that differs from the compared matrix's: light red, yellow inside the block.
constexpr std::uint8_t kDiffering = 0x0C;
constexpr std::uint8_t kMarkedDiffering = 0x1E;

std::string cells_text(std::int64_t cells) {
  return std::to_string(cells) + (cells == 1 ? " cell" : " cells");
}

}  // namespace

void GridView::toggle_mark() {
  const Corner here{view_.current_row(), view_.current_col()};
  if (anchor_ && !mark_end_) {
    mark_end_ = here;
    tell("Marked " + cells_text(marked_block()->elements()) + ": y copies, S measures");
  } else {
    anchor_ = here;
    mark_end_.reset();
    tell("Marking from here: move, then v again; Esc clears");
  }
}

bool GridView::clear_mark() {
  if (!anchor_) return false;
  anchor_.reset();
  mark_end_.reset();
  return true;
}

std::optional<Rect> GridView::marked_block() const {
  if (!anchor_) return std::nullopt;
  const Corner end = mark_end_ ? *mark_end_ : Corner{view_.current_row(), view_.current_col()};
  const std::int64_t top = std::min(anchor_->row, end.row);
  const std::int64_t left = std::min(anchor_->col, end.col);
  return Rect{top - 1, left - 1, std::max(anchor_->row, end.row) - top + 1,
              std::max(anchor_->col, end.col) - left + 1};
}

void GridView::paint_marks() {
  const std::optional<Rect> block = marked_block();
  if (!block && !marks_painted_ && !other_cells_) return;
  marks_painted_ = block.has_value();
  const Geometry& g = geometry_;
  const std::uint16_t segment = machine_.page_segment(0);
  for (std::int64_t i = 1; i <= view_.rows; ++i) {
    const std::int64_t row = view_.top + i - 2;
    for (std::int64_t j = 1; j <= view_.cols; ++j) {
      const std::int64_t col = view_.left + j - 2;
      const int first = 1 + g.label_width + columns_.offset(j);
      const auto cell_at = [&](int k) {
        return pc::Machine::linear(segment, machine_.cell_offset(g.cell_screen_row(i), first + k));
      };
      // The marker stands in the blank just before the value (every cell has one), the
      // highlighted cell's too, so it shows whatever the colours (heat, the block, reverse
      // video, a monochrome screen).
      const bool differ = shown_differs(row + 1, col + 1);
      int text = 0;
      while (text < columns_.width(j) && (machine_.byte(cell_at(text)) == ' ' ||
                                          machine_.byte(cell_at(text)) == kDifferenceMarker))
        ++text;
      const int marker = differ && text > 0 && text < columns_.width(j) ? text - 1 : -1;
      for (int k = 0; k < text; ++k) {
        const std::uint8_t wanted = k == marker ? kDifferenceMarker : ' ';
        if (machine_.byte(cell_at(k)) != wanted) machine_.set_byte(cell_at(k), wanted);
      }
      if (i == view_.row && j == view_.col) continue;
      const bool inside = block && row >= block->row && row < block->row + block->rows &&
                          col >= block->col && col < block->col + block->cols;
      const std::uint8_t attribute =
          inside ? (differ ? kMarkedDiffering : kMarked) : (differ ? kDiffering : normal_);
      for (int k = 0; k < columns_.width(j); ++k) machine_.set_byte(cell_at(k) + 1, attribute);
    }
  }
  // Where cells stood before fewer or narrower columns took their place: the grid's own
  // attribute again.
  for (std::int64_t i = 1; i <= g.grid_rows; ++i) {
    const int from = 1 + g.label_width + (i <= view_.rows ? columns_.total() : 0);
    for (int c = from; c <= g.interior; ++c) {
      const std::uint32_t at =
          pc::Machine::linear(segment, machine_.cell_offset(g.cell_screen_row(i), c)) + 1;
      if (machine_.byte(at) != normal_) machine_.set_byte(at, normal_);
    }
  }
}

void GridView::copy_out(bool to_file) {
  const Rect rect =
      marked_block().value_or(Rect{view_.current_row() - 1, view_.current_col() - 1, 1, 1});
  const std::int64_t cells = rect.elements();
  if (!to_file) {
    if (cells > kClipboardCells) {
      tell("Too many cells for the clipboard: " + std::to_string(cells) + " (at most " +
           std::to_string(kClipboardCells) + "); Y writes them to a file");
      return;
    }
    std::string text;
    std::string failure;
    if (!block_text(matrix_, rect, text, failure)) {
      tell(failure);
      return;
    }
    machine_.send_to_terminal(clipboard_sequence(text));
    tell("Copied " + cells_text(cells) + " to the clipboard");
    return;
  }
  Vcuron();
  const PromptLine line{3 + geometry_.prompt_row, 1, geometry_.interior, normal_};
  const std::optional<std::string> path = ask_text_entry(
      line, " Write to file (.csv or .npy): ", [](const std::string&) { return std::string(); });
  clear_prompt();
  Vcuroff();
  repaint();
  if (!path) return;
  const std::string why = write_block_file(matrix_, rect, *path);
  tell(why.empty() ? "Wrote " + cells_text(cells) + " to " + *path : why);
}

}  // namespace fit
