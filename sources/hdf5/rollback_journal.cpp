/*
 * Keeps an in-place edit undoable. begin creates, locks and syncs a journal beside the file that
 * holds the file's old size, and attach takes the file's descriptor. save_before_write then
 * appends and syncs a copy of each old byte range before it is overwritten. commit syncs the file
 * and then removes the journal. roll_back, or recover_interrupted_edit at a later opening, writes
 * the saved ranges back in journal order, cuts off anything past the old size and removes the
 * journal. The journal's flock marks it as in use, and checksums on the header and on each record
 * tell a complete entry from a torn one.
 */
#include "rollback_journal.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "opened_file.hpp"

namespace sources::hdf5 {

namespace {

// Compared with the journal's first eight bytes; a journal that does not start with it is treated
// as one whose header was never completed.
constexpr char kMagic[8] = {'M', 'V', 'J', 'R', 'N', 'L', '0', '1'};
// Header: magic, the file's old size, then a checksum of the first 16 bytes.
constexpr std::size_t kHeaderBytes = 8 + 8 + 8;
// Record head: offset, length and checksum, followed by length old bytes.
constexpr std::size_t kRecordHeadBytes = 8 + 8 + 8;

// 64-bit FNV-1a. Passing an earlier result as hash continues the same hash over a second buffer,
// which is how a record's checksum covers its head and then its bytes.
std::uint64_t fnv1a(const void* data, std::size_t size,
                    std::uint64_t hash = 14695981039346656037u) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    hash ^= bytes[i];
    hash *= 1099511628211u;
  }
  return hash;
}

