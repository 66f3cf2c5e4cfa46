/*
 * An HDF5 virtual file driver: the library calls the callbacks listed in kDriver, and
 * journaled_access registers the driver once and puts a DriverInfo naming a WriteSession into a
 * file access list. open_file reads that session back and keeps it in the JournaledFile, and every
 * write or shrinking truncation first asks the session's journal to save the bytes it will change.
 * The session is the shared state: after its first failure, writes and truncations return success
 * without touching the file, and close_file syncs only a read-write opening that has not failed,
 * then detaches the journal.
 */
#include "journaled_driver.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace sources::hdf5::detail {

namespace {

// The driver's part of a file access list; the library keeps copies made by info_copy and hands
// one back to open_file through H5Pget_driver_info.
struct DriverInfo {
  WriteSession* session = nullptr;
};

// pub must stay the first member: the library holds a pointer to it, and from() casts that pointer
// back to the whole struct. eoa is the end the library has allocated; eof is the file size as this
// driver tracks it.
struct JournaledFile {
  H5FD_t pub;  // first: the library sees this part
  int fd = -1;
  haddr_t eoa = 0;
  haddr_t eof = 0;
  dev_t device = 0;
  ino_t inode = 0;
  WriteSession* session = nullptr;
};

JournaledFile* from(H5FD_t* file) {
  return reinterpret_cast<JournaledFile*>(file);
}
const JournaledFile* from(const H5FD_t* file) {
  return reinterpret_cast<const JournaledFile*>(file);
}

// 2^62 - 1; open_file refuses a maxaddr of 0 or anything above this.
constexpr haddr_t kMaxAddress = (static_cast<haddr_t>(1) << 62) - 1;

// The nothrow allocation turns a failed allocation into null instead of an exception thrown
// through the C library.
void* info_get(H5FD_t* file) {
  return new (std::nothrow) DriverInfo{from(file)->session};
}
void* info_copy(const void* info) {
  return new (std::nothrow) DriverInfo(*static_cast<const DriverInfo*>(info));
}
herr_t info_free(void* info) {
  delete static_cast<DriverInfo*>(info);
  return 0;
}

// Returns null, so the library has nothing to close, when the list carries no session. A system
// open error is recorded in the session, where refusal() looks for it.
H5FD_t* open_file(const char* name, unsigned flags, hid_t access, haddr_t maxaddr) {
  if (name == nullptr || maxaddr == 0 || maxaddr > kMaxAddress) return nullptr;
  const auto* info = static_cast<const DriverInfo*>(H5Pget_driver_info(access));
  if (info == nullptr || info->session == nullptr) return nullptr;
  // Only existing files are edited: no creation, no truncation.
  const int mode = (flags & H5F_ACC_RDWR) != 0 ? O_RDWR : O_RDONLY;
  const int fd = open(name, mode | O_CLOEXEC);
  if (fd < 0) {
    info->session->fail(std::strerror(errno));
    return nullptr;
  }
  struct stat status {};
  if (fstat(fd, &status) != 0) {
    close(fd);
    return nullptr;
  }
  auto* file = new (std::nothrow) JournaledFile{};
  if (file == nullptr) {
    close(fd);
    return nullptr;
  }
  file->fd = fd;
  // eof starts as the real size; eoa stays 0 until the library calls set_eoa.
  file->eof = static_cast<haddr_t>(status.st_size);
  file->device = status.st_dev;
  file->inode = status.st_ino;
  file->session = info->session;
  // Only a read-write opening is watched by the journal; close_file detaches it either way.
  if (mode == O_RDWR) file->session->journal.attach(fd);
  return &file->pub;
}

// The sync is skipped once the session has failed, because that edit will be rolled back. A failed
// sync fails the session, so the caller rolls back instead of committing.
herr_t close_file(H5FD_t* handle) {
  JournaledFile* file = from(handle);
  // The edit counts once its bytes are on the disk.
  WriteSession& session = *file->session;
  if ((file->pub.access_flags & H5F_ACC_RDWR) != 0 && !session.failed && fdatasync(file->fd) != 0)
    session.fail(std::string("cannot sync the file: ") + std::strerror(errno));
  session.journal.detach();
  const int result = close(file->fd);
  delete file;
  return result == 0 ? 0 : -1;
}

// Two openings are the same file when device and inode match, whatever path named them; comparing
// device first and then inode gives a total order.
int compare(const H5FD_t* a, const H5FD_t* b) {
  const JournaledFile* x = from(a);
  const JournaledFile* y = from(b);
  if (x->device != y->device) return x->device < y->device ? -1 : 1;
  if (x->inode != y->inode) return x->inode < y->inode ? -1 : 1;
  return 0;
}

// With these flags the library may gather metadata and small raw data into larger writes; each of
// those still reaches write_bytes and is journaled there.
herr_t query(const H5FD_t*, unsigned long* flags) {
  if (flags != nullptr)
    *flags = H5FD_FEAT_AGGREGATE_METADATA | H5FD_FEAT_ACCUMULATE_METADATA | H5FD_FEAT_DATA_SIEVE |
             H5FD_FEAT_AGGREGATE_SMALLDATA | H5FD_FEAT_POSIX_COMPAT_HANDLE |
             H5FD_FEAT_DEFAULT_VFD_COMPATIBLE;
  return 0;
}

haddr_t get_eoa(const H5FD_t* file, H5FD_mem_t) {
  return from(file)->eoa;
}
herr_t set_eoa(H5FD_t* file, H5FD_mem_t, haddr_t address) {
  from(file)->eoa = address;
  return 0;
}
haddr_t get_eof(const H5FD_t* file, H5FD_mem_t) {
  return from(file)->eof;
}
herr_t get_handle(H5FD_t* file, hid_t, void** handle) {
  *handle = &from(file)->fd;
  return 0;
}

// Loops because pread may return fewer bytes than asked, and retries on EINTR. Example: 100 bytes
// asked at 4090 of a 4096-byte file gives 6 bytes; the next pread returns 0, and the other 94
// bytes are zeroed.
herr_t read_bytes(H5FD_t* handle, H5FD_mem_t, hid_t, haddr_t address, size_t size, void* out) {
  JournaledFile* file = from(handle);
  auto* bytes = static_cast<unsigned char*>(out);
  while (size > 0) {
    const ssize_t n = pread(file->fd, bytes, size, static_cast<off_t>(address));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) {
      std::memset(bytes, 0, size);  // past the end of the file reads as zeros
      break;
    }
    bytes += n;
    size -= static_cast<std::size_t>(n);
    address += static_cast<haddr_t>(n);
  }
  return 0;
}

