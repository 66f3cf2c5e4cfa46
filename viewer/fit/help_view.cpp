/*
 * Draws the help window: the command table's key lines plus a closing hint, framed and centred on
 * the screen; the next key closes the window and ends the view.
 */
#include "help_view.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "fit_commands.hpp"
#include "fit_layout.hpp"
#include "window.hpp"

namespace fit {

void HelpView::draw() {
  std::vector<std::string> lines = help_window_lines();
  lines.emplace_back();
  lines.emplace_back("Press any key to continue");
  std::size_t longest = 0;
  for (const std::string& line : lines) longest = std::max(longest, line.size());
  const int rows = static_cast<int>(lines.size());
  // At least 52 columns wide, and two more than the longest line, which is written from column 2;
  // top and left stay at 0 when the window is larger than the screen.
  const int cols = std::max(52, static_cast<int>(longest) + 2);
  const int top = std::max(0, (height_ - rows - 2) / 2);
  const int left = std::max(0, (width_ - cols - 2) / 2);
  const std::int16_t attribute = 7;
  Wopen(window_, attribute, attribute, static_cast<std::int16_t>(top),
        static_cast<std::int16_t>(left), static_cast<std::int16_t>(rows),
        static_cast<std::int16_t>(cols), " Keys `", 1, 0, 0);
  for (int r = 0; r < rows; ++r) {
    std::int16_t row = static_cast<std::int16_t>(r + 1);
    std::int16_t column = 2;
    Wsetcp(window_, row, column);
    Wprint(window_, shown(lines[static_cast<std::size_t>(r)]) + "`");
  }
}

ViewStep HelpView::handle_key(pc::KeyPair) {
  Wclose(window_);
  return ViewStep::close();
}

}  // namespace fit
