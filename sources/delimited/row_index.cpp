/*
 * Builds the row-start index on its own thread, reading the file in 1 MiB pieces with pread and
 * feeding each piece to a RecordScanner. Row offsets are stored in 65536-entry chunks behind a
 * fixed pointer array. The count is published to readers after each piece, and wait_for blocks on
 * a condition variable until a row is known or the scan has ended.
 */
#include "row_index.hpp"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "matrix.hpp"

namespace sources {

namespace {
constexpr std::size_t kPiece = std::size_t{1} << 20;
}

RowIndex::RowIndex(const std::string& path, int fd, std::uint64_t size, RecordScanner scanner)
    : path_(path),
      fd_(fd),
      size_(size),
      chunks_(new std::unique_ptr<std::uint64_t[]>[kChunks]),
      thread_([this, scanner] { scan(scanner); }) {}

RowIndex::~RowIndex() {
  // The scan checks the stop flag before each piece, so joining waits for at most one more piece.
  stop_.store(true);
  thread_.join();
}

void RowIndex::add(std::uint64_t offset) {
  const auto index = static_cast<std::uint64_t>(added_);
  // A new chunk is allocated at every 65536th row. The pointer array is never reallocated, so
  // readers can keep indexing into it.
  if ((index & kMask) == 0) chunks_[index >> kChunkBits].reset(new std::uint64_t[kMask + 1]);
  chunks_[index >> kChunkBits][index & kMask] = offset;
  ++added_;
}

void RowIndex::scan(RecordScanner scanner) {
  // Read, not mapped: the pages scanned do not stay with the process.
  std::vector<char> piece(kPiece);
  std::uint64_t at = 0;
  std::string error;
  while (at < size_ && !stop_.load(std::memory_order_relaxed)) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, size_ - at));
    const ssize_t got = pread(fd_, piece.data(), want, static_cast<off_t>(at));
    // A read interrupted by a signal is simply retried at the same offset.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = path_ + ": cannot read: " + std::strerror(errno);
      break;
    }
    // Zero bytes before the known size means the file got shorter. The rows found so far are kept,
    // and no error is set.
    if (got == 0) break;  // cut short since it was opened
    scanner.scan(piece.data(), static_cast<std::size_t>(got), at,
                 [this](std::uint64_t offset) { add(offset); });
    at += static_cast<std::uint64_t>(got);
    // The count is capped and the scan stops once the limit is exceeded.
    if (added_ > engine::kMaxCount) {
      error = path_ + ": more than " + std::to_string(engine::kMaxCount) + " rows";
      added_ = engine::kMaxCount;
      break;
    }
    scanned_.store(at, std::memory_order_relaxed);
    {
      // The count is stored under the mutex, so a waiter cannot check its condition and then miss
      // this notification. The release store makes every offset added so far visible to anyone who
      // reads rows().
      const std::lock_guard<std::mutex> lock(mutex_);
      rows_.store(added_, std::memory_order_release);
    }
    changed_.notify_all();
  }
  finish(std::move(error));
}

void RowIndex::finish(std::string error) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    error_ = std::move(error);
    rows_.store(added_, std::memory_order_release);
    done_.store(true, std::memory_order_release);
  }
  changed_.notify_all();
}

void RowIndex::wait_for(std::int64_t row, int milliseconds) const {
  std::unique_lock<std::mutex> lock(mutex_);
  // The wait ends when the row is indexed or when the scan is done, whether it finished or failed.
  const auto ready = [&] { return rows() > row || done(); };
  if (milliseconds < 0) {
    changed_.wait(lock, ready);
  } else {
    changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), ready);
  }
}

std::string RowIndex::error() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return error_;
}

}  // namespace sources
