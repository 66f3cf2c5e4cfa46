// Compare mode, the grid's side: the other matrix's visible block is read with the grid's
// own, so marking the shown differences and the header's texts cost what the screen shows.
#include "grid_view.hpp"

namespace fit {

void GridView::compare_with(const engine::Matrix& other, Tolerance tolerance) {
  if (const std::optional<std::string> why = shape_mismatch(matrix_, other)) {
    tell(*why + ": not compared");
    return;
  }
  other_ = &other;
  tolerance_ = tolerance;
  other_cells_ = std::make_unique<engine::detail::Cells>(other);
}

bool GridView::shown_differs(std::int64_t row, std::int64_t col) const {
  if (!other_cells_) return false;
  const std::byte* a = cells_.element_bytes(row, col);
  const std::byte* b = other_cells_->element_bytes(row, col);
  if (a == nullptr || b == nullptr) return false;
  return differs(element_pair(matrix_.kind, a), element_pair(other_->kind, b), tolerance_);
}

std::vector<std::string> GridView::compared_header_parts() const {
  if (!other_cells_) return {};
  const std::optional<engine::Element> b =
      other_cells_->element(view_.current_row(), view_.current_col());
  if (!b || b->masked) return {};
  std::vector<std::string> parts{"B: " + exact_text(*b)};
  const std::optional<engine::Element> a = current_value();
  if (a && !a->masked) parts.push_back("A-B: " + difference_text(*a, *b));
  return parts;
}

}  // namespace fit
