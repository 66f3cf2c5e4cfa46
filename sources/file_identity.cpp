/*
 * Turns stat results into a FileIdentity and compares them: same_file uses device and inode, and
 * unchanged adds size and nanosecond modification time. path_left_the_file uses them to tell
 * whether a path still names a file opened earlier.
 */
#include "file_identity.hpp"

#include <cerrno>
#include <cstring>

namespace sources {

FileIdentity identity_from(const struct stat& status) {
  FileIdentity identity;
  identity.device = status.st_dev;
  identity.inode = status.st_ino;
  identity.size = status.st_size;
  identity.modified = status.st_mtim;
  identity.mode = status.st_mode;
  identity.owner = status.st_uid;
  identity.group = status.st_gid;
  return identity;
}

std::optional<FileIdentity> identity_of(int fd) {
  struct stat status {};
  // On failure fstat leaves errno set for the caller.
  if (fstat(fd, &status) != 0) return std::nullopt;
  return identity_from(status);
}

std::optional<FileIdentity> identity_at(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return std::nullopt;
  return identity_from(status);
}

bool same_file(const FileIdentity& a, const FileIdentity& b) {
  return a.device == b.device && a.inode == b.inode;
}

bool unchanged(const FileIdentity& a, const FileIdentity& b) {
  // Mode, owner and group are not compared, so a change to them alone keeps the file unchanged.
  return same_file(a, b) && a.size == b.size && a.modified.tv_sec == b.modified.tv_sec &&
         a.modified.tv_nsec == b.modified.tv_nsec;
}

std::optional<std::string> path_left_the_file(const std::string& path, const FileIdentity& opened,
                                              const std::string& name) {
  const auto named = identity_at(path);
  if (!named) {
    // errno still holds what the stat in identity_at set, so ENOENT means the path no longer
    // exists.
    if (errno == ENOENT) return name + " was deleted: read-only now";
    return name + ": " + std::strerror(errno) + ": read-only now";
  }
  // The path exists but names another inode, as after a rename put a new file there.
  if (!same_file(*named, opened)) return name + " was replaced by another file: read-only now";
  return std::nullopt;
}

}  // namespace sources
