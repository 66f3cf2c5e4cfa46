// The file a text format was read from, kept open while it is viewed. A save copies the
// unedited bytes from here, so it needs nothing from the path: another program may replace
// or delete the file meanwhile, and the save still writes what was read plus the edits.
#pragma once

#include <optional>
#include <string>

#include "file_identity.hpp"
#include "mapped_file.hpp"
#include "opened_file.hpp"

namespace sources {

class KeptOriginal {
 public:
  // Opens the file for reading; throws FileError naming the path.
  explicit KeptOriginal(const std::string& path);
  int fd() const { return fd_.get(); }
  const std::string& path() const { return path_; }
  const FileIdentity& opened() const { return opened_; }
  // Whether the kept file still holds what was read (nobody wrote into it since).
  bool intact() const;
  // What the user should decide before a save replaces the file at the path: it is gone,
  // another file, changed, or no longer writable. Nothing when it is the file opened, as it was.
  std::optional<SaveConflict> conflict() const;

 private:
  std::string path_;
  FileDescriptor fd_;
  FileIdentity opened_;
};

}  // namespace sources
