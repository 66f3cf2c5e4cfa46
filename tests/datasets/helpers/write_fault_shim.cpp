// Preloaded into a process to make the disk misbehave for one file, as a full disk or a
// kill does. Environment:
//   MATVIEW_FAULT_FILE   the file (absolute path) whose writes are affected
//   MATVIEW_FAULT_MODE   "enospc": the disk has room for MATVIEW_FAULT_AFTER more bytes: a
//                                  write that grows the file past them fails with ENOSPC
//                                  (bytes already in the file are overwritten as ever)
//                        "tear":   write number MATVIEW_FAULT_AFTER (from 1) writes half of
//                                  its bytes, then the process is killed with SIGKILL
#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using PwriteFn = ssize_t (*)(int, const void*, size_t, off_t);
using WriteFn = ssize_t (*)(int, const void*, size_t);

long long grown_bytes = 0;
long long write_calls = 0;

bool targets(int fd) {
  const char* target = std::getenv("MATVIEW_FAULT_FILE");
  if (target == nullptr) return false;
  char link[64];
  char path[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0) return false;
  path[n] = '\0';
  return std::strcmp(path, target) == 0;
}

long long limit() {
  const char* after = std::getenv("MATVIEW_FAULT_AFTER");
  return after == nullptr ? 0 : std::atoll(after);
}

bool tearing() {
  const char* mode = std::getenv("MATVIEW_FAULT_MODE");
  return mode != nullptr && std::strcmp(mode, "tear") == 0;
}

// How many of size bytes at offset may go to the file; -1 with errno set when none may.
ssize_t allowance(int fd, size_t size, off_t offset) {
  if (tearing()) {
    if (++write_calls != limit()) return static_cast<ssize_t>(size);
    return static_cast<ssize_t>(size / 2);  // then the kill
  }
  struct stat status {};
  fstat(fd, &status);
  const long long inside = std::max<long long>(0, status.st_size - offset);
  if (inside >= static_cast<long long>(size)) return static_cast<ssize_t>(size);
  const long long left = limit() - grown_bytes;
  if (left <= 0 && inside == 0) {
    errno = ENOSPC;
    return -1;
  }
  return static_cast<ssize_t>(
      std::min<long long>(inside + std::max(0LL, left), static_cast<long long>(size)));
}

template <class Write>
ssize_t faulty(int fd, size_t size, off_t offset, Write write) {
  if (!targets(fd)) return write(size);
  struct stat status {};
  fstat(fd, &status);
  const ssize_t allowed = allowance(fd, size, offset);
  if (allowed < 0) return -1;
  const ssize_t n = write(static_cast<size_t>(allowed));
  if (n > 0 && offset + n > status.st_size)
    grown_bytes += offset + n - std::max<off_t>(offset, status.st_size);
  if (tearing() && write_calls == limit()) raise(SIGKILL);
  return n;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) ssize_t pwrite(int fd, const void* data,
                                                                 size_t size, off_t offset) {
  static const auto real = reinterpret_cast<PwriteFn>(dlsym(RTLD_NEXT, "pwrite"));
  return faulty(fd, size, offset, [&](size_t n) { return real(fd, data, n, offset); });
}

extern "C" __attribute__((visibility("default"))) ssize_t pwrite64(int fd, const void* data,
                                                                   size_t size, off_t offset) {
  static const auto real = reinterpret_cast<PwriteFn>(dlsym(RTLD_NEXT, "pwrite64"));
  return faulty(fd, size, offset, [&](size_t n) { return real(fd, data, n, offset); });
}

extern "C" __attribute__((visibility("default"))) ssize_t write(int fd, const void* data,
                                                                size_t size) {
  static const auto real = reinterpret_cast<WriteFn>(dlsym(RTLD_NEXT, "write"));
  return faulty(fd, size, lseek(fd, 0, SEEK_CUR), [&](size_t n) { return real(fd, data, n); });
}
