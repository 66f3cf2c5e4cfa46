// A whole file mapped into memory, shared with the file: stores through a writable mapping
// reach the file itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace sources {

class MappedFile {
 public:
  // Maps the open descriptor's file (length bytes); throws FileError naming the path.
  MappedFile(const std::string& path, int fd, std::uint64_t length, bool writable);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  std::byte* data() const { return data_; }
  std::uint64_t size() const { return size_; }
  // Writes the changed pages to the file and waits for it; the error text on failure.
  std::optional<std::string> sync();

 private:
  std::byte* data_ = nullptr;
  std::uint64_t size_ = 0;
  bool writable_ = false;
};

// A descriptor closed on destruction.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor();
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Opens the file for reading (and writing when asked); throws FileError naming the path.
FileDescriptor open_descriptor(const std::string& path, bool writable);
// The size of an open regular file; throws FileError for a directory or a device.
std::uint64_t regular_file_size(const std::string& path, int fd);

}  // namespace sources
