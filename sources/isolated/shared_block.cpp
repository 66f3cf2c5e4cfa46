/*
 * Wraps one memfd that the viewer sizes and the reader maps. reserve grows the file and remaps it
 * on the viewer's side. view remaps on the reader's side to whatever size the file has now. Both
 * go through map, which drops the old mapping first.
 */
#include "shared_block.hpp"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace sources::isolated {

SharedBlock::SharedBlock() : fd_(memfd_create("matview-block", MFD_CLOEXEC)) {
  if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "memfd_create");
}

SharedBlock::~SharedBlock() {
  if (data_ != nullptr) munmap(data_, mapped_);
  if (fd_ >= 0) close(fd_);
}

void SharedBlock::adopt(int fd) {
  // The mapping inherited from the viewer stays valid; only the descriptor changes.
  fd_ = fd;
}

bool SharedBlock::map(std::size_t bytes) {
  // The old mapping is removed first, so after a failed mmap data_ is null and mapped_ is 0.
  if (data_ != nullptr) munmap(data_, mapped_);
  data_ = nullptr;
  mapped_ = 0;
  void* data = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
  if (data == MAP_FAILED) return false;
  data_ = data;
  mapped_ = bytes;
  return true;
}

bool SharedBlock::reserve(std::size_t bytes) {
  if (bytes <= mapped_) return true;
  // Grows at least twofold, with a floor of 64 KiB: a first request for 1000 bytes gets 65536, and
  // a later one for 70000 gets 131072.
  const std::size_t size = std::max({bytes, mapped_ * 2, std::size_t{1} << 16});
  if (ftruncate(fd_, static_cast<off_t>(size)) != 0) return false;
  return map(size);
}

void* SharedBlock::view(std::size_t bytes) {
  if (bytes <= mapped_) return data_;
  struct stat status {};
  // Maps the whole current file size rather than just bytes, so later, smaller blocks need no
  // remap.
  if (fstat(fd_, &status) != 0 || static_cast<std::size_t>(status.st_size) < bytes) return nullptr;
  return map(static_cast<std::size_t>(status.st_size)) ? data_ : nullptr;
}

}  // namespace sources::isolated
