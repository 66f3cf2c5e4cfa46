#include "terminal/terminal_type.hpp"

#include <curses.h>
#include <term.h>

#include <cstdlib>
#include <cstring>

namespace terminfo {

std::string terminal_type_problem(int fd) {
  const char* type = std::getenv("TERM");
  if (type == nullptr || type[0] == '\0') return "TERM is not set.";
  const std::string quoted = std::string("The terminal type '") + type + "' (TERM)";
  // A dumb terminal has no cursor addressing; said so even where terminfo lacks the entry.
  if (std::strcmp(type, "dumb") == 0) return quoted + " cannot place the cursor.";
  int status = 0;
  if (setupterm(type, fd, &status) != OK) return quoted + " is not known.";
  const char* address = tigetstr("cup");
  const bool addressable = address != nullptr && address != reinterpret_cast<const char*>(-1);
  del_curterm(cur_term);
  if (!addressable) return quoted + " cannot place the cursor.";
  return {};
}

}  // namespace terminfo
