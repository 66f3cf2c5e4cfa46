#include "save_question.hpp"

#include <algorithm>
#include <cstdint>

#include "file_name.hpp"
#include "pc/keys.hpp"
#include "pc/screen_text.hpp"
#include "screen.hpp"
#include "terminal_sized_mode.hpp"
#include "window.hpp"

namespace dialogs {

namespace {

// A framed window in the middle of the screen holding one line of text; returns its id.
std::uint16_t open_centred(const TerminalSizedMode& screen, std::string& text, const char* title) {
  // Room for a blank on both sides and the cursor after the text: Wprint breaks the line
  // (and scrolls the one-row window) when a text reaches the right edge.
  const int width = std::max(20, std::min(static_cast<int>(text.size()) + 4, screen.columns() - 4));
  if (static_cast<int>(text.size()) > width - 4) {
    text = text.substr(0, static_cast<std::size_t>(width - 7)) + "...";
  }
  const int top = std::max(0, (screen.rows() - 3) / 2);
  const int left = std::max(0, (screen.columns() - width - 2) / 2);
  std::uint16_t wid = 0;
  const std::int16_t attribute = 7;
  Wopen(wid, attribute, attribute, static_cast<std::int16_t>(top), static_cast<std::int16_t>(left),
        1, static_cast<std::int16_t>(width), title, 1, 0, 0);
  std::int16_t row = 1;
  std::int16_t column = 2;
  Wsetcp(wid, row, column);
  Wprint(wid, text + "`");
  std::int16_t after =
      static_cast<std::int16_t>(column + static_cast<std::int16_t>(text.size()) + 1);
  Wsetcp(wid, row, after);
  return wid;
}

// The text (with a file name: UTF-8) as screen codes; grave accents end texts on this
// screen: show them as quotes.
std::string printable(const std::string& utf8) {
  std::string text = pc::screen_text(utf8);
  std::replace(text.begin(), text.end(), '`', '\'');
  return text;
}

}  // namespace

bool ask_to_save(const std::string& name) {
  TerminalSizedMode screen;
  std::string text = printable("Save the changes to " + name + "? (Y/N):");
  const std::uint16_t wid = open_centred(screen, text, " Save `");
  Vcuron();
  bool yes = false;
  for (;;) {
    std::int16_t scan = 0;
    std::int16_t character = 0;
    Kgetkey(scan, character);
    if (character == 'Y' || character == 'y' || character == 'N' || character == 'n') {
      yes = character == 'Y' || character == 'y';
      break;
    }
  }
  Vcuroff();
  Wclose(wid);
  return yes;
}

void show_save_failure(const std::string& reason) {
  TerminalSizedMode screen;
  std::string text = printable("Not saved: " + reason + "  Press a key");
  const std::uint16_t wid = open_centred(screen, text, " Save `");
  std::int16_t scan = 0;
  std::int16_t character = 0;
  Kgetkey(scan, character);
  Wclose(wid);
}

ConflictChoice ask_about_conflict(const sources::SaveConflict& conflict) {
  TerminalSizedMode screen;
  std::string text = printable(
      conflict.reason + (conflict.may_overwrite ? ". Save anyway (S), save As another "
                                                  "name (A), or Cancel (C)?"
                                                : ". Save As another name (A), or Cancel (C)?"));
  const std::uint16_t wid = open_centred(screen, text, " Save `");
  Vcuron();
  ConflictChoice choice = ConflictChoice::Cancel;
  for (;;) {
    std::int16_t scan = 0;
    std::int16_t character = 0;
    Kgetkey(scan, character);
    if (conflict.may_overwrite && (character == 'S' || character == 's')) {
      choice = ConflictChoice::SaveAnyway;
      break;
    }
    if (character == 'A' || character == 'a') {
      choice = ConflictChoice::OtherName;
      break;
    }
    if (character == 'C' || character == 'c' || character == pc::keys::Esc.character) break;
  }
  Vcuroff();
  Wclose(wid);
  return choice;
}

std::optional<std::string> ask_file_name(const std::string& suggested) {
  TerminalSizedMode screen;
  // The field: the window's width less a blank on both sides and the cursor's cell.
  std::string frame(static_cast<std::size_t>(std::max(16, screen.columns() - 10)), ' ');
  const std::uint16_t wid = open_centred(screen, frame, " Save as (Enter saves, Esc cancels) `");
  const std::size_t room = frame.size();
  std::string name = suggested;
  std::optional<std::string> chosen;
  Vcuron();
  for (;;) {
    // The end of a long name is the part being typed.
    std::string shown = printable(name);
    if (shown.size() > room) shown = shown.substr(shown.size() - room);
    std::int16_t row = 1;
    std::int16_t column = 2;
    Wsetcp(wid, row, column);
    Wprint(wid, shown + std::string(room - shown.size(), ' ') + "`");
    std::int16_t after =
        static_cast<std::int16_t>(column + static_cast<std::int16_t>(shown.size()));
    Wsetcp(wid, row, after);
    std::int16_t scan = 0;
    std::int16_t character = 0;
    Kgetkey(scan, character);
    if (character == pc::keys::Esc.character) break;
    if (character == pc::keys::Enter.character) {
      if (name.empty()) continue;
      chosen = name;
      break;
    }
    if (character == pc::keys::Backspace.character) {
      if (!name.empty()) name.pop_back();
      continue;
    }
    if (character >= 0x20 && character < 0x7f) name += static_cast<char>(character);
  }
  Vcuroff();
  Wclose(wid);
  return chosen;
}

PutAway save_kept_edits(sources::OpenedFile& file, const std::string& path, bool may_return) {
  const std::string name = sources::file_name_of(path);
  PutAway result;
  // Y saves (and after a failure asks again); N leaves the file as it was.
  while (ask_to_save(name)) {
    std::string target = path;
    if (auto conflict = file.save_conflict()) {
      const ConflictChoice choice = ask_about_conflict(*conflict);
      if (choice == ConflictChoice::Cancel) {
        if (may_return) return {true, std::nullopt};
        continue;
      }
      if (choice == ConflictChoice::OtherName) {
        const std::optional<std::string> other = ask_file_name(path);
        if (!other) continue;
        target = *other;
      }
    }
    result.problem = file.save_as(target);
    if (!result.problem) break;
    show_save_failure(*result.problem);
  }
  return result;
}

}  // namespace dialogs
