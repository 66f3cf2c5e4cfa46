// Saving a file safely: the new contents go to a temporary file in the same folder, which is
// synced and then renamed over the original, so a crash or kill at any moment leaves either
// the old file or the new one, never half of one. The temporary file has no name while it is
// written (O_TMPFILE), so a kill leaves nothing behind; it gets a short name only for the
// rename. Where the file system has no unnamed files, a named one is removed on any signal
// the program can catch.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "file_identity.hpp"

namespace sources {

// Buffered output to the temporary file; the first failure is kept and later writes skipped.
class SaveWriter {
 public:
  explicit SaveWriter(int fd);
  ~SaveWriter() = default;
  SaveWriter(const SaveWriter&) = delete;
  SaveWriter& operator=(const SaveWriter&) = delete;
  void write(std::string_view bytes);
  // Writes out what is buffered; false (with errno kept in error()) on failure.
  bool flush();
  int error() const { return error_; }

 private:
  int fd_;
  std::string buffer_;
  int error_ = 0;
};

using SaveContents = std::function<std::optional<std::string>(SaveWriter&)>;

enum class Temporary {
  Unnamed,  // O_TMPFILE when the file system has it, else named
  Named,    // always a named temporary file
};

// Writes the file through `contents` (which may fail with a message) and renames it over
// path. The saved file keeps the mode and owner of the file at path, or of `like` (the file
// opened) when there is none. Returns the error message on failure; the original is then
// untouched.
std::optional<std::string> save_atomically(const std::string& path, const SaveContents& contents,
                                           const FileIdentity* like = nullptr,
                                           Temporary temporary = Temporary::Unnamed);

}  // namespace sources
