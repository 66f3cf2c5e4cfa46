/*
 * Serves a .npy file's elements straight from a shared mapping. It copies blocks out and single
 * cells in, byte-swapping each number when the file's order differs from the machine's. Each
 * access first checks through identity_of that the file still spans the mapping, then does its
 * loads or its store under run_guarded, so a file cut short gives a failure message. The first
 * reason for stopping is kept in stopped_ and returned by later failures. write_cell also refuses
 * once stopped_ is set or the path no longer names the file that was opened.
 */
#include "npy_mapped_source.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "element.hpp"
#include "file_name.hpp"
#include "mapping_guard.hpp"

namespace sources {

namespace {

// Reverses the bytes of each swap_size-byte number among the size bytes at bytes.
void swap_numbers(std::byte* bytes, std::size_t size, std::size_t swap_size) {
  // Widths 0 and 1 mean nothing to swap, so one-byte types and files in machine order return here
  // at once.
  if (swap_size < 2) return;
  for (std::size_t at = 0; at < size; at += swap_size)
    std::reverse(bytes + at, bytes + at + swap_size);
}

// Arguments for copy_block, which run_guarded passes through as a single void* context.
struct BlockCopy {
  const std::byte* base;
  std::int64_t row_stride;
  std::int64_t col_stride;
  std::int64_t rows;
  std::int64_t cols;
  std::size_t size;
  std::size_t swap_size;
  std::byte* out;
};

void copy_block(void* context) {
  const auto& copy = *static_cast<const BlockCopy*>(context);
  for (std::int64_t c = 0; c < copy.cols; ++c) {
    for (std::int64_t r = 0; r < copy.rows; ++r) {
      // The output block is column-major: with rows = 3, cell (1, 2) goes to element 1 + 2 * 3 =
      // 7.
      std::byte* to = copy.out + static_cast<std::size_t>(r + c * copy.rows) * copy.size;
      std::memcpy(to, copy.base + r * copy.row_stride + c * copy.col_stride, copy.size);
      swap_numbers(to, copy.size, copy.swap_size);
    }
  }
}

struct CellStore {
  std::byte* at;
  const void* value;
  std::size_t size;
};

void store_cell(void* context) {
  const auto& store = *static_cast<const CellStore*>(context);
  std::memcpy(store.at, store.value, store.size);
}

}  // namespace

// swap_size_ is 1 for a file in machine order. For complex it is half the element, so the real and
// imaginary parts are each reversed (a 16-byte complex swaps two 8-byte halves). For other types
// it is the whole element. opened_ keeps its default when identity_of gives nothing.
NpyMappedSource::NpyMappedSource(std::string path, int fd, std::uint64_t mapped_size,
                                 engine::Kind kind, bool swapped, std::byte* base,
                                 std::int64_t row_stride, std::int64_t col_stride)
    : path_(std::move(path)),
      name_(file_name_of(path_)),
      fd_(fd),
      mapped_size_(mapped_size),
      size_(engine::element_size(kind)),
      swap_size_(!swapped                                             ? 1
                 : engine::family_of(kind) == engine::Family::Complex ? size_ / 2
                                                                      : size_),
      base_(base),
      row_stride_(row_stride),
      col_stride_(col_stride) {
  if (auto identity = identity_of(fd_)) opened_ = *identity;
}

engine::SourceResult NpyMappedSource::stop(const std::string& why) {
  // Only the first reason is kept; later stops report it again.
  if (stopped_.empty()) stopped_ = why;
  return engine::SourceResult::failure(stopped_);
}

bool NpyMappedSource::whole() {
  const auto now = identity_of(fd_);
  // A file at least as long as the mapping passes; a failed identity lookup counts as cut short.
  if (now && static_cast<std::uint64_t>(now->size) >= mapped_size_) return true;
  stop(name_ + " was cut short by another program: read-only now");
  return false;
}

engine::SourceResult NpyMappedSource::read_block(std::int64_t row, std::int64_t col,
                                                 std::int64_t rows, std::int64_t cols, void* out) {
  // Reads check the length but not stopped_, so a view whose edits were stopped by a replaced path
  // goes on reading its mapping.
  if (!whole()) return engine::SourceResult::failure(stopped_);
  BlockCopy copy{base_ + row * row_stride_ + col * col_stride_,
                 row_stride_,
                 col_stride_,
                 rows,
                 cols,
                 size_,
                 swap_size_,
                 static_cast<std::byte*>(out)};
  // The file may still be cut short between the size check and the loads.
  if (!run_guarded(copy_block, &copy)) {
    return stop(name_ + " was cut short by another program: read-only now");
  }
  return engine::SourceResult::success();
}

engine::SourceResult NpyMappedSource::write_cell(std::int64_t row, std::int64_t col,
                                                 const void* value) {
  if (!stopped_.empty()) return engine::SourceResult::failure(stopped_);
  // An edit goes to the file the path names, or nowhere.
  if (const auto why = path_left_the_file(path_, opened_, name_)) return stop(*why);
  if (!whole()) return engine::SourceResult::failure(stopped_);
  // The element in the file's own byte order, then stored in one copy.
  std::byte stored[16];
  // The caller's value is copied so it can be swapped into file order without changing it.
  std::memcpy(stored, value, size_);
  swap_numbers(stored, size_, swap_size_);
  CellStore store{base_ + row * row_stride_ + col * col_stride_, stored, size_};
  if (!run_guarded(store_cell, &store)) {
    return stop(name_ + " was cut short by another program: read-only now");
  }
  return engine::SourceResult::success();
}

}  // namespace sources
