// The memory the reader process puts a block into and the viewer copies it from: a memfd
// mapped by both, grown by the viewer when a block is larger than any before.
#pragma once

#include <cstddef>

namespace sources::isolated {

class SharedBlock {
 public:
  SharedBlock();  // throws std::system_error when the system has no memfd
  ~SharedBlock();
  SharedBlock(const SharedBlock&) = delete;
  SharedBlock& operator=(const SharedBlock&) = delete;

  int descriptor() const { return fd_; }
  // The viewer's side: makes the area at least bytes long; false when the system refuses.
  bool reserve(std::size_t bytes);
  // The reader's side: maps what the viewer reserved; nullptr when it is less than bytes.
  void* view(std::size_t bytes);
  void* data() const { return data_; }
  // The reader works on the descriptor it was given (already moved to its place).
  void adopt(int fd);

 private:
  bool map(std::size_t bytes);
  int fd_ = -1;
  void* data_ = nullptr;
  std::size_t mapped_ = 0;
};

}  // namespace sources::isolated
