/*
 * Lists the file's numeric arrays while a LoadWatch shows the listing's progress, then, when there
 * are two or more, lays each out as one aligned line and lets the user pick in a chooser on an 80
 * x 25 screen, storing the picked name in options.dataset. The terminal is created only when the
 * caller has none, and it is reset when it is not ready or the user backs out.
 */
#include "choose_array.hpp"

#include <algorithm>
#include <vector>

#include "chooser.hpp"
#include "file_name.hpp"
#include "load_watch.hpp"
#include "open_file.hpp"
#include "terminal_sized_mode.hpp"

namespace cli {

bool choose_array(const std::string& path, sources::FileOptions& options,
                  std::optional<host::ViewerTerminal>& terminal) {
  std::vector<sources::ArrayEntry> entries;
  {
    // The block ends the watch before the chooser takes the screen.
    LoadWatch watch(sources::file_name_of(path));
    entries = sources::list_arrays(
        path, [&](std::uint64_t done, std::uint64_t total) { return watch.report(done, total); });
  }
  // With no array or one, there is nothing to choose: true, options untouched.
  if (entries.size() < 2) return true;
  std::size_t name_width = 0;
  std::size_t shape_width = 0;
  // The widest name and shape set the column widths, so every line of the chooser lines up.
  for (const sources::ArrayEntry& entry : entries) {
    name_width = std::max(name_width, entry.name.size());
    shape_width = std::max(shape_width, sources::shape_text(entry.shape).size());
  }
  std::vector<std::string> lines;
  for (const sources::ArrayEntry& entry : entries)
    lines.push_back(sources::entry_line(entry, name_width, shape_width));

  if (!terminal) terminal.emplace();
  if (!terminal->ready()) {
    terminal.reset();
    return true;
  }
  std::optional<std::size_t> chosen;
  {
    const TerminalSizedMode screen(80, 25);
    const std::size_t slash = path.find_last_of('/');
    chosen = chooser::choose(slash == std::string::npos ? path : path.substr(slash + 1), lines);
  }
  // Backing out gives the terminal back and tells the caller to stop.
  if (!chosen) {
    terminal.reset();
    return false;
  }
  options.dataset = entries[*chosen].name;
  return true;
}

}  // namespace cli
