/*
 * Encodes frames and fields. A frame is an unsigned 64-bit length followed by that many bytes.
 * Inside a message, a number is 8 bytes in native order, and a text is its length as a number
 * followed by its bytes. send_all and receive_all loop over partial transfers and retry after
 * EINTR; they return false when the peer closes or fails.
 */
#include "wire.hpp"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sources::isolated {

namespace {

// Frames larger than this are not messages of this program: the reader is treated as gone.
constexpr std::uint64_t kLargestFrame = std::uint64_t{1} << 30;

bool send_all(int socket, const char* data, std::size_t size) {
  while (size > 0) {
    // MSG_NOSIGNAL: a reader that died must become a message, not a SIGPIPE.
    const ssize_t sent = send(socket, data, size, MSG_NOSIGNAL);
    // An interrupted call is tried again; zero or any other error means the other end is gone.
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

bool receive_all(int socket, char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t got = recv(socket, data, size, 0);
    if (got < 0 && errno == EINTR) continue;
    // A recv that returns 0 is an orderly close by the peer, so the message cannot be completed.
    if (got <= 0) return false;
    data += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace

MessageWriter& MessageWriter::number(std::int64_t value) {
  bytes_.append(reinterpret_cast<const char*>(&value), sizeof value);
  return *this;
}

MessageWriter& MessageWriter::text(const std::string& value) {
  number(static_cast<std::int64_t>(value.size()));
  bytes_ += value;
  return *this;
}

std::int64_t MessageReader::number() {
  std::int64_t value = 0;
  // Compares the bytes left rather than adding to at_, which never passes the size, so the
  // subtraction cannot wrap.
  if (bytes_.size() - at_ < sizeof value) {
    failed_ = true;
    return 0;
  }
  std::memcpy(&value, bytes_.data() + at_, sizeof value);
  at_ += sizeof value;
  return value;
}

std::string MessageReader::text() {
  const std::int64_t size = number();
  // A negative or too-long length sets failed and gives an empty text. If number() failed first,
  // the size is 0 and the text is empty.
  if (size < 0 || static_cast<std::uint64_t>(size) > bytes_.size() - at_) {
    failed_ = true;
    return {};
  }
  std::string value = bytes_.substr(at_, static_cast<std::size_t>(size));
  at_ += static_cast<std::size_t>(size);
  return value;
}

bool send_message(int socket, const std::string& bytes) {
  const std::uint64_t size = bytes.size();
  return send_all(socket, reinterpret_cast<const char*>(&size), sizeof size) &&
         send_all(socket, bytes.data(), bytes.size());
}

std::optional<std::string> receive_message(int socket) {
  std::uint64_t size = 0;
  if (!receive_all(socket, reinterpret_cast<char*>(&size), sizeof size)) return std::nullopt;
  // The length is checked before the string is allocated, so a bad prefix cannot ask for a huge
  // buffer.
  if (size > kLargestFrame) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  if (!receive_all(socket, bytes.data(), bytes.size())) return std::nullopt;
  return bytes;
}

}  // namespace sources::isolated
