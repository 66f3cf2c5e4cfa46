/*
 * Provides the mapping and descriptor helpers for file-backed sources. MappedFile maps an already
 * open descriptor as shared, so stores through a writable mapping reach the file, and sync writes
 * them out. FileDescriptor owns a descriptor and closes it. open_descriptor and regular_file_size
 * throw errors that name the path.
 */
#include "mapped_file.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "file_error.hpp"

namespace sources {

MappedFile::MappedFile(const std::string& path, int fd, std::uint64_t length, bool writable)
    : size_(length), writable_(writable) {
  // A zero-length file is not mapped, because mmap refuses length 0; data() stays null and size()
  // stays 0.
  if (length == 0) return;
  const int protection = writable ? PROT_READ | PROT_WRITE : PROT_READ;
  void* address = mmap(nullptr, static_cast<std::size_t>(length), protection, MAP_SHARED, fd, 0);
  if (address == MAP_FAILED) throw system_error(path, "cannot map the file", errno);
  data_ = static_cast<std::byte*>(address);
  // The viewer jumps around: read only the pages it shows.
  madvise(address, static_cast<std::size_t>(length), MADV_RANDOM);
}

MappedFile::~MappedFile() {
  if (data_) munmap(data_, static_cast<std::size_t>(size_));
}

std::optional<std::string> MappedFile::sync() {
  // A read-only or empty mapping has nothing to write, which counts as success.
  if (!data_ || !writable_) return std::nullopt;
  if (msync(data_, static_cast<std::size_t>(size_), MS_SYNC) != 0) {
    return std::string("cannot write the changes to the file: ") + std::strerror(errno);
  }
  return std::nullopt;
}

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) close(fd_);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  // A move into itself is skipped, since it would otherwise close the descriptor and then keep it.
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

FileDescriptor open_descriptor(const std::string& path, bool writable) {
  const int fd = open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (fd < 0) throw system_error(path, "cannot open", errno);
  return FileDescriptor(fd);
}

std::uint64_t regular_file_size(const std::string& path, int fd) {
  struct stat status {};
  if (fstat(fd, &status) != 0) throw system_error(path, "cannot read the file's status", errno);
  // The directory test comes first so a directory gets its own message rather than the general
  // one.
  if (S_ISDIR(status.st_mode)) throw file_error(path, "is a directory, not a file");
  if (!S_ISREG(status.st_mode)) throw file_error(path, "is not a regular file");
  return static_cast<std::uint64_t>(status.st_size);
}

}  // namespace sources
