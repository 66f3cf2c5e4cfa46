// Which file a path or descriptor names, and whether it changed: device and inode say which
// file it is, size and modification time (to the nanosecond) whether its contents changed.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

namespace sources {

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
};

FileIdentity identity_from(const struct stat& status);
// Of an open descriptor or of the file a path names; nullopt (errno set) when it fails.
std::optional<FileIdentity> identity_of(int fd);
std::optional<FileIdentity> identity_at(const std::string& path);

// The same file (device and inode), whatever its contents.
bool same_file(const FileIdentity& a, const FileIdentity& b);
// The same file with the same size and modification time.
bool unchanged(const FileIdentity& a, const FileIdentity& b);

// Why an edit of the file opened must not go to what the path names now ("t.npy was
// deleted: read-only now", another file put there, a path that cannot be examined); nothing
// when the path still names the file opened. name is the file's name as messages show it.
std::optional<std::string> path_left_the_file(const std::string& path, const FileIdentity& opened,
                                              const std::string& name);

}  // namespace sources
