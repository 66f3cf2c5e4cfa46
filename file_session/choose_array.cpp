/*
 * Builds the chooser's aligned lines and refusals for a file's arrays, and runs the chooser when a
 * file holds two or more. choose_array lists the arrays, with progress reports when a terminal is
 * given. It then takes the terminal if it is not yet taken, shows the chooser in a text mode of at
 * least 80 x 25, and stores the chosen array's name in the options.
 */
#include "choose_array.hpp"

#include <algorithm>

#include "chooser.hpp"
#include "file_name.hpp"
#include "load_watch.hpp"
#include "open_file.hpp"
#include "pc/screen_text.hpp"
#include "terminal_sized_mode.hpp"

namespace file_session {

ArrayChoices array_choices(const std::vector<sources::ArrayEntry>& entries) {
  // Widths in screen codes, one a character, so that the columns line up.
  std::vector<sources::ArrayEntry> shown = entries;
  std::size_t name_width = 0;
  std::size_t shape_width = 0;
  for (sources::ArrayEntry& entry : shown) {
    entry.name = pc::screen_text(entry.name);
    name_width = std::max(name_width, entry.name.size());
    shape_width = std::max(shape_width, sources::shape_text(entry.shape).size());
  }
  ArrayChoices choices;
  for (const sources::ArrayEntry& entry : shown) {
    std::string line = sources::entry_line(entry, name_width, shape_width);
    // Building a plane with empty options tests whether the shape can be shown at all; the error
    // becomes the refusal, prefixed by the name.
    const sources::PlaneOrError plane = sources::make_plane(entry.shape, {});
    std::string refusal;
    if (!plane.plane) {
      // A zero extent in the shape marks the array as empty; any other failure marks it "not
      // viewable".
      const bool empty = std::find(entry.shape.begin(), entry.shape.end(), 0) != entry.shape.end();
      line += empty ? "  empty" : "  not viewable";
      refusal = entry.name + " " + plane.error;
    }
    choices.lines.push_back(std::move(line));
    choices.refusals.push_back(std::move(refusal));
  }
  return choices;
}

Chosen choose_array(const std::string& path, sources::FileOptions& options,
                    std::optional<host::ViewerTerminal>* terminal, std::size_t& start) {
  std::vector<sources::ArrayEntry> entries;
  if (terminal != nullptr) {
    LoadWatch watch(sources::file_name_of(path), !terminal->has_value());
    entries = sources::list_arrays(
        path, [&](std::uint64_t done, std::uint64_t total) { return watch.report(done, total); });
  } else {
    entries = sources::list_arrays(path);
  }
  // With no array or only one, there is nothing to choose.
  if (entries.size() < 2) return Chosen::None;
  const ArrayChoices choices = array_choices(entries);

  if (terminal != nullptr) {
    // The terminal is taken only after the listing; if it is not ready, it is given back and the
    // chooser is skipped.
    if (!*terminal) terminal->emplace();
    if (!(*terminal)->ready()) {
      terminal->reset();
      return Chosen::None;
    }
  }
  std::optional<std::size_t> chosen;
  {
    // Scoped so that the previous text mode comes back before the result is handled.
    const dialogs::TerminalSizedMode screen(80, 25);
    chosen = chooser::choose(pc::screen_text(sources::file_name_of(path)), choices.lines,
                             choices.refusals, start);
  }
  if (!chosen) {
    if (terminal != nullptr) terminal->reset();
    return Chosen::Quit;
  }
  start = *chosen;
  // Uses the unconverted name from entries, not the screen-code text shown in the list.
  options.dataset = entries[*chosen].name;
  return Chosen::Array;
}

}  // namespace file_session
