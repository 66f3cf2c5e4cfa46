// Paths to remove if a signal ends the program: a save's named temporary file, for the
// moments it has a name. The program's signal handler calls unlink_registered(), which is
// async-signal-safe; a few paths at a time, each shorter than PATH_MAX.
#pragma once

#include <string>

namespace signal_cleanup {

// Registers the path; the slot to give back, or -1 when it cannot be kept (too long, full).
int add(const std::string& path);
// The file is renamed or removed: a signal no longer touches it.
void remove(int slot);
// From a signal handler: unlinks every registered path.
void unlink_registered();

}  // namespace signal_cleanup
