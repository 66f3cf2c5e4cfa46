/*
 * Writes one element of an uncompressed .npz member in place and keeps every stored copy of the
 * member's CRC-32 in step with it. write_cell first checks that the path still names the opened
 * archive, then reads the element's old bytes and saves them, with each 4-byte CRC copy, in a
 * rollback journal. Only then does the inner source write the element. The new bytes are read
 * back, the new CRC is derived from the old and new bytes, and it is written to each CRC offset
 * before the journal commits. Once stop records a reason, every later write_cell fails with that
 * first reason.
 */
#include "npz_member_source.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "file_name.hpp"
#include "rollback_journal.hpp"
#include "zip_crc.hpp"

namespace sources {

namespace {

// Fills the whole buffer from offset, retrying interrupted reads; false on an error or when the
// file ends before the buffer is full.
bool read_at(int fd, std::uint64_t offset, std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Writes all count bytes at offset, retrying interrupted calls; a write of zero bytes sets errno
// to EIO so callers can report it through strerror.
bool write_at(int fd, std::uint64_t offset, const unsigned char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t n = pwrite(fd, bytes, count, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes += n;
    offset += static_cast<std::uint64_t>(n);
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

NpzMemberSource::NpzMemberSource(engine::BlockSource& inner, std::string path, int fd,
                                 ZipMember member, const NpyPlacement& placement)
    : inner_(inner),
      path_(std::move(path)),
      name_(file_name_of(path_)),
      fd_(fd),
      member_(std::move(member)),
      placement_(placement) {
  // When identity_of yields nothing, opened_ keeps its default value, and the path check below
  // compares against that.
  if (auto identity = identity_of(fd_)) opened_ = *identity;
}

// Only the first reason is kept, so later calls keep reporting the failure that stopped the
// source.
engine::SourceResult NpzMemberSource::stop(const std::string& why) {
  if (stopped_.empty()) stopped_ = why;
  return engine::SourceResult::failure(stopped_);
}

engine::SourceResult NpzMemberSource::write_cell(std::int64_t row, std::int64_t col,
                                                 const void* value) {
  if (!stopped_.empty()) return engine::SourceResult::failure(stopped_);
  // The journal lies beside the path and undoes into the file the path names: that must be
  // the archive opened.
  if (const auto why = path_left_the_file(path_, opened_, name_)) return stop(*why);

  // Summed in signed arithmetic so a negative stride works as long as the total is not negative;
  // for example first 128, row 2, col 3, row_stride 80, col_stride 8 gives 128 + 160 + 24 = 312.
  const std::uint64_t at =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(placement_.first) +
                                 row * placement_.row_stride + col * placement_.col_stride);
  std::string before(placement_.item_size, '\0');
  if (!read_at(fd_, at, before)) return stop(name_ + " cannot be read: read-only now");

  // A journal that cannot begin returns without stopping the source: no byte has changed yet.
  hdf5::RollbackJournal journal;
  if (const auto why = journal.begin(path_)) {
    return engine::SourceResult::failure(name_ + ": " + *why + "; nothing is stored");
  }
  journal.attach(fd_);
  std::optional<std::string> failed = journal.save_before_write(at, before.size());
  // Each CRC copy's 4 bytes are saved too; after the first failed save the remaining saves are
  // skipped.
  for (const std::uint64_t place : member_.crc_offsets) {
    if (!failed) failed = journal.save_before_write(place, 4);
  }
  if (failed) {
    journal.roll_back();
    return engine::SourceResult::failure(name_ + ": " + *failed + "; nothing is stored");
  }

  engine::SourceResult stored = inner_.write_cell(row, col, value);
  if (!stored.ok) {
    journal.roll_back();
    return stored;
  }
  std::string after(before.size(), '\0');
  // Reads back what the inner source actually stored rather than using value, so the CRC describes
  // the bytes on disk.
  if (read_at(fd_, at, after)) {
    const std::uint32_t crc =
        updated_crc32(member_.crc, member_.size, at - member_.data_offset, before, after);
    // The zip format stores the CRC little-endian, lowest byte first.
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(crc), static_cast<unsigned char>(crc >> 8),
        static_cast<unsigned char>(crc >> 16), static_cast<unsigned char>(crc >> 24)};
    bool written = true;
    for (const std::uint64_t place : member_.crc_offsets)
      written = written && write_at(fd_, place, bytes, sizeof bytes);
    if (written)
      failed = journal.commit();
    else
      failed = std::string(std::strerror(errno));
    if (!failed) {
      // member_.crc advances only after the commit, so the next edit starts from the CRC that is
      // now on disk.
      member_.crc = crc;
      return stored;
    }
  } else {
    failed = std::string(std::strerror(errno));
  }
  // If the rollback itself fails, the message says the journal will restore the archive at the
  // next opening; either way the source becomes read-only.
  const auto not_undone = journal.roll_back();
  return stop(name_ + ": " + *failed +
              (not_undone ? "; not undone: the journal restores the archive at its next opening"
                          : "; nothing is stored") +
              "; read-only now");
}

}  // namespace sources
