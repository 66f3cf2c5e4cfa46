// The messages between the viewer and its reader process: length-prefixed frames on a
// stream socket, with fields packed in native order (both ends are the same program).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sources::isolated {

// Builds one message.
class MessageWriter {
 public:
  MessageWriter& number(std::int64_t value);
  MessageWriter& text(const std::string& value);
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// Takes one message apart; a short or malformed message reads as zeros and empty texts and
// sets failed().
class MessageReader {
 public:
  explicit MessageReader(std::string bytes) : bytes_(std::move(bytes)) {}
  std::int64_t number();
  std::string text();
  bool failed() const { return failed_; }

 private:
  std::string bytes_;
  std::size_t at_ = 0;
  bool failed_ = false;
};

// Sends one frame; false when the other end is gone.
bool send_message(int socket, const std::string& bytes);

// Receives one frame, waiting as long as it takes; nothing when the other end is gone.
std::optional<std::string> receive_message(int socket);

}  // namespace sources::isolated
