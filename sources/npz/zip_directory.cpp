/*
 * Locates and parses a zip archive's central directory into ZipMember records, reading the open
 * descriptor with pread at absolute offsets. find_directory scans the file's tail for the end
 * record and follows a zip64 locator when one sits just before it. read_zip_directory then walks
 * the entries, replaces any marked 32-bit field with its zip64 extra value, and reads each local
 * header to find where the data start. For each member it collects the offsets of every CRC copy,
 * including the data descriptor's. Every read and field decode throws ZipError on short input, so
 * a truncated or inconsistent structure ends the whole read.
 */
#include "zip_directory.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace sources {

namespace {

// Record signatures, compared with the first four bytes of each record read little-endian.
constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kCentralHeader = 0x02014b50;
constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr std::uint32_t kZip64End = 0x06064b50;
constexpr std::uint32_t kZip64Locator = 0x07064b50;
constexpr std::uint32_t kDescriptor = 0x08074b50;
// Fixed lengths of each record before its variable-length name, extra and comment parts.
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kLocatorSize = 20;
constexpr std::size_t kZip64EndSize = 56;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kLocalSize = 30;
// A 32-bit field holding this value means the real value is in the zip64 extra field.
constexpr std::uint32_t kNo32 = 0xFFFFFFFF;

// Returns exactly count bytes from offset, retrying interrupted reads; an error or an early end of
// file throws.
std::string read_at(int fd, std::uint64_t offset, std::size_t count) {
  std::string bytes(count, '\0');
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got =
        pread(fd, bytes.data() + done, count - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw ZipError(std::string("cannot read: ") + std::strerror(errno));
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  if (done < count) throw ZipError("cut short");
  return bytes;
}

// Builds the value from the highest byte down; for example the bytes 0x34 0x12 give 0x1234. A
// field that runs past the buffer throws.
std::uint64_t little(std::string_view bytes, std::size_t at, std::size_t count) {
  if (at + count > bytes.size()) throw ZipError("a record is cut short");
  std::uint64_t value = 0;
  for (std::size_t k = count; k-- > 0;)
    value = value << 8 | static_cast<unsigned char>(bytes[at + k]);
  return value;
}
std::uint16_t u16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(little(bytes, at, 2));
}
std::uint32_t u32(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint32_t>(little(bytes, at, 4));
}
std::uint64_t u64(std::string_view bytes, std::size_t at) {
  return little(bytes, at, 8);
}

// Entry count, byte size and file offset of the central directory.
struct DirectoryPlace {
  std::uint64_t entries = 0;
  std::uint64_t size = 0;
  std::uint64_t offset = 0;
};

// The end records: the classic one, and the zip64 one its locator points to when a count,
// size or offset does not fit the classic fields.
DirectoryPlace find_directory(int fd, std::uint64_t file_size) {
  if (file_size < kEndSize) throw ZipError("too short for a zip archive");
  // The end record is 22 bytes plus a comment of at most 0xFFFF bytes, so it must lie within this
  // tail.
  const std::size_t tail_size =
      static_cast<std::size_t>(std::min<std::uint64_t>(file_size, kEndSize + 0xFFFF));
  const std::uint64_t tail_start = file_size - tail_size;
  const std::string tail = read_at(fd, tail_start, tail_size);
  std::size_t end = std::string::npos;
  // Scans backward from the last place a full end record fits, taking the first match whose
  // comment length reaches exactly the end of the file; a 22-byte tail is tried only at 0.
  for (std::size_t at = tail_size - kEndSize + 1; at-- > 0;) {
    if (u32(tail, at) == kEndOfDirectory && at + kEndSize + u16(tail, at + 20) == tail_size) {
      end = at;
      break;
    }
  }
  if (end == std::string::npos) throw ZipError("no end of central directory");
  // Total entries, directory size and directory offset are at offsets 10, 12 and 16 of the end
  // record.
  DirectoryPlace place{u16(tail, end + 10), u32(tail, end + 12), u32(tail, end + 16)};
  const std::uint64_t end_offset = tail_start + end;
  // A zip64 locator, when present, lies immediately before the classic end record.
  if (end_offset >= kLocatorSize) {
    const std::string locator = read_at(fd, end_offset - kLocatorSize, kLocatorSize);
    if (u32(locator, 0) == kZip64Locator) {
      const std::uint64_t record_offset = u64(locator, 8);
      // Written as a subtraction so that an offset near the top of the range cannot overflow.
      if (record_offset > file_size || file_size - record_offset < kZip64EndSize)
        throw ZipError("the zip64 end record lies past the end of the file");
      const std::string record = read_at(fd, record_offset, kZip64EndSize);
      if (u32(record, 0) != kZip64End)
        throw ZipError("no zip64 end record where its locator points");
      // The zip64 record's fields at 32, 40 and 48 replace all three classic values.
      place = {u64(record, 32), u64(record, 40), u64(record, 48)};
    }
  }
  // Also overflow-safe: the size is compared with the room left after the offset.
  if (place.offset > file_size || place.size > file_size - place.offset)
    throw ZipError("the central directory lies past the end of the file");
  return place;
}

// The zip64 extra field's values for the fields the entry marks as not fitting.
void apply_zip64_extra(std::string_view extra, ZipMember& member, std::uint64_t& local_offset,
                       bool size_wide, bool compressed_wide, bool offset_wide) {
  // Walks blocks of a 2-byte id and a 2-byte length; a block whose length overruns is cut to what
  // remains, and u64 then throws if a needed value is missing.
  for (std::size_t at = 0; at + 4 <= extra.size();) {
    const std::uint16_t id = u16(extra, at);
    const std::uint16_t length = u16(extra, at + 2);
    const std::string_view data =
        extra.substr(at + 4, std::min<std::size_t>(length, extra.size() - at - 4));
    // In block 0x0001, values appear only for the wide fields, in the order size, compressed size,
    // offset, so k advances only past the fields present.
    if (id == 0x0001) {
      std::size_t k = 0;
      if (size_wide) {
        member.size = u64(data, k);
        k += 8;
      }
      if (compressed_wide) {
        member.compressed_size = u64(data, k);
        k += 8;
      }
      if (offset_wide) local_offset = u64(data, k);
      return;
    }
    at += 4 + std::size_t{length};
  }
  // Reached only when no 0x0001 block was found.
  if (size_wide || compressed_wide || offset_wide) throw ZipError("a zip64 extra field is missing");
}

}  // namespace

