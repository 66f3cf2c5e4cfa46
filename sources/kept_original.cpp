/*
 * Keeps a read-only descriptor to a regular file, together with the identity taken when it was
 * opened. intact compares through the descriptor, whatever now sits at the path. conflict compares
 * what is at the path: deleted, replaced, changed, or no longer writable, checked in that order.
 */
#include "kept_original.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "file_error.hpp"
#include "file_name.hpp"

namespace sources {

KeptOriginal::KeptOriginal(const std::string& path)
    : path_(path), fd_(open_descriptor(path, false)) {
  // Called for its checks only: a directory or other non-regular file throws here, and the size is
  // discarded.
  regular_file_size(path, fd_.get());
  const auto identity = identity_of(fd_.get());
  if (!identity) throw system_error(path, "cannot read the file's status", errno);
  opened_ = *identity;
}

bool KeptOriginal::intact() const {
  const auto now = identity_of(fd_.get());
  return now && unchanged(*now, opened_);
}

std::optional<SaveConflict> KeptOriginal::conflict() const {
  const std::string name = file_name_of(path_);
  const auto now = identity_at(path_);
  if (!now) {
    // The second field is true for every conflict found from the path's identity; only the
    // read-only case carries false.
    if (errno == ENOENT) return SaveConflict{name + " was deleted since it was opened", true};
    return SaveConflict{name + ": " + std::strerror(errno), true};
  }
  if (!same_file(*now, opened_)) {
    return SaveConflict{name + " was replaced by another file since it was opened", true};
  }
  if (!unchanged(*now, opened_)) {
    return SaveConflict{name + " was changed by another program since it was opened", true};
  }
  // By its mode too: root may write anything, yet a file made read-only says "leave me".
  if (access(path_.c_str(), W_OK) != 0 || (now->mode & 0222) == 0) {
    return SaveConflict{name + " is read-only now", false};
  }
  return std::nullopt;
}

}  // namespace sources
