#include "signal_cleanup.hpp"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstring>

namespace signal_cleanup {

namespace {

struct Slot {
  volatile sig_atomic_t used = 0;
  char path[PATH_MAX] = {};
};
std::array<Slot, 4> slots;

}  // namespace

int add(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (std::size_t k = 0; k < slots.size(); ++k) {
    if (slots[k].used != 0) continue;
    std::memcpy(slots[k].path, path.c_str(), path.size() + 1);
    // Marked in use only once the path is whole, for a handler that runs in between.
    slots[k].used = 1;
    return static_cast<int>(k);
  }
  return -1;
}

void remove(int slot) {
  if (slot >= 0 && static_cast<std::size_t>(slot) < slots.size()) {
    slots[static_cast<std::size_t>(slot)].used = 0;
  }
}

void unlink_registered() {
  for (Slot& slot : slots) {
    if (slot.used != 0) {
      slot.used = 0;
      ::unlink(slot.path);
    }
  }
}

}  // namespace signal_cleanup
