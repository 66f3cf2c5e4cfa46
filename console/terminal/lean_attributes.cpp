#include "terminal/lean_attributes.hpp"

#include <curses.h>

#include <cstring>
#include <string>
#include <string_view>

namespace term {

namespace {
// The terminal type's string as curses holds it (writable, in the loaded entry), or null.
char* loaded_capability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return nullptr;
  return value;
}

// Removes the first `piece` found in `text`, in place.
void remove_piece(char* text, std::string_view piece) {
  char* found = std::strstr(text, std::string(piece).c_str());
  if (found == nullptr || piece.empty()) return;
  std::memmove(found, found + piece.size(), std::strlen(found + piece.size()) + 1);
}
}  // namespace

void drop_charset_switch_from_attribute_changes() {
  const char* switch_back = loaded_capability("rmacs");
  if (switch_back == nullptr || switch_back[0] == '\0') return;
  const std::string piece(switch_back);
  if (char* reset = loaded_capability("sgr0")) {
    const std::string_view text(reset);
    // Only at either end of the reset, where it is a separate step.
    if (text.size() > piece.size() && (text.starts_with(piece) || text.ends_with(piece))) {
      remove_piece(reset, piece);
    }
  }
  // sgr: "%?%p9%t<smacs>%e<rmacs>%;..." sends rmacs whenever line drawing is off; the
  // condition stays, closed by its "%;".
  if (char* change = loaded_capability("sgr")) {
    remove_piece(change, "%e" + piece);
  }
}

}  // namespace term
