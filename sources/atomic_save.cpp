#include "atomic_save.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "signal_cleanup.hpp"

namespace sources {

namespace {
constexpr std::size_t kBufferSize = std::size_t{1} << 20;

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// A short hidden name in the folder, whatever the length of the file's own name (which may
// already be at the file system's limit).
std::string temporary_name(const std::string& folder) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char random[8] = {};
  if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
    const auto seed = static_cast<unsigned>(getpid()) ^ static_cast<unsigned>(std::rand());
    for (std::size_t k = 0; k < sizeof random; ++k)
      random[k] = static_cast<unsigned char>(seed >> (k % 4 * 8));
  }
  std::string name = folder + "/.matview-";
  for (unsigned char byte : random) name += kLetters[byte % (sizeof kLetters - 1)];
  return name;
}

// The mode and owner the saved file takes.
struct Ownership {
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
  bool known = false;
};

Ownership ownership_for(const std::string& path, const FileIdentity* like) {
  Ownership ownership;
  struct stat existing {};
  if (stat(path.c_str(), &existing) == 0) {
    ownership = {existing.st_mode, existing.st_uid, existing.st_gid, true};
  } else if (like != nullptr) {
    ownership = {like->mode, like->owner, like->group, true};
  }
  return ownership;
}

// A temporary file being written: unnamed, or named and registered for removal on a signal.
class TemporaryFile {
 public:
  ~TemporaryFile() { discard(); }
  std::optional<std::string> create(const std::string& folder, Temporary kind) {
    if (kind == Temporary::Unnamed) {
      fd_ = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
      if (fd_ >= 0) return std::nullopt;
      // Other errors say the same for a named file; these say the file system has no
      // unnamed ones.
      if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        return "cannot create a temporary file in " + folder + ": " + std::strerror(errno);
      }
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string name = temporary_name(folder);
      fd_ = open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
      if (fd_ >= 0) {
        set_name(name);
        return std::nullopt;
      }
      if (errno != EEXIST) break;
    }
    return "cannot create a temporary file in " + folder + ": " + std::strerror(errno);
  }
  int fd() const { return fd_; }
  // Gives an unnamed file its name in the folder, just before the rename.
  std::optional<std::string> name_it(const std::string& folder) {
    if (!name_.empty()) return std::nullopt;
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string name = temporary_name(folder);
      // Registered first: a signal between the link and the registration would leave it.
      const int slot = signal_cleanup::add(name);
      // Through /proc where it is mounted; AT_EMPTY_PATH needs a privilege most users lack.
      if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
          linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) {
        name_ = name;
        slot_ = slot;
        return std::nullopt;
      }
      const int error = errno;
      signal_cleanup::remove(slot);
      if (error != EEXIST) {
        return "cannot name the temporary file in " + folder + ": " + std::strerror(error);
      }
    }
    return "cannot name the temporary file in " + folder + ": " + std::strerror(EEXIST);
  }
  const std::string& name() const { return name_; }
  // The rename took the name: nothing to remove any more.
  void renamed() {
    signal_cleanup::remove(slot_);
    slot_ = -1;
    name_.clear();
  }
  std::optional<int> close_file() {
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) return errno;
    return std::nullopt;
  }

 private:
  void set_name(const std::string& name) {
    name_ = name;
    slot_ = signal_cleanup::add(name);
  }
  void discard() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!name_.empty()) unlink(name_.c_str());
    signal_cleanup::remove(slot_);
    slot_ = -1;
    name_.clear();
  }

  int fd_ = -1;
  std::string name_;
  int slot_ = -1;
};

}  // namespace

SaveWriter::SaveWriter(int fd) : fd_(fd) {
  buffer_.reserve(kBufferSize);
}

void SaveWriter::write(std::string_view bytes) {
  if (error_) return;
  if (buffer_.size() + bytes.size() > kBufferSize && !flush()) return;
  if (bytes.size() >= kBufferSize) {
    buffer_.assign(bytes);
    flush();
    return;
  }
  buffer_.append(bytes);
}

bool SaveWriter::flush() {
  std::size_t done = 0;
  while (!error_ && done < buffer_.size()) {
    const ssize_t wrote = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) error_ = errno;
    if (wrote == 0) error_ = EIO;
    if (wrote > 0) done += static_cast<std::size_t>(wrote);
  }
  buffer_.clear();
  return error_ == 0;
}

std::optional<std::string> save_atomically(const std::string& given_path,
                                           const SaveContents& contents, const FileIdentity* like,
                                           Temporary kind) {
  // Through a symbolic link, the file it names is replaced, not the link.
  std::string path = given_path;
  if (char* real = realpath(given_path.c_str(), nullptr)) {
    path = real;
    std::free(real);
  }
  const std::string folder = folder_of(path);
  TemporaryFile temporary;
  if (auto why = temporary.create(folder, kind)) return why;
  const int fd = temporary.fd();
  const auto cannot_write = [&](int error) {
    return std::optional<std::string>("cannot write the new " + path + ": " + std::strerror(error));
  };
  // The saved file keeps the original's owner and permissions (as far as we may set them).
  const Ownership ownership = ownership_for(path, like);
  if (ownership.known) {
    if (fchown(fd, ownership.owner, ownership.group) != 0) {
      // Not the owner: the file becomes ours, as any editor's save would make it.
    }
    fchmod(fd, ownership.mode & 07777);
  } else {
    // A new file: the mode any program creating one would give it.
    const mode_t mask = umask(022);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
  }

  SaveWriter writer(fd);
  if (auto why = contents(writer)) return why;
  if (!writer.flush()) return cannot_write(writer.error());
  if (fsync(fd) != 0) return cannot_write(errno);
  if (auto why = temporary.name_it(folder)) return why;
  if (rename(temporary.name().c_str(), path.c_str()) != 0) {
    return "cannot replace " + path + ": " + std::strerror(errno);
  }
  temporary.renamed();
  if (auto error = temporary.close_file()) return cannot_write(*error);
  // The rename itself reaches the disk with the folder.
  const int folder_fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd >= 0) {
    fsync(folder_fd);
    close(folder_fd);
  }
  return std::nullopt;
}

}  // namespace sources
