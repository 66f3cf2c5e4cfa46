// What identifies a file's contents as they were read: a write by another program, or a
// file replaced under the same name, changes it.
#pragma once

#include <sys/stat.h>
#include <time.h>

#include <cstdint>
#include <string>

namespace sources {

struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modified_ns = 0;
  // Modified within the clock's coarse step of now: a write in the same step would leave
  // the stamp as it is, so such a file is read afresh every time until it settles.
  bool recent = false;

  static FileStamp of(const std::string& path) {
    struct stat status {};
    FileStamp stamp;
    if (stat(path.c_str(), &status) != 0) return stamp;
    stamp.device = status.st_dev;
    stamp.inode = status.st_ino;
    stamp.size = status.st_size;
    stamp.modified_ns =
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const std::int64_t now_ns = static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
    stamp.recent = now_ns - stamp.modified_ns < 2000000000;
    return stamp;
  }
  // Whether what was read then may differ from what the file holds now.
  bool outdated_by(const FileStamp& now) const {
    return recent || device != now.device || inode != now.inode || size != now.size ||
           modified_ns != now.modified_ns;
  }
};

}  // namespace sources
