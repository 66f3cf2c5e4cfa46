#include "atomic_save.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace sources {

namespace {
constexpr std::size_t kBufferSize = std::size_t{1} << 20;

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}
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

std::optional<std::string> save_atomically(
    const std::string& given_path,
    const std::function<std::optional<std::string>(SaveWriter&)>& contents) {
  // Through a symbolic link, the file it names is replaced, not the link.
  std::string path = given_path;
  if (char* real = realpath(given_path.c_str(), nullptr)) {
    path = real;
    std::free(real);
  }
  const std::string folder = folder_of(path);
  const std::size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temporary = folder + "/." + name + ".matview-XXXXXX";
  std::vector<char> pattern(temporary.begin(), temporary.end());
  pattern.push_back('\0');
  const int fd = mkstemp(pattern.data());
  if (fd < 0) {
    return "cannot create a temporary file in " + folder + ": " + std::strerror(errno);
  }
  temporary = pattern.data();
  const auto fail = [&](std::string why) {
    close(fd);
    unlink(temporary.c_str());
    return std::optional<std::string>(std::move(why));
  };
  // The saved file keeps the original's owner and permissions (as far as we may set them).
  struct stat original {};
  if (stat(path.c_str(), &original) == 0) {
    if (fchown(fd, original.st_uid, original.st_gid) != 0) {
      // Not the owner: the file becomes ours, as any editor's save would make it.
    }
    fchmod(fd, original.st_mode & 07777);
  }

  SaveWriter writer(fd);
  if (auto why = contents(writer)) return fail(*why);
  if (!writer.flush())
    return fail(std::string("cannot write ") + temporary + ": " + std::strerror(writer.error()));
  if (fsync(fd) != 0)
    return fail(std::string("cannot write ") + temporary + ": " + std::strerror(errno));
  if (close(fd) != 0) {
    const int error = errno;
    unlink(temporary.c_str());
    return std::string("cannot write ") + temporary + ": " + std::strerror(error);
  }
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    unlink(temporary.c_str());
    return "cannot replace " + path + ": " + std::strerror(error);
  }
  // The rename itself reaches the disk with the folder.
  const int folder_fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd >= 0) {
    fsync(folder_fd);
    close(folder_fd);
  }
  return std::nullopt;
}

}  // namespace sources