std::vector<ZipMember> read_zip_directory(int fd, std::uint64_t file_size) {
  const DirectoryPlace place = find_directory(fd, file_size);
  const std::string directory = read_at(fd, place.offset, static_cast<std::size_t>(place.size));
  std::vector<ZipMember> members;
  std::size_t at = 0;
  for (std::uint64_t k = 0; k < place.entries; ++k) {
    // The loop is driven by the entry count; directory bytes beyond the last entry are ignored.
    if (at + kCentralSize > directory.size() || u32(directory, at) != kCentralHeader)
      throw ZipError("the central directory is damaged");
    ZipMember member;
    const std::uint16_t flags = u16(directory, at + 8);
    member.encrypted = (flags & 1) != 0;
    member.method = u16(directory, at + 10);
    member.crc = u32(directory, at + 16);
    member.compressed_size = u32(directory, at + 20);
    member.size = u32(directory, at + 24);
    const std::size_t name_length = u16(directory, at + 28);
    const std::size_t extra_length = u16(directory, at + 30);
    const std::size_t comment_length = u16(directory, at + 32);
    std::uint64_t local_offset = u32(directory, at + 42);
    if (at + kCentralSize + name_length + extra_length + comment_length > directory.size())
      throw ZipError("the central directory is damaged");
    member.name = directory.substr(at + kCentralSize, name_length);
    // The wide flags are computed from the 32-bit values before the call, since arguments are
    // evaluated before local_offset is rewritten.
    apply_zip64_extra(
        std::string_view(directory).substr(at + kCentralSize + name_length, extra_length), member,
        local_offset, member.size == kNo32, member.compressed_size == kNo32, local_offset == kNo32);
    // The absolute offset of this entry's CRC field, computed before at moves to the next entry.
    const std::uint64_t central_crc = place.offset + at + 16;
    at += kCentralSize + name_length + extra_length + comment_length;

    if (local_offset > file_size || file_size - local_offset < kLocalSize)
      throw ZipError(member.name + ": its local header lies past the end of the file");
    const std::string local = read_at(fd, local_offset, kLocalSize);
    if (u32(local, 0) != kLocalHeader) throw ZipError(member.name + ": no local header");
    // The local header's own name and extra lengths are used, because they may differ from the
    // central entry's.
    member.data_offset = local_offset + kLocalSize + u16(local, 26) + u16(local, 28);
    if (member.data_offset > file_size || member.compressed_size > file_size - member.data_offset)
      throw ZipError(member.name + ": its data lie past the end of the file");
    // Flag bit 3 means a data descriptor follows the data.
    const bool descriptor = (u16(local, 6) & 8) != 0;
    // With a data descriptor the local header's CRC may be left zero; it counts only when set.
    if (!descriptor || u32(local, 14) == member.crc)
      member.crc_offsets.push_back(local_offset + 14);
    member.crc_offsets.push_back(central_crc);
    if (descriptor) {
      const std::uint64_t after = member.data_offset + member.compressed_size;
      const std::string tail = read_at(
          fd, after, static_cast<std::size_t>(std::min<std::uint64_t>(8, file_size - after)));
      // The form with a signature holds the CRC after the 4-byte signature; the form without one
      // starts with the CRC.
      if (tail.size() >= 8 && u32(tail, 0) == kDescriptor && u32(tail, 4) == member.crc) {
        member.crc_offsets.push_back(after + 4);
      } else if (tail.size() >= 4 && u32(tail, 0) == member.crc) {
        member.crc_offsets.push_back(after);
      } else {
        throw ZipError(member.name + ": its data descriptor is not where its size says");
      }
    }
    members.push_back(std::move(member));
  }
  return members;
}

}  // namespace sources
