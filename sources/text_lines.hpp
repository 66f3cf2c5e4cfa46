// A text file read line by line in large chunks (memory stays a few MB whatever the file's
// size), with progress reports after each chunk.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "load_progress.hpp"
#include "mapped_file.hpp"

namespace sources {

class TextLines {
 public:
  // Opens the file; throws FileError naming the path.
  TextLines(const std::string& path, LoadProgress progress = {});
  // Reads the open file fd (kept by the caller, read from its start); path names it in
  // messages.
  TextLines(const std::string& path, int fd, LoadProgress progress = {});
  // The next line without its line end ("\n" or "\r\n"); false at the end of the file.
  // The view stays valid until the next call. Throws LoadCancelled when progress says stop.
  bool next(std::string_view& line);
  // Of the line last returned: its number from 1 and its first byte's offset in the file.
  std::uint64_t line_number() const { return line_number_; }
  std::uint64_t line_offset() const { return line_offset_; }
  std::uint64_t file_size() const { return file_size_; }

 private:
  bool fill();

  std::string path_;
  FileDescriptor owned_;
  int fd_;
  LoadProgress progress_;
  std::uint64_t file_size_ = 0;
  // malloc'ed: a long line grows it by realloc, which moves large blocks without a copy.
  struct Free {
    void operator()(char* bytes) const { std::free(bytes); }
  };
  std::unique_ptr<char, Free> buffer_;
  std::size_t capacity_ = 0;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::uint64_t buffer_offset_ = 0;  // file offset of buffer_[0]
  std::uint64_t bytes_read_ = 0;
  bool at_eof_ = false;
  std::uint64_t line_number_ = 0;
  std::uint64_t line_offset_ = 0;
};

}  // namespace sources
