/*
 * Writes a saved text file by streaming the open descriptor through one 1 MiB buffer:
 * write_spliced copies the untouched gap before each splice, writes the splice's text in place of
 * its range, and finally copies the tail up to size. Each gap goes through copy_range, whose first
 * error ends the save; out then already holds the bytes written before it.
 */
#include "spliced_copy.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace sources {

namespace {

// Copies bytes [from, to) of the file to out.
std::optional<std::string> copy_range(SaveWriter& out, const std::string& path, int fd,
                                      std::vector<char>& buffer, std::uint64_t from,
                                      std::uint64_t to) {
  while (from < to) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), to - from));
    // pread reads at an explicit offset, so the descriptor's own file position is neither used nor
    // moved.
    const ssize_t got = pread(fd, buffer.data(), want, static_cast<off_t>(from));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return "cannot read " + path + ": " + std::strerror(errno);
    // End of file before reaching to: with size 100 and only 80 bytes left, the file has shrunk.
    if (got == 0) return path + " became shorter while it was open";
    out.write(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    from += static_cast<std::uint64_t>(got);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> write_spliced(SaveWriter& out, const std::string& path, int fd,
                                         std::uint64_t size, const std::vector<Splice>& splices) {
  std::vector<char> buffer(std::size_t{1} << 20);
  std::uint64_t at = 0;
  for (const Splice& splice : splices) {
    if (auto error = copy_range(out, path, fd, buffer, at, splice.offset)) return error;
    out.write(splice.text);
    // A splice at offset 10 with length 3 resumes copying at byte 13; with length 0 copying
    // resumes at 10, so the text is inserted before byte 10.
    at = splice.offset + splice.length;
  }
  return copy_range(out, path, fd, buffer, at, size);
}

}  // namespace sources
