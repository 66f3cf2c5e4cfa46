/*
 * Keeps one process-wide handler pointer. Each PublicEntry asks it at construction, and calls
 * give_back at destruction only when it answered ProceedAndGiveBack.
 */
#include "host_entry.hpp"

namespace console {

namespace {
const HostEntryHandler* installed_handler = nullptr;
}  // namespace

void set_host_entry_handler(const HostEntryHandler* handler) {
  installed_handler = handler;
}

PublicEntry::PublicEntry(EntryKind kind, const char* routine) {
  if (installed_handler != nullptr) entry_ = installed_handler->enter(kind, routine);
}

PublicEntry::~PublicEntry() {
  // The handler is looked up again here, so one replaced or removed during the routine is the one
  // asked to give back.
  if (entry_ == Entry::ProceedAndGiveBack && installed_handler != nullptr) {
    installed_handler->give_back();
  }
}

}  // namespace console
