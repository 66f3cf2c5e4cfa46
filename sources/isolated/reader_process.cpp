/*
 * Runs one reader child per file and talks to it over a Unix socket pair, one request at a time.
 * The constructor forks the child, which enters run_reader and never returns; ask then polls the
 * socket every 50 ms and, between ticks, checks the caller's wish to stop, the child's resident
 * memory and its CPU time. Every end of the child goes through end, which reaps it and sets
 * ended_, so later requests get the same reason. The child's standard error goes to an in-memory
 * file that last_error_line reads for the message.
 */
#include "reader_process.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>

#include "module_folder.hpp"
#include "reader_child.hpp"
#include "reader_limits.hpp"

namespace sources::isolated {

namespace {

constexpr int kTickMilliseconds = 50;
// How long a reader asked to close may take before it is ended.
constexpr auto kCloseGrace = std::chrono::seconds(2);

// The end of a line of the reader's error output that is fit for a one-line message.
std::string printable(const std::string& text) {
  std::string out;
  // Control characters, newlines and tabs included, become spaces; text longer than 100 characters
  // is cut to 97 plus "...", so the result never exceeds 100.
  for (const char c : text) out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
  constexpr std::size_t kLongest = 100;
  if (out.size() > kLongest) out = out.substr(0, kLongest - 3) + "...";
  return out;
}

bool crash_signal(int signal) {
  return signal == SIGSEGV || signal == SIGBUS || signal == SIGILL || signal == SIGFPE ||
         signal == SIGABRT || signal == SIGTRAP || signal == SIGSYS;
}

FileError cannot_start(const std::string& path, int error) {
  return FileError(path + ": cannot start the reader of the file: " + std::strerror(error));
}

}  // namespace

ReaderProcess::ReaderProcess(std::string path, Library library)
    : path_(std::move(path)), library_(library), memory_limit_(reader_memory_limit()) {
  // Checked here too, so that a missing module is named before any process starts.
  if (access(module_path(library_).c_str(), F_OK) != 0)
    throw FileError(path_ + ": " + module_missing(library_));
  int ends[2];
  // SOCK_CLOEXEC and MFD_CLOEXEC close these descriptors in any program the viewer later executes.
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    throw cannot_start(path_, errno);
  error_output_ = memfd_create("matview-reader-errors", MFD_CLOEXEC);
  if (error_output_ < 0) {
    const int error = errno;
    ::close(ends[0]);
    ::close(ends[1]);
    throw cannot_start(path_, error);
  }
  pid_ = fork();
  if (pid_ == 0) {
    ::close(ends[0]);
    run_reader(ends[1], block_, error_output_, memory_limit_, path_, library_);
  }
  // errno is saved before close can change it. Closing the child's end here leaves the child as
  // the only holder, so once it dies receive_message on socket_ fails instead of blocking.
  const int error = errno;
  ::close(ends[1]);
  socket_ = ends[0];
  if (pid_ < 0) {
    ::close(socket_);
    ::close(error_output_);
    throw cannot_start(path_, error);
  }
}

ReaderProcess::~ReaderProcess() {
  // Harmless after an earlier close: close and end both return at once when pid_ is negative.
  close();
  if (error_output_ >= 0) ::close(error_output_);
}

void ReaderProcess::close() {
  if (pid_ < 0) return;
  MessageWriter request;
  request.number(static_cast<std::int64_t>(Request::Close));
  bool answered = false;
  if (send_message(socket_, request.bytes())) {
    const auto deadline = std::chrono::steady_clock::now() + kCloseGrace;
    while (!answered && std::chrono::steady_clock::now() < deadline) {
      struct pollfd ready {
        socket_, POLLIN, 0
      };
      // Any readable socket counts as answered, whether it holds the reply or the end of stream of
      // a child already gone; with no sign within kCloseGrace the child gets SIGKILL.
      answered = poll(&ready, 1, kTickMilliseconds) > 0;
    }
  }
  // Set before end, so end keeps this wording instead of deriving one from the exit status.
  ended_ = "the file is closed";
  end(answered ? 0 : SIGKILL);
}

void ReaderProcess::end(int signal) {
  if (pid_ < 0) return;
  int status = 0;
  // A reader that has answered Close is ending by itself; a moment is enough.
  for (int turn = 0; turn < 20; ++turn) {
    // Up to 20 turns of 10 ms, about 200 ms. The signal is sent once, after the first check finds
    // the child still running; a child still alive after that gets SIGKILL and a blocking wait,
    // retried on EINTR.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      break;
    }
    if (turn == 0 && signal != 0) kill(pid_, signal);
    usleep(10000);
  }
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }
  ::close(socket_);
  socket_ = -1;
  // A reason set earlier, such as closed or stopped, wins over one read from the status.
  if (ended_.empty()) ended_ = ended_why(status);
}

std::string ReaderProcess::last_error_line() const {
  // The size comes from seeking to the end, and only the last 4096 bytes are read, so a long
  // report costs no more than that.
  const off_t size = lseek(error_output_, 0, SEEK_END);
  if (size <= 0) return {};
  constexpr off_t kTail = 4096;
  const off_t from = size > kTail ? size - kTail : 0;
  std::string tail(static_cast<std::size_t>(size - from), '\0');
  const ssize_t got = pread(error_output_, tail.data(), tail.size(), from);
  if (got <= 0) return {};
  tail.resize(static_cast<std::size_t>(got));
  // The last line that says something; a report's "ERROR: " line wins over the lines that
  // follow it (a sanitizer's stack and its "ABORTING").
  std::istringstream lines(tail);
  std::string line;
  std::string last;
  std::string error;
  constexpr std::string_view kError = "ERROR: ";
  while (std::getline(lines, line)) {
    if (line.find_first_not_of(" \t\r") != std::string::npos) last = line;
    const std::size_t at = line.find(kError);
    // A later marker replaces an earlier one, and only the text after it is kept: "x ERROR: y"
    // yields "y".
    if (at != std::string::npos) error = line.substr(at + kError.size());
  }
  return printable(error.empty() ? last : error);
}

