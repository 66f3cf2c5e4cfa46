// What identifies a file's contents as they were read: a write by another program, or a
// file replaced under the same name, changes it.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace sources {

struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modified_ns = 0;

  static FileStamp of(const std::string& path) {
    struct stat status {};
    FileStamp stamp;
    if (stat(path.c_str(), &status) != 0) return stamp;
    stamp.device = status.st_dev;
    stamp.inode = status.st_ino;
    stamp.size = status.st_size;
    stamp.modified_ns =
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return stamp;
  }
  bool operator==(const FileStamp&) const = default;
};

}  // namespace sources
