// The viewer's side of a reader process: starts it, asks it one request at a time, and
// watches it while it works: its memory, its CPU time, and the user's wish to stop. A
// reader that dies, whatever the cause, becomes one line saying what happened.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "reader_protocol.hpp"
#include "shared_block.hpp"

namespace sources::isolated {

class ReaderProcess {
 public:
  // Starts the reader of the file. Throws FileError when the system cannot start it.
  ReaderProcess(std::string path, Library library);
  ~ReaderProcess();
  ReaderProcess(const ReaderProcess&) = delete;
  ReaderProcess& operator=(const ReaderProcess&) = delete;

  enum class Outcome { Answered, Stopped, Ended };
  struct Answer {
    Outcome outcome = Outcome::Ended;
    std::string bytes;  // Answered: the reply
    std::string why;    // Ended: what happened, without the file's name
  };
  // Sends the request and waits for the reply, calling keep_waiting about every 50 ms;
  // when it says false the reader is ended (Stopped). A reader already ended answers Ended.
  Answer ask(const std::string& request, const std::function<bool()>& keep_waiting);

  SharedBlock& block() { return block_; }
  Library library() const { return library_; }
  // Asks the reader to close the file and end; ends it when it does not within a moment.
  void close();

 private:
  void end(int signal);
  std::string ended_why(int status);
  std::string last_error_line() const;
  std::optional<std::int64_t> resident_bytes() const;
  std::optional<std::chrono::milliseconds> cpu_time() const;

  std::string path_;
  Library library_;
  SharedBlock block_;
  std::size_t memory_limit_;
  int socket_ = -1;
  int error_output_ = -1;
  pid_t pid_ = -1;
  enum class Limit { None, Memory, Cpu } limit_hit_ = Limit::None;
  std::string ended_;  // why the reader ended, once it has
};

}  // namespace sources::isolated
