// Saving a file safely: the new contents go to a temporary file in the same folder, which is
// synced and then renamed over the original, so a crash or kill at any moment leaves either
// the old file or the new one, never half of one.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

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

// Writes the file through `contents` (which may fail with a message) and renames it over
// path. Returns the error message on failure; the original is then untouched.
std::optional<std::string> save_atomically(
    const std::string& path,
    const std::function<std::optional<std::string>(SaveWriter&)>& contents);

}  // namespace sources
