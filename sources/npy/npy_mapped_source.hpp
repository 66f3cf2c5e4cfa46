// The elements of a .npy file, read and edited through a shared mapping of the file: in
// place in the machine's byte order, and byte-swapped on the way in and out when the file
// holds the other order (each edit written in the file's own order). Another program may cut the
// file short, delete it or put another file in its place while it is open: reads then fail with a
// message instead of the SIGBUS a load past the file's end raises, and edits are refused rather
// than written to a file nobody will see again. Either way the view stays read-only from then on.
#pragma once

#include <cstdint>
#include <string>

#include "file_identity.hpp"
#include "matrix.hpp"

namespace sources {

class NpyMappedSource : public engine::BlockSource {
 public:
  // Element (i, j) at base + i * row_stride + j * col_stride; the mapping covers
  // mapped_size bytes of the open file fd, opened as path. swapped: the file's byte order
  // is not the machine's.
  NpyMappedSource(std::string path, int fd, std::uint64_t mapped_size, engine::Kind kind,
                  bool swapped, std::byte* base, std::int64_t row_stride, std::int64_t col_stride);
  engine::SourceResult read_block(std::int64_t row, std::int64_t col, std::int64_t rows,
                                  std::int64_t cols, void* out) override;
  engine::SourceResult write_cell(std::int64_t row, std::int64_t col, const void* value) override;
  // Why the file takes no more edits; empty while it does.
  const std::string& stopped() const { return stopped_; }

 private:
  // False (and stopped_ set) when the file is shorter than the mapping.
  bool whole();
  engine::SourceResult stop(const std::string& why);

  std::string path_;
  std::string name_;
  int fd_;
  std::uint64_t mapped_size_;
  std::size_t size_;
  // Bytes of each number swapped on the way in and out (a complex is two numbers); 0 or
  // 1 for none.
  std::size_t swap_size_;
  std::byte* base_;
  std::int64_t row_stride_;
  std::int64_t col_stride_;
  FileIdentity opened_;
  std::string stopped_;
};

}  // namespace sources
