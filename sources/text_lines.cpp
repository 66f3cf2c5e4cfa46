#include "text_lines.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "file_error.hpp"

namespace sources {

namespace {
constexpr std::size_t kChunk = std::size_t{4} << 20;
// A longer line is a damaged file (or not text at all), not worth all memory.
constexpr std::size_t kLongestLine = std::size_t{1} << 30;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
}  // namespace

TextLines::TextLines(const std::string& path, LoadProgress progress)
    : TextLines(path, -1, std::move(progress)) {}

TextLines::TextLines(const std::string& path, int fd, LoadProgress progress)
    : path_(path),
      owned_(fd < 0 ? open_descriptor(path, false) : FileDescriptor()),
      fd_(fd < 0 ? owned_.get() : fd),
      progress_(std::move(progress)) {
  file_size_ = regular_file_size(path, fd_);
  // A small file gets a small buffer; the buffer is not cleared, read() fills it.
  capacity_ = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, file_size_ + 1));
  buffer_.reset(static_cast<char*>(std::malloc(capacity_)));
  if (!buffer_) throw std::bad_alloc();
}

bool TextLines::fill() {
  if (at_eof_) return false;
  // Keep the unfinished line, at the buffer's start; grow only for a line longer than it.
  if (begin_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    buffer_offset_ += begin_;
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == capacity_) {
    if (capacity_ >= kLongestLine) {
      throw file_error_at(path_, line_number_ + 1, 1, "a line longer than 1 GiB");
    }
    auto* larger = static_cast<char*>(std::realloc(buffer_.get(), capacity_ * 2));
    if (larger == nullptr) throw std::bad_alloc();
    (void)buffer_.release();
    buffer_.reset(larger);
    capacity_ *= 2;
  }
  ssize_t got = 0;
  do {
    got = pread(fd_, buffer_.get() + end_, capacity_ - end_,
                static_cast<off_t>(buffer_offset_ + end_));
  } while (got < 0 && errno == EINTR);
  if (got < 0) throw system_error(path_, "cannot read", errno);
  if (got == 0) {
    at_eof_ = true;
    return false;
  }
  end_ += static_cast<std::size_t>(got);
  // A UTF-8 byte order mark before the first line is no part of it.
  if (bytes_read_ == 0 && end_ >= kByteOrderMark.size() &&
      std::string_view(buffer_.get(), kByteOrderMark.size()) == kByteOrderMark) {
    begin_ = kByteOrderMark.size();
  }
  bytes_read_ += static_cast<std::uint64_t>(got);
  if (progress_ && !progress_(bytes_read_, file_size_)) throw LoadCancelled();
  return true;
}

bool TextLines::next(std::string_view& line) {
  std::size_t searched = begin_;
  for (;;) {
    const void* found = std::memchr(buffer_.get() + searched, '\n', end_ - searched);
    if (found) {
      const auto newline =
          static_cast<std::size_t>(static_cast<const char*>(found) - buffer_.get());
      std::size_t stop = newline;
      if (stop > begin_ && buffer_.get()[stop - 1] == '\r') --stop;
      line = std::string_view(buffer_.get() + begin_, stop - begin_);
      line_offset_ = buffer_offset_ + begin_;
      ++line_number_;
      begin_ = newline + 1;
      return true;
    }
    const std::size_t pending = end_ - begin_;
    if (!fill()) {
      if (pending == 0) return false;
      // The last line has no line end.
      std::size_t stop = end_;
      if (stop > begin_ && buffer_.get()[stop - 1] == '\r') --stop;
      line = std::string_view(buffer_.get() + begin_, stop - begin_);
      line_offset_ = buffer_offset_ + begin_;
      ++line_number_;
      begin_ = end_;
      return true;
    }
    searched = begin_ + pending;
  }
}

}  // namespace sources
