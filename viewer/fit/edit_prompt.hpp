// E's prompt on the grid's prompt line: " Enter Cell Value: " and an entry field for an
// element of the matrix's kind. A number read goes into the highlighted cell; a text that is
// none is refused on the line and can be mended; Esc, or Enter on nothing, stores nothing.
#pragma once

#include <memory>

#include "fit_entry.hpp"
#include "fit_entry_field.hpp"
#include "screen_view.hpp"

namespace fit {

class GridView;

class EditPrompt final : public ScreenView {
 public:
  explicit EditPrompt(GridView& grid) : grid_(grid) {}

  void draw() override;
  ViewStep handle_key(pc::KeyPair key) override;

 private:
  GridView& grid_;
  std::unique_ptr<EntryField> field_;
  CellEntry entry_;
};

}  // namespace fit
