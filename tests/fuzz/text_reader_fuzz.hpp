// Runs a file reader on fuzz input handed over as an in-memory file.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "matrix.hpp"
#include "open_file.hpp"

// Opens the bytes as a file through the given reader and reads every shown cell of a
// small matrix (or a corner of a large one); FileError is an answer, anything else a fault.
template <typename Open>
int fuzz_text_reader(const std::uint8_t* data, std::size_t size, Open open) {
  const int fd = memfd_create("fuzz", 0);
  if (fd < 0) return 0;
  std::size_t done = 0;
  while (done < size) {
    const ssize_t wrote = write(fd, data + done, size - done);
    if (wrote <= 0) break;
    done += static_cast<std::size_t>(wrote);
  }
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  try {
    sources::FileOptions options;
    options.read_only = true;
    auto file = open(path, options);
    const engine::Matrix& matrix = file->matrix();
    if (matrix.rows < 1 || matrix.cols < 1) __builtin_trap();
    const std::int64_t rows = matrix.rows < 40 ? matrix.rows : 40;
    const std::int64_t cols = matrix.cols < 10 ? matrix.cols : 10;
    if (auto* const* source = std::get_if<engine::BlockSource*>(&matrix.access)) {
      double block[400];
      (*source)->read_block(matrix.rows - rows, matrix.cols - cols, rows, cols, block);
    }
  } catch (const sources::FileError&) {
  }
  close(fd);
  return 0;
}