herr_t write_bytes(H5FD_t* handle, H5FD_mem_t, hid_t, haddr_t address, size_t size,
                   const void* data) {
  JournaledFile* file = from(handle);
  WriteSession& session = *file->session;
  // After a failure the library's later writes (its retries while closing) reach nothing;
  // they are let pass so that the closing itself completes and leaves no half-closed file
  // in the library. The edit is undone from the journal afterwards.
  if (session.failed) return 0;
  // The old contents of the range from address to address + size are saved before any pwrite. If
  // the journal refuses, the session fails before the file is touched.
  if (const auto refused = session.journal.save_before_write(address, size)) {
    session.fail(*refused);
    return -1;
  }
  const auto* bytes = static_cast<const unsigned char*>(data);
  haddr_t at = address;
  while (size > 0) {
    const ssize_t n = pwrite(file->fd, bytes, size, static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    // A write that takes 0 bytes would loop forever, so it fails the session like an error does.
    if (n <= 0) {
      session.fail(n == 0 ? "the file took no more bytes" : std::strerror(errno));
      return -1;
    }
    bytes += n;
    size -= static_cast<std::size_t>(n);
    at += static_cast<haddr_t>(n);
  }
  // A write past the end grows eof, so truncate_file compares against the new size.
  if (at > file->eof) file->eof = at;
  return 0;
}

// Brings the file to eoa bytes. Shrinking destroys the tail, so that tail is journaled first;
// growing destroys nothing. Example: eoa 8000 and eof 10000 save 2000 bytes from 8000 before
// ftruncate.
herr_t truncate_file(H5FD_t* handle, hid_t, hbool_t) {
  JournaledFile* file = from(handle);
  if (file->eoa == file->eof) return 0;
  WriteSession& session = *file->session;
  if (session.failed) return 0;
  if (file->eoa < file->eof) {
    if (const auto refused = session.journal.save_before_write(file->eoa, file->eof - file->eoa)) {
      session.fail(*refused);
      return -1;
    }
  }
  if (ftruncate(file->fd, static_cast<off_t>(file->eoa)) != 0) {
    session.fail(std::strerror(errno));
    return -1;
  }
  file->eof = file->eoa;
  return 0;
}

// Never waits. Another program's lock makes it fail and sets lock_refused, which refusal()
// reports. A file system without flock (ENOSYS) counts as locked.
herr_t lock_file(H5FD_t* handle, hbool_t read_write) {
  JournaledFile* file = from(handle);
  if (flock(file->fd, (read_write ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0 || errno == ENOSYS) return 0;
  file->session->lock_refused = true;
  return -1;
}

herr_t unlock_file(H5FD_t* handle) {
  return flock(from(handle)->fd, LOCK_UN) == 0 || errno == ENOSYS ? 0 : -1;
}

const H5FD_class_t kDriver = {
    "matview_journaled",  // name
    kMaxAddress,          // maxaddr
    H5F_CLOSE_WEAK,       // fc_degree
    nullptr,              // terminate
    nullptr,              // sb_size
    nullptr,              // sb_encode
    nullptr,              // sb_decode
    sizeof(DriverInfo),   // fapl_size
    info_get,             // fapl_get
    info_copy,            // fapl_copy
    info_free,            // fapl_free
    0,                    // dxpl_size
    nullptr,              // dxpl_copy
    nullptr,              // dxpl_free
    open_file,            // open
    close_file,           // close
    compare,              // cmp
    query,                // query
    nullptr,              // get_type_map
    nullptr,              // alloc
    nullptr,              // free
    get_eoa,              // get_eoa
    set_eoa,              // set_eoa
    get_eof,              // get_eof
    get_handle,           // get_handle
    read_bytes,           // read
    write_bytes,          // write
    nullptr,              // flush
    truncate_file,        // truncate
    lock_file,            // lock
    unlock_file,          // unlock
    H5FD_FLMAP_DICHOTOMY  // fl_map
};

// Registered on the first call; the static keeps that id for every later access list in the
// process.
hid_t driver_id() {
  static const hid_t id = H5FDregister(&kDriver);
  return id;
}

}  // namespace

// The library keeps its own copy of info, so the local may end here; the session itself must
// outlive every file opened with this list.
Id journaled_access(WriteSession& session) {
  quiet_library();
  Id access(H5Pcreate(H5P_FILE_ACCESS), H5Pclose);
  const DriverInfo info{&session};
  H5Pset_driver(access.get(), driver_id(), &info);
  return access;
}

}  // namespace sources::hdf5::detail
