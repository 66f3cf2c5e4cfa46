/*
 * Runs G's two-field prompt on the grid's prompt line. The row field is read and checked first,
 * then the column field starts after it on the same line. A valid pair reaches the grid's go_to
 * only when the prompt closes. Each label is checked against the matrix's label range and turned
 * into an index counted from 1.
 */
#include "go_to_prompt.hpp"

#include <string>

#include "grid_view.hpp"
#include "screen.hpp"
#include "window.hpp"

namespace fit {

void GoToPrompt::draw() {
  Vcuron();
  grid_.prompt(" Go To Row: ", true);
  start_field("`");
}

void GoToPrompt::start_field(const char* label) {
  Wprint(grid_.grid_window(), label);
  field_ = std::make_unique<I8SFieldInput>(grid_.grid_window());
}

bool GoToPrompt::read_label(std::int64_t first, std::int64_t count, std::int64_t& index) {
  std::int16_t status = 0;
  std::int64_t label = field_->value(status);
  // Status 1 ends the prompt with no message.
  if (status == 1) return false;
  if (status == -1) {
    grid_.tell("Not a number");
    return false;
  }
  if (status == 0 && label == 0 && first > 0) {
    // An empty entry is the first row or column, shown where the cursor stands.
    label = first;
    Wprint(grid_.grid_window(), shown(integer_text(label, 0)) + "`");
  }
  // Status -2 is reported the same way as a label outside the range.
  if (status == -2 || label < first || label > first + count - 1) {
    grid_.tell("Out of range: " + integer_text(first, 0) + " to " +
               integer_text(first + count - 1, 0));
    return false;
  }
  // For example, with a first label of 0, label 3 gives index 4.
  index = label - first + 1;
  return true;
}

ViewStep GoToPrompt::handle_key(pc::KeyPair key) {
  field_->take(key.character);
  if (!field_->done()) return ViewStep::stay();
  const engine::Matrix& m = grid_.matrix();
  if (!reading_col_) {
    // Rows not yet counted are waited for.
    const std::int64_t rows = grid_.counting() ? engine::kMaxCount : m.rows;
    if (!read_label(m.first_row_label, rows, row_)) return close(false);
    reading_col_ = true;
    start_field(" Col: `");
    // Otherwise the next keys go to the new column field.
    if (!field_->done()) return ViewStep::stay();
  }
  return close(read_label(m.first_col_label, m.cols, col_));
}

ViewStep GoToPrompt::close(bool chosen) {
  grid_.clear_prompt();
  Vcuroff();
  if (chosen) grid_.go_to(row_, col_);
  // The grid is laid out again when it shows again.
  return ViewStep::close();
}

}  // namespace fit