// Little-endian: the lowest byte is stored first, so the layout does not depend on the host's byte
// order.
void put64(unsigned char* at, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

std::uint64_t get64(const unsigned char* at) {
  std::uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | at[i];
  return value;
}

std::string errno_text() {
  return std::strerror(errno);
}

// Retries after EINTR and after short writes. A write of zero bytes is turned into EIO so that
// errno_text still has a reason to report.
bool write_all(int fd, const void* data, std::size_t size, off_t offset) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = pwrite(fd, bytes, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
  return true;
}

// Reads up to size bytes; fewer only at the end of the file.
ssize_t read_all(int fd, void* data, std::size_t size, off_t offset) {
  auto* bytes = static_cast<char*>(data);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = pread(fd, bytes + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    // Zero means end of file: the short count tells callers that a header or record was cut off.
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

std::string folder_of(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? "." : parent.string();
}

// Makes a file's creation or removal durable.
bool sync_folder(const std::string& path) {
  const int fd = open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // EINVAL from fsync on a directory means its file system cannot sync it, and that is taken as
  // success.
  const bool ok = fsync(fd) == 0 || errno == EINVAL;
  close(fd);
  return ok;
}

// The journal opened and locked, or -1 (errno set; EWOULDBLOCK: an edit holds it).
int open_locked(const std::string& path, int flags) {
  // With O_EXCL, as begin passes it, creation fails with EEXIST when any journal already exists;
  // mode 0600 limits it to the owner.
  const int fd = open(path.c_str(), flags | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  // Non-blocking: a lock held through another open of the journal, even in this process, fails at
  // once with EWOULDBLOCK. errno is saved across close so the caller sees the lock's error.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int saved = errno;
    close(fd);
    errno = saved;
    return -1;
  }
  return fd;
}

}  // namespace

std::string journal_path(const std::string& path) {
  const std::filesystem::path file(path);
  // Example: "/data/m.h5" gives "/data/.m.h5.matview-journal".
  return (file.parent_path() / ("." + file.filename().string() + ".matview-journal")).string();
}

RollbackJournal::~RollbackJournal() {
  close_journal();
}

void RollbackJournal::close_journal() {
  if (journal_fd_ >= 0) close(journal_fd_);
  // Resetting to -1 makes active() false and makes a second call do nothing.
  journal_fd_ = -1;
}

std::optional<std::string> RollbackJournal::begin(const std::string& path) {
  path_ = path;
  journal_path_ = journal_path(path);
  // Each begin starts with no saved ranges and no attached file.
  saved_.clear();
  file_fd_ = -1;
  // EEXIST here means a journal is already there, either abandoned or held by a running edit.
  journal_fd_ = open_locked(journal_path_, O_RDWR | O_CREAT | O_EXCL);
  if (journal_fd_ < 0 && errno == EEXIST) {
    // One left by an interrupted edit is undone first; one in use means another edit runs.
    try {
      recover_interrupted_edit(path);
    } catch (const FileError& e) {
      return std::string(e.what());
    }
    // When recovery found the journal locked, it left it in place, so this second try fails with
    // EEXIST again and reports another editor.
    journal_fd_ = open_locked(journal_path_, O_RDWR | O_CREAT | O_EXCL);
  }
  if (journal_fd_ < 0) {
    if (errno == EEXIST) return std::string("another program is editing the file");
    return "cannot write the journal beside the file: " + errno_text();
  }
  struct stat status {};
  // The old size must be known before the edit counts as started; on failure the empty journal is
  // removed so it is not taken for an abandoned one.
  if (stat(path.c_str(), &status) != 0) {
    const std::string why = errno_text();
    unlink(journal_path_.c_str());
    close_journal();
    return why;
  }
  old_size_ = static_cast<std::uint64_t>(status.st_size);
  unsigned char header[kHeaderBytes];
  std::memcpy(header, kMagic, 8);
  put64(header + 8, old_size_);
  put64(header + 16, fnv1a(header, 16));
  // The header and the journal's directory entry are durable before begin returns, so nothing is
  // written to the file before its header is on disk.
  if (!write_all(journal_fd_, header, sizeof header, 0) || fdatasync(journal_fd_) != 0 ||
      !sync_folder(journal_path_)) {
    const std::string why = "cannot write the journal beside the file: " + errno_text();
    unlink(journal_path_.c_str());
    close_journal();
    return why;
  }
  return std::nullopt;
}

void RollbackJournal::attach(int file_fd) {
  file_fd_ = file_fd;
  struct stat status {};
  // The size the header holds is the one that counts; a differing size means the file
  // changed between the two looks, and the smaller one keeps every old byte saved.
  if (fstat(file_fd, &status) == 0)
    old_size_ = std::min(old_size_, static_cast<std::uint64_t>(status.st_size));
}

std::optional<std::string> RollbackJournal::save_before_write(std::uint64_t offset,
                                                              std::uint64_t size) {
  if (journal_fd_ < 0 || file_fd_ < 0) return std::string("the edit has no journal");
  // Bytes at or past old_size_ are new, and cutting the file back removes them, so only the part
  // before the old end is saved. Example: old size 100, offset 90, size 20: only 90..100 is saved.
  std::uint64_t end = std::min(offset + size, old_size_);
  std::uint64_t at = offset;
  while (at < end) {
    // Skip what is saved already: its first copy is the old value.
    auto next = saved_.upper_bound(at);
    // previous is the saved range that starts at or before at; when it reaches past at, the loop
    // jumps to its end.
    if (next != saved_.begin()) {
      auto previous = std::prev(next);
      if (previous->second > at) {
        at = previous->second;
        continue;
      }
    }
    // Saves up to the start of the next saved range. Example: saved_ {10:20}, offset 5, size 20
    // saves 5..10, skips 10..20, then saves 20..25; adjacent ranges are kept as separate entries.
    const std::uint64_t stop = next == saved_.end() ? end : std::min(end, next->first);
    std::vector<unsigned char> record(kRecordHeadBytes + (stop - at));
    // The old bytes are read straight after the record head in one buffer, so the head and the
    // bytes go out in one write.
    const ssize_t got =
        read_all(file_fd_, record.data() + kRecordHeadBytes, stop - at, static_cast<off_t>(at));
    if (got != static_cast<ssize_t>(stop - at))
      return "cannot read the bytes to be replaced: " + errno_text();
    put64(record.data(), at);
    put64(record.data() + 8, stop - at);
    // The checksum runs over offset and length, then continues over the old bytes.
    put64(record.data() + 16,
          fnv1a(record.data() + kRecordHeadBytes, stop - at, fnv1a(record.data(), 16)));
    struct stat status {};
    // Appended at the journal's current size and synced before returning, so the record is on disk
    // before the caller overwrites those bytes.
    if (fstat(journal_fd_, &status) != 0 ||
        !write_all(journal_fd_, record.data(), record.size(), status.st_size) ||
        fdatasync(journal_fd_) != 0)
      return "cannot write the journal beside the file: " + errno_text();
    // A range is marked saved only after its sync, so a failed save is tried in full on the next
    // call.
    saved_[at] = stop;
    at = stop;
  }
  return std::nullopt;
}

std::optional<std::string> RollbackJournal::commit() {
  if (journal_fd_ < 0) return std::nullopt;
  // The file is synced before the journal goes: with the journal removed first, a crash could
  // leave a half-written file with nothing to restore it from.
  if (file_fd_ >= 0 && fdatasync(file_fd_) != 0) return "cannot sync the file: " + errno_text();
  // On failure the journal stays open and locked, and active() stays true.
  if (unlink(journal_path_.c_str()) != 0 || !sync_folder(journal_path_))
    return "cannot remove the journal: " + errno_text();
  close_journal();
  return std::nullopt;
}

std::optional<std::string> RollbackJournal::roll_back() {
  if (journal_fd_ < 0) return std::nullopt;
  // The file may be closed already: the journal holds all that is needed.
  close_journal();
  try {
    recover_interrupted_edit(path_);
  } catch (const FileError& e) {
    return std::string(e.what());
  }
  return std::nullopt;
}

std::optional<std::string> recover_interrupted_edit(const std::string& path) {
  const std::string journal = journal_path(path);
  const int fd = open_locked(journal, O_RDWR);
  if (fd < 0) return std::nullopt;  // none, or an edit in progress holds it
  struct stat held {};
  struct stat named {};
  // A journal removed while this opening waited for it is not the file's any more.
  if (fstat(fd, &held) != 0 || stat(journal.c_str(), &named) != 0 || held.st_ino != named.st_ino) {
    close(fd);
    return std::nullopt;
  }
  // Each failure closes the journal but leaves it on disk for the next opening.
  const auto fail = [&](const std::string& why) {
    close(fd);
    return FileError(path + ": an interrupted edit could not be undone (" + why + "); " + journal +
                     " keeps what is needed");
  };
  unsigned char header[kHeaderBytes];
  // A short header, a wrong magic or a checksum mismatch all mean the header was never completed.
  const bool header_ok = read_all(fd, header, sizeof header, 0) == kHeaderBytes &&
                         std::memcmp(header, kMagic, 8) == 0 &&
                         get64(header + 16) == fnv1a(header, 16);
  if (!header_ok) {
    // The journal was not complete, so nothing was written to the file yet.
    unlink(journal.c_str());
    close(fd);
    sync_folder(journal);
    return std::nullopt;
  }
  const std::uint64_t old_size = get64(header + 8);
  // No O_CREAT: a file that is gone cannot be restored, and the journal is kept.
  const int file = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (file < 0) throw fail(errno_text());
  off_t at = kHeaderBytes;
  std::size_t restored = 0;
  for (;;) {
    unsigned char head[kRecordHeadBytes];
    // Records are replayed in the order they were appended. Each was synced before the next was
    // appended, so the first short, zero-length, out-of-range or mismatched record ends the
    // replay.
    if (read_all(fd, head, sizeof head, at) != kRecordHeadBytes) break;
    const std::uint64_t offset = get64(head);
    const std::uint64_t length = get64(head + 8);
    // save_before_write never saves bytes at or past the old size, so a record reaching past it is
    // not a valid one.
    if (length == 0 || offset + length > old_size) break;
    std::vector<unsigned char> bytes(length);
    if (read_all(fd, bytes.data(), length, at + static_cast<off_t>(kRecordHeadBytes)) !=
            static_cast<ssize_t>(length) ||
        fnv1a(bytes.data(), length, fnv1a(head, 16)) != get64(head + 16))
      break;  // torn: its write into the file never started
    if (!write_all(file, bytes.data(), length, static_cast<off_t>(offset))) {
      const std::string why = errno_text();
      close(file);
      throw fail(why);
    }
    ++restored;
    at += static_cast<off_t>(kRecordHeadBytes + length);
  }
  struct stat status {};
  // Growth past old_size can only be appended bytes, and truncating removes them.
  const bool grew =
      fstat(file, &status) == 0 && static_cast<std::uint64_t>(status.st_size) > old_size;
  if ((grew && ftruncate(file, static_cast<off_t>(old_size)) != 0) || fsync(file) != 0) {
    const std::string why = errno_text();
    close(file);
    throw fail(why);
  }
  close(file);
  // The journal is unlinked while its lock is still held, so no other opening can take it between
  // the restore and its removal.
  unlink(journal.c_str());
  close(fd);
  sync_folder(journal);
  // Example: a journal holding only a header, for a file whose size did not change, gives no note;
  // one replayed record or a cut gives the note.
  if (restored == 0 && !grew) return std::nullopt;
  return std::string("an interrupted edit was undone");
}

}  // namespace sources::hdf5
