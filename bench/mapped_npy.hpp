// A .npy of doubles (row-major, version 1.0 header) mapped read-only as a matrix in memory,
// as the viewer maps one: the benchmarks' way to the 1 GiB files their scripts make.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "matrix.hpp"

namespace bench_files {

struct MappedNpy {
  engine::Matrix matrix;
  bool ok = false;
  explicit MappedNpy(const char* path) {
    if (path == nullptr) return;
    const int fd = open(path, O_RDONLY);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) return;
    void* at = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
    close(fd);
    if (at == MAP_FAILED) return;
    auto* bytes = static_cast<std::byte*>(at);
    // Version 1.0 header: its length at bytes 8-9; the shape's columns in "(rows, cols)".
    std::uint16_t header = 0;
    std::memcpy(&header, bytes + 8, 2);
    const std::string dict(reinterpret_cast<const char*>(bytes) + 10, header);
    const std::size_t shape = dict.find('(');
    const long long rows = std::stoll(dict.substr(shape + 1));
    const long long cols = std::stoll(dict.substr(dict.find(',', shape) + 1));
    matrix.kind = engine::Kind::R8;
    matrix.rows = rows;
    matrix.cols = cols;
    matrix.access = engine::MemoryAccess{bytes + 10 + header, cols * 8, 8};
    ok = true;
  }
};

}  // namespace bench_files
