// The file driver that writes an edit: POSIX reads and writes as the library's default
// driver does them, with two promises on top:
// - every byte of the file is saved in the rollback journal before it is overwritten, so a
//   failed or interrupted edit can be undone whole;
// - after the first write that fails, nothing more is written to the file, not even by the
//   library's own retries while it closes: a full disk must not damage cells nobody edited.
#pragma once

#include <string>

#include "hdf5_library.hpp"
#include "rollback_journal.hpp"

namespace sources::hdf5::detail {

// One edit's opening of a file for writing.
struct WriteSession {
  RollbackJournal journal;
  bool failed = false;        // a write failed: every later one is refused
  std::string failure;        // why, as the system said it ("No space left on device")
  bool lock_refused = false;  // another program holds the file
  void fail(const std::string& why) {
    if (failed) return;
    failed = true;
    failure = why;
  }
};

// A file access list whose openings write through the session's journal.
Id journaled_access(WriteSession& session);

}  // namespace sources::hdf5::detail
