// The grid: the fit layout's main view. Its windows take the whole screen, as many rows and
// cells as fit show, and the keys of the command table act on it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cells.hpp"
#include "compare.hpp"
#include "element_walk.hpp"
#include "engine.hpp"
#include "find_query.hpp"
#include "fit_cell_texts.hpp"
#include "fit_columns.hpp"
#include "fit_entry_field.hpp"
#include "fit_layout.hpp"
#include "fit_loading.hpp"
#include "fit_navigate.hpp"
#include "fit_undo.hpp"
#include "long_work.hpp"
#include "number_format.hpp"
#include "overview_view.hpp"
#include "pc/machine.hpp"
#include "screen_view.hpp"

namespace fit {

class GridView final : public ScreenView {
 public:
  GridView(const engine::Matrix& matrix, std::string_view quit_question,
           engine::NumberFormat format);

  // The view: lays the screen out and draws the grid; a resize or a message shows before
  // the next key; a key runs its command.
  void draw() override;
  void before_key() override;
  bool idle() override;
  ViewStep handle_key(pc::KeyPair key) override;
  // A view over the grid closed: the screen is laid out again.
  void uncovered() override { repaint(); }
  // Closes the grid's windows when the viewer ends.
  void close_windows();

  // The commands.
  // Arrows, PgUp, PgDn, Ctrl+Left/Right, Home, End by scan code.
  void move(std::uint8_t scan);
  // G's prompt chose element (row, col), counted from 1: a row not yet counted is waited
  // for, then highlighted.
  void go_to(std::int64_t row, std::int64_t col);
  // Moves the highlight to element (row, col), counted from 1, as GoTo does.
  void highlight(std::int64_t row, std::int64_t col);
  // E: false, with the reason on the prompt line, when the highlighted cell takes no Edit.
  bool editable();
  // E's prompt ended: a number read goes into the highlighted cell (and the Undo journal),
  // and the cell shows again.
  void end_edit(const CellEntry& entry);
  void undo();
  // A file another program writes shows its new values.
  void read_again() { redraw(); }
  // F, < and >: another number format, fewer or more digits.
  void change_format(std::uint8_t key);
  const std::string& quit_question() const { return quit_question_; }
  // Lays the screen out again after a dialog: whatever it wrote outside the prompt line
  // on a small screen (a field runs past the window's edge, an answer at the edge scrolls
  // the grid up) is gone.
  void repaint();
  // Runs long work, its progress on the prompt line; Esc stops it.
  WorkEnd run_long_work(const LongWork& work);
  // H: the shown cells coloured by value, kept up to date before every key.
  void toggle_heat();
  // v: marks the highlighted cell as a corner of a block (the block then follows the
  // highlight), v again fixes the other corner. Esc clears it (false when there was none).
  void toggle_mark();
  bool clear_mark();
  // The marked block, counted from 0; none without a mark.
  std::optional<Rect> marked_block() const;
  // y: the block (or the highlighted cell) to the terminal's clipboard; Y: to a file.
  void copy_out(bool to_file);
  // Compare mode: every shown element that differs from the other matrix's (of the same
  // shape) is marked, the header adds the other's value and the difference, ] and [ walk
  // the differences. A matrix of another shape is not compared: the prompt line says why.
  void compare_with(const engine::Matrix& other, Tolerance tolerance);
  // The matrix compared with, or none.
  const engine::Matrix* compared() const { return other_; }
  const Tolerance& tolerance() const { return tolerance_; }
  // What the overview keeps between visits (its aggregate, scale, the matrix's range).
  overview::OverviewSettings& overview_settings() { return overview_settings_; }
  // A message for the prompt line, shown until the next key.
  void tell(std::string text) { message_ = std::move(text); }

