// A rollback journal for edits made in place: before a byte of the file is overwritten, its
// old value is saved, durably, in a hidden file beside it (".NAME.matview-journal"). An edit
// that completes removes the journal; one that fails is undone from it at once; one that a
// kill interrupts is undone at the next opening. Bytes appended past the file's old end need
// no copy: cutting the file back to its old size undoes them.
//
// Journal layout: a header (magic, the file's size before the edit, checksum), then records
// (offset, length, checksum, the old bytes). Each record is synced before the file is
// written, so a record that is torn or missing belongs to a write that never happened.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace sources::hdf5 {

// ".NAME.matview-journal" in the folder of path.
std::string journal_path(const std::string& path);

class RollbackJournal {
 public:
  RollbackJournal() = default;
  ~RollbackJournal();
  RollbackJournal(const RollbackJournal&) = delete;
  RollbackJournal& operator=(const RollbackJournal&) = delete;

  // Creates and syncs the journal of path before anything is written to it. The journal is
  // kept locked while it is open, so no other opening takes it for an abandoned one. Returns
  // the reason on failure (another edit holds a journal of the file, no space, ...).
  std::optional<std::string> begin(const std::string& path);
  // The file's descriptor, opened read-write by the writer; its size now is the old size.
  void attach(int file_fd);
  // The file's descriptor is closed (synced first by the writer).
  void detach() { file_fd_ = -1; }
  bool active() const { return journal_fd_ >= 0; }

  // Saves the bytes in [offset, offset + size) that existed before the edit and are not
  // saved yet. Returns the reason on failure; the write must then not happen.
  std::optional<std::string> save_before_write(std::uint64_t offset, std::uint64_t size);

  // The edit is whole: syncs the file (when still attached), then removes the journal.
  std::optional<std::string> commit();
  // The edit failed: writes the saved bytes back, cuts the file to its old size, syncs it
  // and removes the journal. On failure the journal stays for the next opening.
  std::optional<std::string> roll_back();

 private:
  void close_journal();

  std::string path_;
  std::string journal_path_;
  int journal_fd_ = -1;
  int file_fd_ = -1;
  std::uint64_t old_size_ = 0;
  std::map<std::uint64_t, std::uint64_t> saved_;  // offset -> end of ranges already saved
};

// Undoes the edit a journal beside path records, if there is one that no edit holds.
// Returns a note for the header when an edit was undone, throws FileError (one line) when
// the journal is there but the file cannot be restored.
std::optional<std::string> recover_interrupted_edit(const std::string& path);

}  // namespace sources::hdf5
