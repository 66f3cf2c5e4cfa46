// The entry of a public routine (dcview and the window library's host calls) inside a host
// program. The host library installs what happens there: the terminal is taken on first use,
// and a routine that finds no terminal returns at once. The project's own programs and tests
// bring their terminal or key script and install nothing, so an entry there does nothing.
#pragma once

namespace console {

enum class EntryKind {
  Viewer,  // takes the terminal for the call and gives it back when the call returns
  Window,  // takes the terminal on first use and keeps it until exit or detach
};

enum class Entry {
  Refused,            // no terminal: the routine does nothing
  Proceed,            // go on; nothing to give back
  ProceedAndGiveBack  // go on; the terminal taken here goes back when the routine returns
};

struct HostEntryHandler {
  Entry (*enter)(EntryKind kind, const char* routine);
  void (*give_back)();
};

// The handler for every later entry; nullptr for none.
void set_host_entry_handler(const HostEntryHandler* handler);

// Held for the length of one public routine.
class PublicEntry {
 public:
  PublicEntry(EntryKind kind, const char* routine);
  ~PublicEntry();
  PublicEntry(const PublicEntry&) = delete;
  PublicEntry& operator=(const PublicEntry&) = delete;

  // False: there is no terminal and the routine must return without doing anything.
  bool proceed() const { return entry_ != Entry::Refused; }

 private:
  Entry entry_ = Entry::Proceed;
};

}  // namespace console
