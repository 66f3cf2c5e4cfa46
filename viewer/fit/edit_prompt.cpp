/*
 * Runs E's prompt: draw opens the entry field, and handle_key feeds keys to it and, once the field
 * closes, hands the grid either the entry that was read or an empty one.
 */
#include "edit_prompt.hpp"

#include "grid_view.hpp"
#include "screen.hpp"

namespace fit {

void EditPrompt::draw() {
  Vcuron();
  const engine::Kind kind = grid_.matrix().kind;
  field_ = std::make_unique<EntryField>(
      grid_.prompt_line(), " Enter Cell Value: ", [this, kind](const std::string& text) {
        entry_ = read_cell_entry(kind, text);
        // A refusal text keeps the field open and shows it; an empty text lets the field close.
        return entry_.outcome == CellEntry::Outcome::Refused ? entry_.refusal : std::string();
      });
}

ViewStep EditPrompt::handle_key(pc::KeyPair key) {
  const EntryField::State state = field_->take(key);
  if (state == EntryField::State::Typing) return ViewStep::stay();
  grid_.clear_prompt();
  Vcuroff();
  grid_.end_edit(state == EntryField::State::Accepted ? entry_ : CellEntry{});
  // The grid is laid out again when it shows again.
  return ViewStep::close();
}

}  // namespace fit
