#include "save_question.hpp"

#include <algorithm>
#include <cstdint>

#include "pc/screen_text.hpp"
#include "screen.hpp"
#include "terminal_sized_mode.hpp"
#include "window.hpp"

namespace cli {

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

}  // namespace cli
