// G's prompt on the grid's prompt line: " Go To Row: ", then " Col: ", each an integer
// field; an empty field is the first row or column. A label outside the matrix, or no
// number, ends it with a message; Esc ends it quietly.
#pragma once

#include <cstdint>
#include <memory>

#include "i8s_field_input.hpp"
#include "screen_view.hpp"

namespace fit {

class GridView;

class GoToPrompt final : public ScreenView {
 public:
  explicit GoToPrompt(GridView& grid) : grid_(grid) {}

  void draw() override;
  ViewStep handle_key(pc::KeyPair key) override;

 private:
  // Writes the field's label and starts the field after it.
  void start_field(const char* label);
  // The field ended: false when the prompt ends here (Esc, a message).
  bool read_label(std::int64_t first, std::int64_t count, std::int64_t& index);
  ViewStep close(bool chosen);

  GridView& grid_;
  std::unique_ptr<I8SFieldInput> field_;
  bool reading_col_ = false;
  std::int64_t row_ = 0;
  std::int64_t col_ = 0;
};

}  // namespace fit
