#include "grid_view.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "dc.hpp"
#include "dc_cell.hpp"
#include "fit_commands.hpp"
#include "fit_entry_field.hpp"
#include "grid_heat.hpp"
#include "overview_scan.hpp"
#include "pc/keys.hpp"
#include "pc/screen_text.hpp"
#include "screen.hpp"
#include "window.hpp"

namespace fit {
namespace {

constexpr std::string_view kNoTitle = "`";

std::string terminated(std::string text) {
  return shown(std::move(text)) + "`";
}

}  // namespace

GridView::GridView(const engine::Matrix& matrix, std::string_view quit_question,
                   engine::NumberFormat format)
    : loading_(matrix),
      matrix_(loading_.matrix()),
      cells_(matrix),
      machine_(pc::Machine::current()),
      quit_question_(quit_question),
      format_(initial_format(format)),
      columns_(matrix_, cells_) {}

void GridView::draw() {
  lay_out();
  redraw();
}

void GridView::before_key() {
  if (loading_.update()) repaint();
  if (terminal_changed()) {
    close_windows();
    lay_out();
    redraw();
  }
  if (!message_.empty()) show_message(message_);
  message_shown_ = !message_.empty();
  shown_message_ = message_;
  message_.clear();
  paint_marks();
  if (heat_) paint_heat_colours();
}

bool GridView::idle() {
  if (!loading_.loading()) return false;
  if (loading_.update()) {
    // The prompt line's message stays: only the count and the header change.
    const std::string message = message_shown_ ? shown_message_ : std::string();
    repaint();
    if (!message.empty()) show_message(message);
  }
  return loading_.loading();
}

void GridView::toggle_heat() {
  heat_ = !heat_;
  machine_.colour_plane().clear();
}

void GridView::paint_heat_colours() {
  std::vector<HeatCell> cells;
  const Geometry& g = geometry_;
  for (std::int64_t i = 1; i <= view_.rows; ++i) {
    for (std::int64_t j = 1; j <= view_.cols; ++j) {
      HeatCell cell;
      cell.row = g.cell_screen_row(i);
      cell.column = 1 + g.label_width + columns_.offset(j);
      // The highlighted cell keeps its reverse video; its value still counts in the range.
      cell.width = i == view_.row && j == view_.col ? 0 : columns_.width(j);
      const std::optional<engine::Element> e =
          cells_.element(view_.top + i - 1, view_.left + j - 1);
      if (e && !e->masked) {
        std::byte bytes[16];
        engine::encode_element(*e, bytes);
        cell.value = overview::element_value(matrix_.kind, bytes);
      }
      cells.push_back(cell);
    }
  }
  paint_heat(machine_, cells, overview_settings_.scale, overview_settings_.whole_range);
}

ViewStep GridView::handle_key(pc::KeyPair key) {
  if (message_shown_) clear_prompt();
  // A dialog's blanks must not show the heat colours of the cells under them.
  machine_.colour_plane().clear();
  const Command* command = command_for(key);
  if (command == nullptr) return ViewStep::stay();
  // Esc during the wait stops the wait and the command, not the load.
  if (loading_.values_pending() && waits_for_final_values(command->name) && !wait_for_load()) {
    return ViewStep::stay();
  }
  // As typed: n and N, m and M are different commands of one entry.
  return command->handler(*this, key);
}

void GridView::move(std::uint8_t scan) {
  // The last row is the last one there is.
  if (scan == pc::keys::End.scan && loading_.counting() && !wait_for_rows(engine::kMaxCount))
    return;
  const Step step = navigate(view_, scan, matrix_.rows, matrix_.cols);
  if (step.ending == Ending::Move) {
    draw_cell(view_.row, view_.col, false);
    view_ = step.view;
    draw_cell(view_.row, view_.col, true);
    draw_header();
  } else if (step.ending == Ending::Redraw) {
    draw_cell(view_.row, view_.col, false);
    view_ = step.view;
    redraw();
  }
}

bool GridView::wait_for_rows(std::int64_t row) {
  const LongWork work{[&] {
                        loading_.wait_for_row(row, 5);
                        loading_.update();
                        return matrix_.rows > row || !loading_.loading();
                      },
                      [&] { return matrix_.note + " " + integer_text(matrix_.rows, 0); }};
  const bool waited = run_long_work(work) == WorkEnd::Finished;
  repaint();
  return waited;
}

bool GridView::wait_for_load() {
  const LongWork work{[&] {
                        loading_.wait_for_row(engine::kMaxCount, 5);
                        loading_.update();
                        return !loading_.loading();
                      },
                      [&] { return matrix_.note; }};
  const bool waited = run_long_work(work) == WorkEnd::Finished;
  repaint();
  return waited;
}

WorkEnd GridView::run_long_work(const LongWork& work) {
  bool shown_progress = false;
  const WorkEnd end = fit::run_long_work(work, [&](const std::string& text) {
    show_message(text);
    shown_progress = true;
  });
  if (shown_progress) clear_prompt();
  return end;
}

void GridView::open_window(std::uint16_t& wid, int top, int rows, std::int16_t style) {
  const std::int16_t attribute = 7;
  const std::int16_t left = 0;
  const auto cols = static_cast<std::int16_t>(geometry_.width - 2);
  const std::int16_t placement = 0;
  const std::int16_t brackets = 0;
  Wopen(wid, attribute, attribute, static_cast<std::int16_t>(top), left,
        static_cast<std::int16_t>(rows), cols, kNoTitle, style, placement, brackets);
}

bool GridView::terminal_changed() const {
  if (machine_.terminal_rows() <= 0 || machine_.terminal_columns() <= 0) return false;
  int columns = 0;
  int rows = 0;
  mode_for_terminal(machine_.terminal_columns(), machine_.terminal_rows(), columns, rows);
  return columns != machine_.columns() || rows != machine_.rows();
}

void GridView::lay_out() {
  if (terminal_changed()) {
    int columns = 0;
    int rows = 0;
    mode_for_terminal(machine_.terminal_columns(), machine_.terminal_rows(), columns, rows);
    machine_.set_text_mode(columns, rows);
  }
  geometry_ = geometry_for(machine_.columns(), machine_.rows(), matrix_);
  const Geometry& g = geometry_;
  open_window(back_, 0, g.height - 2, 0);
  open_window(head_, 0, 1, 1);
  open_window(help_, g.height - 3, 1, 1);
  open_window(grid_, 3, g.grid_window_rows, 1);

  // The help line: the classic keys, then the help key.
  char line[dc::kLineLength + 1];
  const std::int16_t whole = dc::kLineLength;
  dcblank(line, whole);
  Nwrite(line, whole, HELPFMT,
         {std::string_view("\x18"), std::string_view("\x19"), std::string_view("\x1A"),
          std::string_view("\x1B"), std::string_view("\x1A"), std::string_view("\x1B")});
  std::string help_line(line, static_cast<std::size_t>(std::string_view(line, 132).find('`')));
  help_line += help_line_labels();
  std::int16_t one = 1;
  std::int16_t column = 1;
  Wsetcp(help_, one, column);
  Vputs(terminated(help_line.substr(0, static_cast<std::size_t>(g.interior))));

  std::int16_t reversed = 0;
  Vrevattr(normal_, reversed);
  reverse_ = static_cast<std::uint8_t>(reversed);
  // The reverse bars: the heading row across, the label column down all grid rows.
  const std::string bar(static_cast<std::size_t>(g.interior), ' ');
  Vputsat(reverse_, terminated(bar), 4, 1, 0);
  const std::string label_bar(static_cast<std::size_t>(g.label_width), ' ');
  for (int r = 1; r <= g.grid_rows; ++r)
    Vputsat(reverse_, terminated(label_bar), static_cast<std::uint8_t>(4 + r), 1, 0);

  texts_.reset(matrix_.kind, classic_width(matrix_.kind));
  view_ = view_showing(view_, view_.current_row(), view_.current_col(), g.grid_rows, g.grid_cols,
                       matrix_.rows, matrix_.cols);
}

void GridView::close_windows() {
  Wclose(grid_);
  Wclose(help_);
  Wclose(head_);
  Wclose(back_);
}

std::optional<engine::Element> GridView::current_value() const {
  return cells_.element(view_.current_row(), view_.current_col());
}

void GridView::draw_header() {
  std::int16_t one = 1;
  std::int16_t column = 1;
  Wsetcp(head_, one, column);
  Vputs(terminated(header_text(matrix_, geometry_.interior, row_label(view_.current_row()),
                               col_label(view_.current_col()), current_value(),
                               format_name(format_), compared_header_parts())));
}

void GridView::draw_cell(std::int64_t view_row, std::int64_t view_col, bool highlighted) {
  const Geometry& g = geometry_;
  // The text the last redraw laid out: a cell shows what its line shows.
  std::string text;
  columns_.append(text, view_row, view_col);
  Vputsat(highlighted ? reverse_ : normal_, terminated(text),
          static_cast<std::uint8_t>(g.cell_screen_row(view_row)),
          static_cast<std::uint8_t>(1 + g.label_width + columns_.offset(view_col)), 0);
}

std::string GridView::row_label_text(std::int64_t row) const {
  const auto width = static_cast<std::size_t>(geometry_.label_width);
  if (matrix_.row_names.size() < static_cast<std::size_t>(matrix_.rows))
    return integer_text(row_label(row), geometry_.label_width);
  // A name reads from the left, cut to leave a blank before the first cell.
  std::string name = shown(pc::screen_text(matrix_.row_names[static_cast<std::size_t>(row - 1)]));
  if (name.size() > width - 1) name.resize(width - 1);
  name.resize(width, ' ');
  return name;
}

void GridView::put_line(std::size_t k, const std::string& line) {
  // Compared with the screen itself, never with a remembered copy: whatever wrote there
  // since (an edited cell, a dialog, a restored rectangle) is seen as it is.
  const std::uint32_t first = pc::Machine::linear(machine_.page_segment(0),
                                                  machine_.cell_offset(4 + static_cast<int>(k), 1));
  for (std::size_t i = 0; i < line.size(); ++i) {
    const std::uint32_t at = first + 2 * static_cast<std::uint32_t>(i);
    const auto character = static_cast<std::uint8_t>(line[i]);
    if (machine_.byte(at) != character) machine_.set_byte(at, character);
  }
}

void GridView::repaint() {
  const View before = view_;
  close_windows();
  lay_out();
  redraw(view_ != before);
}

void GridView::read_columns(std::int64_t left, std::int64_t cols, bool read) {
  if (!read && read_top_ == view_.top && read_left_ == left && read_rows_ == view_.rows &&
      read_cols_ == cols)
    return;
  read_top_ = view_.top;
  read_left_ = left;
  read_rows_ = view_.rows;
  read_cols_ = cols;
  if (!cells_.refresh(view_.top, left, view_.rows, cols)) message_ = cells_.failure();
  if (other_cells_ && !other_cells_->refresh(view_.top, left, view_.rows, cols))
    message_ = other_cells_->failure();
}

void GridView::fit_columns(bool read) {
  const Geometry& g = geometry_;
  const ColumnTexts::Block block{view_.top, view_.rows, g.interior - g.label_width, g.cell_width};
  // The most columns that could fit: a blank and one character each, or classic cells.
  const int narrowest = format_.notation == engine::NumberFormat::Classic ? g.cell_width : 2;
  const std::int64_t most = std::max(1, block.room / narrowest);
  const std::int64_t current = view_.current_col();
  const auto lay_out_from = [&](std::int64_t left, bool again) {
    const std::int64_t cols = std::min(most, matrix_.cols - left + 1);
    read_columns(left, cols, again);
    columns_.lay_out(block, format_, texts_, left, cols);
    view_.left = left;
  };
  const auto count_ending_at = [&](std::int64_t last) {
    const std::int64_t cols = std::min(most, last);
    read_columns(last - cols + 1, cols, false);
    return columns_.count_ending_at(block, format_, last, cols);
  };
  lay_out_from(view_.left, read);
  if (current > view_.left + columns_.count() - 1) {
    // The highlighted column went past the right edge: it becomes the last one shown.
    lay_out_from(current - count_ending_at(current) + 1, false);
  } else if (view_.left > 1 && view_.left + columns_.count() - 1 == matrix_.cols &&
             columns_.total() < block.room) {
    // The matrix ends with room to spare: columns before the left one fill it.
    const std::int64_t left = matrix_.cols - count_ending_at(matrix_.cols) + 1;
    lay_out_from(std::min(left, view_.left), false);
  }
  view_.cols = columns_.count();
  view_.col = current - view_.left + 1;
}

void GridView::redraw(bool read) {
  const Geometry& g = geometry_;
  fit_columns(read);
  const auto width = static_cast<std::size_t>(g.interior);

  // The heading: "Row/Col", then the column labels or names.
  std::string line = "Row/Col";
  line.resize(static_cast<std::size_t>(g.label_width), ' ');
  for (std::int64_t j = 1; j <= view_.cols; ++j) {
    const std::int64_t column = view_.left + j - 1;
    const auto cell = static_cast<std::size_t>(columns_.width(j));
    if (!matrix_.column_names.empty() &&
        column <= static_cast<std::int64_t>(matrix_.column_names.size())) {
      std::string name =
          shown(pc::screen_text(matrix_.column_names[static_cast<std::size_t>(column - 1)])
                    .substr(0, cell - 1));
      line.append(cell - name.size(), ' ');
      line += name;
    } else {
      line += integer_text(col_label(column), columns_.width(j));
    }
  }
  line.resize(width, ' ');
  put_line(0, line);

  // The data lines, characters only: the bars keep their attributes.
  for (std::int64_t i = 1; i <= g.grid_rows; ++i) {
    line.clear();
    if (i <= view_.rows) {
      line = row_label_text(view_.top + i - 1);
      for (std::int64_t j = 1; j <= view_.cols; ++j) columns_.append(line, i, j);
    }
    line.resize(width, ' ');
    put_line(static_cast<std::size_t>(i), line);
  }
  draw_cell(view_.row, view_.col, true);
  draw_header();
}

void GridView::change_format(std::uint8_t key) {
  const NumberFormat before = format_;
  if (key == 'F') {
    format_ = next_format(format_);
  } else {
    format_ = with_digits(format_, key == '>' ? 1 : -1);
    if (format_ == before) {
      const bool fixed_digits = format_.notation == engine::NumberFormat::Classic ||
                                format_.notation == engine::NumberFormat::Shortest;
      message_ = fixed_digits ? "The " + format_name(format_) + " format has no digits to change"
                              : "No " + std::string(key == '>' ? "more" : "fewer") +
                                    " digits in the " + format_name(format_) + " format";
      return;
    }
  }
  draw_cell(view_.row, view_.col, false);
  redraw(false);
}

void GridView::prompt(const std::string& text, bool with_cancel) {
  clear_prompt();
  if (with_cancel) {
    std::int16_t row = static_cast<std::int16_t>(geometry_.prompt_row);
    std::int16_t column = static_cast<std::int16_t>(std::max(1, geometry_.interior - 18));
    Wsetcp(grid_, row, column);
    Wprint(grid_, "<Esc-Cancel>`");
  }
  std::int16_t row = static_cast<std::int16_t>(geometry_.prompt_row);
  std::int16_t column = 1;
  Wsetcp(grid_, row, column);
  // Wprint breaks a text that reaches the window's last column, and a break on the last
  // line scrolls the grid up: the text is cut to what fits.
  Wprint(grid_,
         terminated(text.substr(0, static_cast<std::size_t>(std::max(0, geometry_.interior - 2)))));
}

void GridView::clear_prompt() {
  std::int16_t row = static_cast<std::int16_t>(geometry_.prompt_row);
  std::int16_t column = 1;
  Wsetcp(grid_, row, column);
  Wcleol(grid_);
}

void GridView::show_message(const std::string& text) {
  // Messages carry names from files (UTF-8).
  std::string line = " ";
  line.append(pc::screen_text(text), 0,
              static_cast<std::size_t>(std::max(0, geometry_.interior - 2)));
  prompt(line, false);
}

void GridView::go_to(std::int64_t row, std::int64_t col) {
  if (row > matrix_.rows) {
    if (!wait_for_rows(row - 1)) return;
    if (row > matrix_.rows) {
      message_ = "Out of range: " + integer_text(matrix_.first_row_label, 0) + " to " +
                 integer_text(matrix_.first_row_label + matrix_.rows - 1, 0);
      return;
    }
  }
  highlight(row, col);
}

void GridView::highlight(std::int64_t row, std::int64_t col) {
  const Step step = place_goto(view_, row, col, matrix_.rows, matrix_.cols);
  if (step.ending == Ending::Move) {
    draw_cell(view_.row, view_.col, false);
    view_ = step.view;
    draw_cell(view_.row, view_.col, true);
    draw_header();
  } else {
    draw_cell(view_.row, view_.col, false);
    view_ = step.view;
    redraw();
  }
}

bool GridView::editable() {
  if (matrix_.read_only) {
    message_ = "Read-only: nothing is stored";
    return false;
  }
  if (cells_.masked(view_.current_row(), view_.current_col())) {
    message_ = "Masked element: nothing is stored";
    return false;
  }
  return true;
}

PromptLine GridView::prompt_line() const {
  // The prompt row of the grid window, whose frame stands on screen row 3 and column 0.
  return {3 + geometry_.prompt_row, 1, geometry_.interior, normal_};
}

void GridView::end_edit(const CellEntry& entry) {
  const bool typed = entry.outcome == CellEntry::Outcome::Number;
  engine::SourceResult result;
  if (typed) {
    const std::int64_t row = view_.current_row();
    const std::int64_t column = view_.current_col();
    // What the cell held, for Undo: read before the store changes it.
    const auto before =
        element_copy(cells_.element_bytes(row, column), engine::element_size(matrix_.kind));
    result = cells_.store(row, column, entry.bytes.data());
    if (result.ok) undo_.record(row, column, before);
  }
  if (!result.message.empty()) message_ = result.message;
  // A stored value with a note changed more than its own cell (the mirror of a symmetric
  // matrix): the visible block is read again so every changed cell shows its value.
  if (typed && result.ok && !result.message.empty()) {
    redraw();
    return;
  }
  draw_cell(view_.row, view_.col, true);
  draw_header();
}

void GridView::undo() {
  if (undo_.empty()) {
    message_ = "Nothing to undo";
    return;
  }
  const UndoEntry entry = undo_.last();
  // The highlight goes to the cell as GoTo takes it there, so the user sees what changes.
  const Step step = place_goto(view_, entry.row, entry.column, matrix_.rows, matrix_.cols);
  draw_cell(view_.row, view_.col, false);
  view_ = step.view;
  std::string said;
  engine::SourceResult result;
  if (!entry.old_bytes) {
    // The visible block's read had failed when the cell was edited: its old value is unknown.
    undo_.drop_last();
    said = "Not undone: the value of R " + integer_text(row_label(entry.row), 0) + " C " +
           integer_text(col_label(entry.column), 0) + " before its Edit was never read";
  } else {
    result = cells_.store(entry.row, entry.column, entry.old_bytes->data());
    if (result.ok) {
      undo_.drop_last();
      said = undone_text(row_label(entry.row), col_label(entry.column),
                         engine::decode_element(matrix_.kind, entry.old_bytes->data()),
                         result.message);
    } else {
      // The entry stays: the user may try again once the cause is gone.
      said =
          "Not undone: " +
          (result.message.empty() ? std::string("the value could not be written") : result.message);
    }
  }
  // A moved view, a mirror cell changed too or a failed write: every visible cell again.
  // Otherwise the visible cells laid out again from what was read: the value written back
  // may change its column's format and width.
  redraw(step.ending != Ending::Move || !result.ok || !result.message.empty());
  // The answer to the key wins over a failed read of the redraw (R shows that again).
  message_ = said;
}

}  // namespace fit