  // The prompt line, for views that ask or tell something there.
  void prompt(const std::string& text, bool with_cancel);
  void clear_prompt();
  void show_message(const std::string& text);
  // The grid window, whose prompt line the prompts write on, and that line on the screen.
  std::uint16_t grid_window() const { return grid_; }
  PromptLine prompt_line() const;
  // Rows still being counted: GoTo takes any row and waits for it.
  bool counting() const { return loading_.counting(); }
  const Geometry& geometry() const { return geometry_; }

  int screen_width() const { return geometry_.width; }
  int screen_height() const { return geometry_.height; }
  const engine::Matrix& matrix() const { return matrix_; }
  const View& view() const { return view_; }
  const NumberFormat& number_format() const { return format_; }
  // Find's last query, for n and N.
  std::optional<FindQuery>& last_find() { return last_find_; }

 private:
  // The screen: the mode for the terminal, the windows, the bars.
  void lay_out();
  bool terminal_changed() const;
  void open_window(std::uint16_t& wid, int top, int rows, std::int16_t style);

  // Reads the visible block (unless told it is read already) and draws the grid.
  void redraw(bool read = true);
  // The row's label as the label column shows it: its name, or its number.
  std::string row_label_text(std::int64_t row) const;
  // Reads the rectangle of columns [left, left + cols) of the view's rows when told to or
  // when it is not the one read last.
  void read_columns(std::int64_t left, std::int64_t cols, bool read);
  // Lays out the visible columns from the view's left one, so that the highlighted column
  // shows and the matrix's last column is not followed by empty room.
  void fit_columns(bool read);
  // Writes line k of the grid (0 the heading) at its screen row, only where it differs
  // from what display memory holds: a redraw then costs what changed. The characters go
  // straight into display memory, attributes untouched, as the direct writers store them.
  void put_line(std::size_t k, const std::string& line);
  void draw_header();
  void draw_cell(std::int64_t view_row, std::int64_t view_col, bool highlighted);
  std::optional<engine::Element> current_value() const;

  std::int64_t row_label(std::int64_t row) const { return matrix_.first_row_label + row - 1; }
  std::int64_t col_label(std::int64_t col) const { return matrix_.first_col_label + col - 1; }

  // Waits, Esc stopping it, until more than `row` rows (from 0) are counted or the count
  // has ended; false when stopped.
  bool wait_for_rows(std::int64_t row);
  // Waits, with progress, until the load has ended; false when Esc stopped the wait.
  bool wait_for_load();

  // A source still loading: the rows it has now.
  LoadingMatrix loading_;
  const engine::Matrix& matrix_;
  engine::detail::Cells cells_;
  pc::Machine& machine_;
  std::string quit_question_;
  Geometry geometry_;
  View view_;
  std::uint16_t back_ = 0, head_ = 0, grid_ = 0, help_ = 0;
  std::uint8_t normal_ = 7, reverse_ = 0x70;
  std::string message_;
  bool message_shown_ = false;
  // The message on the prompt line now, shown again over a repaint while idle.
  std::string shown_message_;
  CellTexts texts_;
  NumberFormat format_;
  ColumnTexts columns_;
  // The rectangle cells_ holds: top, left, rows, cols.
  std::int64_t read_top_ = 0, read_left_ = 0, read_rows_ = 0, read_cols_ = 0;
  UndoJournal undo_;
  bool heat_ = false;
  overview::OverviewSettings overview_settings_;
  void paint_heat_colours();
  struct Corner {
    std::int64_t row = 0, col = 0;  // counted from 1
  };
  std::optional<Corner> anchor_;
  std::optional<Corner> mark_end_;
  bool marks_painted_ = false;
  void paint_marks();
  std::optional<FindQuery> last_find_;
  // Compare mode: the other matrix and its visible block, read with cells_'s.
  const engine::Matrix* other_ = nullptr;
  Tolerance tolerance_;
  std::unique_ptr<engine::detail::Cells> other_cells_;
  // Whether the shown element (row, col), counted from 1, differs from the other's.
  bool shown_differs(std::int64_t row, std::int64_t col) const;
  std::vector<std::string> compared_header_parts() const;
};

}  // namespace fit
