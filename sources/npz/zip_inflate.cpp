/*
 * Inflates deflated zip members. inflate_to_temporary streams compressed chunks from
 * CompressedReader through Inflater into an unnamed temporary file, reporting progress each chunk
 * and checking the final size and CRC-32. member_start produces only the first bytes in memory,
 * reading them directly when the member is stored. Both read with pread at absolute offsets, so
 * the descriptor's file position is not used.
 */
#include "zip_inflate.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "file_error.hpp"

namespace sources {

namespace {

// 262144 bytes, used for both the compressed input buffer and the inflated output buffer.
constexpr std::size_t kChunk = std::size_t{1} << 18;

std::string member_label(const ZipMember& member) {
  return "member '" + member.name + "'";
}

// Raw deflate (no zlib header), as zip stores it; ended on destruction.
class Inflater {
 public:
  // Negative window bits select raw deflate with no zlib header; a failed init is reported as
  // bad_alloc.
  Inflater() {
    if (inflateInit2(&stream_, -MAX_WBITS) != Z_OK) throw std::bad_alloc();
  }
  ~Inflater() { inflateEnd(&stream_); }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  z_stream& stream() { return stream_; }

 private:
  z_stream stream_{};
};

// Reads the member's compressed bytes chunk by chunk.
class CompressedReader {
 public:
  // path_ is kept by reference, so the string must outlive the reader.
  CompressedReader(const std::string& path, int fd, const ZipMember& member)
      : path_(path),
        fd_(fd),
        at_(member.data_offset),
        left_(member.compressed_size),
        buffer_(kChunk) {}
  // The next chunk (empty at the end).
  std::pair<unsigned char*, std::size_t> next() {
    // Once left_ reaches zero, want is zero and the returned chunk is empty; a file that ends
    // early throws rather than returning a partial chunk.
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left_, kChunk));
    std::size_t got = 0;
    while (got < want) {
      const ssize_t n = pread(fd_, buffer_.data() + got, want - got, static_cast<off_t>(at_ + got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw system_error(path_, "cannot read", errno);
      if (n == 0) throw file_error(path_, "the archive is cut short");
      got += static_cast<std::size_t>(n);
    }
    at_ += got;
    left_ -= got;
    return {buffer_.data(), got};
  }
  std::uint64_t left() const { return left_; }

 private:
  const std::string& path_;
  int fd_;
  std::uint64_t at_;
  std::uint64_t left_;
  std::vector<unsigned char> buffer_;
};

// O_TMPFILE makes a file with no name in the directory; the fallback names a file and unlinks it
// right after creating it.
FileDescriptor unnamed_temporary(const std::string& path) {
  const char* folder = std::getenv("TMPDIR");
  const std::string where = folder != nullptr && *folder != '\0' ? folder : "/tmp";
  int fd = open(where.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) {
    // No unnamed files on this file system: a named one, unlinked at once.
    std::string name = where + "/.matview-npz-XXXXXX";
    fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) unlink(name.c_str());
  }
  if (fd < 0) throw system_error(path, "cannot create a temporary file in " + where, errno);
  return FileDescriptor(fd);
}

// Writes at the descriptor's current position, so successive calls append in order.
void write_all(const std::string& path, int fd, const unsigned char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t n = write(fd, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      throw system_error(path, "cannot write the inflated array to a temporary file",
                         n == 0 ? EIO : errno);
    }
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
}

}  // namespace

FileDescriptor inflate_to_temporary(const std::string& path, int fd, const ZipMember& member,
                                    const LoadProgress& progress) {
  FileDescriptor temporary = unnamed_temporary(path);
  CompressedReader reader(path, fd, member);
  Inflater inflater;
  z_stream& stream = inflater.stream();
  std::vector<unsigned char> out(kChunk);
  std::uint64_t written = 0;
  // crc32 with a null buffer gives the initial CRC value.
  uLong crc = crc32(0, nullptr, 0);
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    // Input is refilled only once zlib has consumed the previous chunk; an empty chunk leaves the
    // loop, and the check after the loop then reports the member as short.
    if (stream.avail_in == 0) {
      const auto [bytes, count] = reader.next();
      if (count == 0) break;
      stream.next_in = bytes;
      stream.avail_in = static_cast<uInt>(count);
      // progress receives the compressed bytes consumed so far and the total; a false return
      // cancels the load.
      if (progress && !progress(member.compressed_size - reader.left(), member.compressed_size))
        throw LoadCancelled();
    }
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    status = inflate(&stream, Z_NO_FLUSH);
    // Z_BUF_ERROR only means no progress was possible with the current buffers, so the loop
    // carries on.
    if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
      throw file_error(path, member_label(member) + " is damaged: " +
                                 (stream.msg != nullptr ? stream.msg : "cannot inflate it"));
    }
    const std::size_t produced = out.size() - stream.avail_out;
    // Checked before writing, so the temporary file never grows past the member's declared size.
    if (written + produced > member.size)
      throw file_error(path,
                       member_label(member) + " is damaged: it inflates to more than its size");
    write_all(path, temporary.get(), out.data(), produced);
    crc = crc32(crc, out.data(), static_cast<uInt>(produced));
    written += produced;
  }
  // For example, a stream that ends after 900 of 1000 declared bytes, or input that runs out
  // before the stream end, fails here.
  if (status != Z_STREAM_END || written != member.size)
    throw file_error(path, member_label(member) + " is damaged: it inflates to less than its size");
  if (crc != member.crc)
    throw file_error(path, member_label(member) + " is damaged: its CRC-32 does not match");
  return temporary;
}

std::string member_start(const std::string& path, int fd, const ZipMember& member,
                         std::size_t count) {
  if (member.method == kZipStored) {
    // A stored member is copied directly: at most count bytes, fewer if the member or the file is
    // shorter.
    std::string bytes(static_cast<std::size_t>(std::min<std::uint64_t>(count, member.size)), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
      const ssize_t n = pread(fd, bytes.data() + got, bytes.size() - got,
                              static_cast<off_t>(member.data_offset + got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw system_error(path, "cannot read", errno);
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
  }
  CompressedReader reader(path, fd, member);
  Inflater inflater;
  z_stream& stream = inflater.stream();
  // The output buffer is count bytes even if the member is smaller; it is trimmed to what was
  // produced at the end.
  std::string bytes(count, '\0');
  stream.next_out = reinterpret_cast<Bytef*>(bytes.data());
  stream.avail_out = static_cast<uInt>(count);
  int status = Z_OK;
  // Stops when the buffer is full, the stream ends or inflate reports anything other than Z_OK.
  while (status == Z_OK && stream.avail_out > 0) {
    if (stream.avail_in == 0) {
      const auto [chunk, size] = reader.next();
      if (size == 0) break;
      stream.next_in = chunk;
      stream.avail_in = static_cast<uInt>(size);
    }
    status = inflate(&stream, Z_NO_FLUSH);
  }
  if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
    throw file_error(path, member_label(member) + " is damaged: " +
                               (stream.msg != nullptr ? stream.msg : "cannot inflate it"));
  bytes.resize(count - stream.avail_out);
  return bytes;
}

}  // namespace sources