std::string ReaderProcess::ended_why(int status) {
  const std::string library = "the " + library_name(library_) + " library";
  // Limits are checked first, because ask kills the child with SIGKILL, and that status alone
  // would read as a kill for lack of memory.
  if (limit_hit_ == Limit::Memory)
    return library + " needed more than " + memory_text(memory_limit_) +
           " of memory reading the file and was stopped";
  if (limit_hit_ == Limit::Cpu)
    return library + " worked for more than " + std::to_string(reader_cpu_budget().count() / 1000) +
           " s of CPU time reading the file and was stopped";
  const std::string detail = last_error_line();
  const std::string more = detail.empty() ? std::string() : ": " + detail;
  // Example: a child ended by signal 11 with a last error line gives "crashed reading the file
  // (signal 11: line)"; a SIGKILL not caused by the limits gets its own wording, without the error
  // line.
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    if (crash_signal(signal))
      return library + " crashed reading the file (signal " + std::to_string(signal) + more + ")";
    if (signal == SIGKILL)
      return "the reader of the file was killed (signal 9, perhaps for lack of memory)";
    return "the reader of the file was ended (signal " + std::to_string(signal) + ")";
  }
  if (WIFEXITED(status))
    return library + " ended reading the file (exit status " + std::to_string(WEXITSTATUS(status)) +
           more + ")";
  return library + " ended reading the file";
}

std::optional<std::int64_t> ReaderProcess::resident_bytes() const {
  // statm gives sizes in pages, with resident pages second; a vanished process yields nullopt,
  // which skips that tick's memory check.
  std::ifstream statm("/proc/" + std::to_string(pid_) + "/statm");
  std::int64_t size = 0;
  std::int64_t resident = 0;
  if (!(statm >> size >> resident)) return std::nullopt;
  return resident * sysconf(_SC_PAGESIZE);
}

std::optional<std::chrono::milliseconds> ReaderProcess::cpu_time() const {
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command name sits in parentheses and may itself hold spaces or parentheses, so the search
  // starts from the end.
  const std::size_t name_end = text.rfind(')');
  if (name_end == std::string::npos) return std::nullopt;
  // After the name: state, then fields 4 .. 13, then utime and stime (fields 14 and 15).
  std::istringstream fields(text.substr(name_end + 1));
  std::string field;
  // Skipping eleven words, the state and fields 4 to 13, leaves utime and stime, counted in clock
  // ticks.
  for (int i = 3; i <= 13; ++i) fields >> field;
  long long user = 0;
  long long system = 0;
  if (!(fields >> user >> system)) return std::nullopt;
  const long ticks = sysconf(_SC_CLK_TCK);
  // Example: 250 user ticks and 50 system ticks at 100 ticks per second give 3000 ms.
  return std::chrono::milliseconds((user + system) * 1000 / (ticks > 0 ? ticks : 100));
}

ReaderProcess::Answer ReaderProcess::ask(const std::string& request,
                                         const std::function<bool()>& keep_waiting) {
  if (pid_ < 0) return {Outcome::Ended, {}, ended_};
  if (!send_message(socket_, request)) {
    end(0);
    return {Outcome::Ended, {}, ended_};
  }
  // The first tick's CPU figure is the baseline, so the budget counts time spent on this request
  // rather than on earlier ones.
  std::optional<std::chrono::milliseconds> cpu_at_start;
  for (;;) {
    struct pollfd ready {
      socket_, POLLIN, 0
    };
    const int got = poll(&ready, 1, kTickMilliseconds);
    if (got > 0) {
      // A readable socket without a whole message means the child closed it or died; end then
      // reads its status.
      std::optional<std::string> reply = receive_message(socket_);
      if (reply) return {Outcome::Answered, std::move(*reply), {}};
      end(0);
      return {Outcome::Ended, {}, ended_};
    }
    // Checked on every pass, including after a timeout or an interrupted poll, so a stop is
    // noticed within about one tick.
    if (keep_waiting && !keep_waiting()) {
      ended_ = "reading stopped";
      end(SIGKILL);
      return {Outcome::Stopped, {}, ended_};
    }
    // After an interrupted poll the memory and CPU checks wait for the next pass.
    if (got < 0) continue;  // a signal: the user may have asked to stop
    const std::optional<std::int64_t> resident = resident_bytes();
    // The address-space limit set in the child is half as much again as this figure, so memory
    // that grows bit by bit is caught here first.
    if (resident && static_cast<std::size_t>(*resident) > memory_limit_) {
      limit_hit_ = Limit::Memory;
      end(SIGKILL);
      return {Outcome::Ended, {}, ended_};
    }
    const std::optional<std::chrono::milliseconds> cpu = cpu_time();
    if (!cpu_at_start) cpu_at_start = cpu;
    if (cpu && cpu_at_start && *cpu - *cpu_at_start > reader_cpu_budget()) {
      limit_hit_ = Limit::Cpu;
      end(SIGKILL);
      return {Outcome::Ended, {}, ended_};
    }
  }
}

}  // namespace sources::isolated
