// The row starts of a CSV or TSV file, found by a thread of their own while the file is
// viewed: 8 bytes a row. The count so far may be read at any moment; it grows until the
// scan reaches the end of the file.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "record_scan.hpp"

namespace sources {

class RowIndex {
 public:
  // Starts scanning the open file fd (kept open by the caller) of `size` bytes.
  RowIndex(const std::string& path, int fd, std::uint64_t size, RecordScanner scanner);
  ~RowIndex();
  RowIndex(const RowIndex&) = delete;
  RowIndex& operator=(const RowIndex&) = delete;

  // Rows found so far, and whether the scan has ended (the count is then final).
  std::int64_t rows() const { return rows_.load(std::memory_order_acquire); }
  bool done() const { return done_.load(std::memory_order_acquire); }
  // Bytes scanned so far.
  std::uint64_t scanned() const { return scanned_.load(std::memory_order_relaxed); }
  std::uint64_t size() const { return size_; }
  // The offset of row `row` (from 0, below rows()).
  std::uint64_t start(std::int64_t row) const {
    const auto index = static_cast<std::uint64_t>(row);
    return chunks_[index >> kChunkBits][index & kMask];
  }
  // Waits until rows() > row or the scan has ended; with milliseconds >= 0, at most that long.
  void wait_for(std::int64_t row, int milliseconds = -1) const;
  // Why the scan ended early (a read error, too many rows); empty when it did not.
  std::string error() const;

 private:
  static constexpr int kChunkBits = 16;
  static constexpr std::uint64_t kMask = (std::uint64_t{1} << kChunkBits) - 1;
  // Enough chunk pointers for the most rows the viewer takes, never moved: readers index
  // them while the scan adds chunks.
  static constexpr std::size_t kChunks = ((std::size_t{1} << 31) >> kChunkBits) + 32;

  void scan(RecordScanner scanner);
  void add(std::uint64_t offset);
  void finish(std::string error);

  std::string path_;
  int fd_;
  std::uint64_t size_;
  std::unique_ptr<std::unique_ptr<std::uint64_t[]>[]> chunks_;
  std::atomic<std::int64_t> rows_{0};
  std::int64_t added_ = 0;  // the scan's own count, published to rows_ now and then
  std::atomic<std::uint64_t> scanned_{0};
  std::atomic<bool> done_{false};
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::string error_;
  std::thread thread_;
};

}  // namespace sources
