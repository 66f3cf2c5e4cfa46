/*
 * Watches a load through the loader's progress callback. The constructor puts in its own handler
 * for SIGINT, SIGTERM and SIGHUP and switches standard input to unechoed keys read without
 * waiting. report polls for a stop and limits how often the bar is drawn. finish runs once,
 * whether called directly or by the destructor: it erases the bar, closes a terminal it opened
 * itself, and restores the key modes and the three earlier handlers. The signal reaches report
 * through a single file-scope flag, which each constructor clears.
 */
#include "load_watch.hpp"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace file_session {

namespace {

// Written from a signal handler, so it is a volatile sig_atomic_t; only stop_requested reads it.
volatile std::sig_atomic_t interrupted = 0;

void on_interrupt(int) {
  interrupted = 1;
}

// The bar stays hidden for the first 500 ms, so quick loads print nothing; after that it is
// redrawn at most every 100 ms.
constexpr auto kQuietTime = std::chrono::milliseconds(500);
constexpr auto kRedrawTime = std::chrono::milliseconds(100);
constexpr char kEscape = 0x1b;

int terminal_width(int screen) {
  struct winsize size {};
  // Falls back to 80 columns when the size can't be read or is reported as 0.
  if (ioctl(screen, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

void write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    // A write cut short by a signal is retried; any other error, or a write of zero bytes, drops
    // the rest of the text.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

LoadWatch::LoadWatch(std::string name, bool show_bar)
    : name_(std::move(name)), start_(std::chrono::steady_clock::now()), last_draw_(start_) {
  // Clears a stop left over from an earlier watch before the new handlers go in.
  interrupted = 0;
  struct sigaction action {};
  action.sa_handler = on_interrupt;
  sigemptyset(&action.sa_mask);
  // Ctrl+C stops the load; so do SIGTERM and SIGHUP, which would otherwise leave the
  // terminal without echo.
  sigaction(SIGINT, &action, &saved_interrupt_);
  sigaction(SIGTERM, &action, &saved_terminate_);
  sigaction(SIGHUP, &action, &saved_hangup_);
  // The terminal the viewer takes: standard output, else the controlling terminal.
  if (show_bar) {
    if (isatty(STDOUT_FILENO) != 0) {
      screen_ = STDOUT_FILENO;
    } else {
      // O_NOCTTY keeps this open from making the terminal a controlling one, and O_CLOEXEC keeps
      // the descriptor out of child processes; finish closes it only when it was opened here.
      screen_ = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
      screen_opened_ = screen_ >= 0;
    }
    show_bar_ = screen_ >= 0;
  }
  // Keys without Enter and without echo, read without waiting, so Esc can stop the load.
  if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved_modes_) == 0) {
    struct termios modes = saved_modes_;
    modes.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    // With VMIN and VTIME at 0, read returns at once with whatever keys are waiting, possibly
    // none, so polling never holds up the load.
    modes.c_cc[VMIN] = 0;
    modes.c_cc[VTIME] = 0;
    keyboard_taken_ = tcsetattr(STDIN_FILENO, TCSANOW, &modes) == 0;
  }
}

LoadWatch::~LoadWatch() {
  finish();
}

void LoadWatch::finish() {
  // open's catch handlers call finish before the destructor calls it again; this flag makes the
  // second call do nothing.
  if (finished_) return;
  finished_ = true;
  // A carriage return followed by erase-to-end-of-line removes the bar and leaves the cursor at
  // the start of the now-empty line.
  if (shown_) write_all(screen_, "\r\033[K");
  if (screen_opened_) close(screen_);
  if (keyboard_taken_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_modes_);
  sigaction(SIGINT, &saved_interrupt_, nullptr);
  sigaction(SIGTERM, &saved_terminate_, nullptr);
  sigaction(SIGHUP, &saved_hangup_, nullptr);
}

bool LoadWatch::stop_requested() {
  if (interrupted) return true;
  if (!keyboard_taken_) return false;
  char keys[64];
  const ssize_t got = read(STDIN_FILENO, keys, sizeof keys);
  // Reads up to 64 waiting keys and stops if any of them is Esc; the other keys typed during the
  // load are read and thrown away.
  return got > 0 && std::find(keys, keys + got, kEscape) != keys + got;
}

bool LoadWatch::report(std::uint64_t done, std::uint64_t total) {
  if (stop_requested()) return false;
  const auto now = std::chrono::steady_clock::now();
  // The first draw comes as soon as 500 ms have passed; each later one needs 100 ms since the
  // previous draw.
  if (show_bar_ && now - start_ >= kQuietTime && (!shown_ || now - last_draw_ >= kRedrawTime)) {
    last_draw_ = now;
    draw(done, total, std::chrono::duration<double>(now - start_).count());
  }
  return true;
}

void LoadWatch::draw(std::uint64_t done, std::uint64_t total, double seconds) {
  shown_ = true;
  const double fraction =
      total > 0 ? std::min(1.0, static_cast<double>(done) / static_cast<double>(total)) : 1.0;
  // Divides done by one million per elapsed second: 250,000,000 done in 2 s shows 125.
  const double rate = seconds > 0 ? static_cast<double>(done) / 1e6 / seconds : 0.0;
  char figures[64];
  std::snprintf(figures, sizeof figures, " %3d%%  %.0f MB/s  (Esc stops)",
                static_cast<int>(fraction * 100), rate);
  const int width = terminal_width(screen_) - 1;
  std::string name = "Loading " + name_ + " ";
  const int figures_width = static_cast<int>(std::string_view(figures).size());
  int bar = width - static_cast<int>(name.size()) - figures_width - 2;
  // Example: at width 79, with "Loading big.npy " (16) and 30 characters of figures, the bar gets
  // 79 - 16 - 30 - 2 = 31 cells. Below 10 cells the file name is dropped, and the bar shrinks to
  // whatever fits, possibly nothing.
  if (bar < 10) {
    name = "Loading ";
    bar = std::max(0, width - static_cast<int>(name.size()) - figures_width - 2);
  }
  std::string line = "\r" + name;
  if (bar > 0) {
    // The fill is truncated: 37% of a 31-cell bar fills 11 cells.
    const int filled = static_cast<int>(fraction * bar);
    line += "[" + std::string(static_cast<std::size_t>(filled), '#') +
            std::string(static_cast<std::size_t>(bar - filled), '.') + "]";
  }
  line += figures;
  line += "\033[K";
  write_all(screen_, line);
}

}  // namespace file_session
