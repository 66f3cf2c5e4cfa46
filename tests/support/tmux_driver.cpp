/*
 * Drives a program under test through a private tmux server. The session writes a shell script
 * that records the program's pid, runs it, then saves its exit status and terminal modes into
 * files in a temporary directory. Screen queries and keystrokes each run tmux as a separate
 * process whose output is read back. Polling helpers repeat those queries or file reads until a
 * condition holds or a deadline passes. The destructor kills the server, waits for the program to
 * end and removes the directory.
 */
#include "tmux_driver.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace e2e {

namespace {

// The single session name that every command targets.
constexpr std::string_view kTarget = "e2e";
// Interval between polls in wait_until and settle.
constexpr auto kPoll = 10ms;

struct ProcessResult {
  // Stays -1 when the program could not be started or did not exit normally.
  int status = -1;
  std::string output;
};

// The environment for tmux commands: UTF-8 so that captures keep their glyphs, and no TMUX,
// so that a test run inside tmux does not talk to the user's server.
std::vector<std::string> command_environment() {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    if (text.starts_with("TMUX=") || text.starts_with("LC_ALL=") || text.starts_with("LANG=")) {
      continue;
    }
    environment.emplace_back(text);
  }
  // The locale entries dropped above are appended once here, so the child sees exactly one LANG
  // and one LC_ALL.
  environment.emplace_back("LANG=C.UTF-8");
  environment.emplace_back("LC_ALL=C.UTF-8");
  return environment;
}

// Runs a program (searched on PATH) and returns its exit status and standard output.
ProcessResult run(const std::vector<std::string>& argv) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard output goes into the pipe, and its input and errors go to /dev/null, so a
  // tmux error message never mixes with the captured text.
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // Both pipe ends are closed in the child after the dup, so the write end disappears when the
  // child exits.
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);

  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> environment = command_environment();
  std::vector<char*> envp;
  // entry.data() points into environment, which must outlive the spawn; both vectors live to the
  // end of the function.
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its write end before reading; otherwise read would never see end of file.
  close(pipe_fds[1]);
  ProcessResult result;
  if (spawned != 0) {
    close(pipe_fds[0]);
    return result;
  }
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
    if (n > 0) {
      result.output.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(pipe_fds[0]);
  int status = 0;
  // Reaps the child, retrying when a signal interrupts the wait.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// Wraps text in single quotes for sh, closing and reopening the quote around each embedded quote:
// it's becomes 'it'\''s'.
std::string shell_quote(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// The VT100 line-drawing set, as tmux shows it when a program selects it.
std::string line_drawing_glyph(char letter) {
  static const std::pair<char, const char*> kGlyphs[] = {
      {'j', "┘"}, {'k', "┐"}, {'l', "┌"}, {'m', "└"}, {'n', "┼"}, {'q', "─"}, {'t', "├"},
      {'u', "┤"}, {'v', "┴"}, {'w', "┬"}, {'x', "│"}, {'a', "▒"}, {'h', "░"}, {'0', "█"},
      {'`', "◆"}, {'~', "·"}, {'f', "°"}, {'g', "±"}, {'y', "≤"}, {'z', "≥"}, {'{', "π"},
      {'}', "£"}, {'+', "→"}, {',', "←"}, {'-', "↑"}, {'.', "↓"},
  };
  // A letter outside the table stands for itself.
  for (const auto& [key, glyph] : kGlyphs) {
    if (key == letter) return glyph;
  }
  return std::string(1, letter);
}

// Applies one SGR sequence's parameters to a cell's attributes.
void apply_sgr(const std::string& parameters, StyledCell& style) {
  std::vector<int> values;
  std::string number;
  // The appended ';' makes the last number get pushed too. An empty field counts as 0, so "" gives
  // the single value 0 and resets the style, while "1;31" sets bold and foreground 1.
  for (const char c : parameters + ";") {
    if (c == ';' || c == ':') {
      values.push_back(number.empty() ? 0 : std::stoi(number));
      number.clear();
    } else {
      number += c;
    }
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int v = values[i];
    if (v == 0) {
      style = StyledCell{};
    } else if (v == 1) {
      style.bold = true;
    } else if (v == 4) {
      style.underline = true;
    } else if (v == 5 || v == 6) {
      style.blink = true;
    } else if (v == 7) {
      style.reverse = true;
    } else if (v == 21 || v == 22) {
      style.bold = false;
    } else if (v == 24) {
      style.underline = false;
    } else if (v == 25) {
      style.blink = false;
    } else if (v == 27) {
      style.reverse = false;
    } else if (v >= 30 && v <= 37) {
      style.foreground = v - 30;
    } else if (v >= 40 && v <= 47) {
      style.background = v - 40;
    } else if (v >= 90 && v <= 97) {
      style.foreground = v - 90 + 8;
    } else if (v >= 100 && v <= 107) {
      style.background = v - 100 + 8;
    } else if (v == 39) {
      style.foreground = -1;
    } else if (v == 49) {
      style.background = -1;
    } else if ((v == 38 || v == 48) && i + 2 < values.size() && values[i + 1] == 5) {
      (v == 38 ? style.foreground : style.background) = values[i + 2];
      i += 2;
    } else if ((v == 38 || v == 48) && i + 4 < values.size() && values[i + 1] == 2) {
      (v == 38 ? style.foreground : style.background) =
          kDirectColour | (values[i + 2] << 16) | (values[i + 3] << 8) | values[i + 4];
      i += 4;
    }
  }
}

}  // namespace

bool process_running(int pid) {
  // Signal 0 only checks that the process exists and may be signalled.
  if (pid <= 0 || kill(pid, 0) != 0) return false;
  // A zombie has ended; where nobody reaps orphans it would otherwise linger as "running".
  const auto stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return false;
  // The state letter follows the ") " that closes the command name. rfind takes the last ')'
  // because the name itself may contain one. A line that cannot be parsed counts as running.
  const auto close_paren = stat->rfind(')');
  return close_paren == std::string::npos || close_paren + 2 >= stat->size() ||
         (*stat)[close_paren + 2] != 'Z';
}

// Looks for a compiled entry named name in TERMINFO, ~/.terminfo and the usual system directories;
// an empty name is never known.
bool terminal_type_known(const std::string& name) {
  if (name.empty()) return false;
  std::vector<std::string> directories;
  if (const char* own = std::getenv("TERMINFO")) directories.emplace_back(own);
  if (const char* home = std::getenv("HOME"))
    directories.push_back(std::string(home) + "/.terminfo");
  for (const char* system :
       {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo", "/usr/lib/terminfo"}) {
    directories.emplace_back(system);
  }
  std::error_code ignored;
  for (const std::string& directory : directories) {
    // Entries are filed under their first letter, or its hexadecimal code on some systems.
    char hex[3];
    // For "tmux-256color", both t/ and 74/ are tried in each directory.
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(name[0]));
    for (const std::string& folder : {std::string(1, name[0]), std::string(hex)}) {
      if (std::filesystem::exists(directory + "/" + folder + "/" + name, ignored)) return true;
    }
  }
  return false;
}

std::string default_terminal_type() {
  // Takes the first installed type in this order, falling back to plain screen.
  for (const char* type : {"tmux-256color", "screen-256color"}) {
    if (terminal_type_known(type)) return type;
  }
  return "screen";
}

TmuxSession::TmuxSession(const std::vector<std::string>& argv, SessionOptions options)
    : width_(options.width), height_(options.height) {
  if (argv.empty()) throw std::invalid_argument("no program to run");
  // mkdtemp replaces the X's in place, giving a directory of its own for the socket, the script
  // and the result files.
  char pattern[] = "/tmp/matview-e2e-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a directory in /tmp");
  directory_ = pattern;
  socket_ = directory_ + "/socket";
  const std::string term = options.term.empty() ? default_terminal_type() : options.term;

  std::ostringstream script;
  // An ignored HUP stays ignored across exec, so the program started below inherits it.
  if (options.ignore_hangup) script << "trap '' HUP\n";
  script << "export TERM=" << shell_quote(term) << " LANG=" << shell_quote(options.locale)
         << " LC_ALL=" << shell_quote(options.locale) << "\n";
  for (const std::string& entry : options.environment) {
    const auto equals = entry.find('=');
    // An entry without '=' is rejected before anything is started.
    if (equals == std::string::npos) throw std::invalid_argument("environment needs NAME=value");
    script << "export " << entry.substr(0, equals) << "=" << shell_quote(entry.substr(equals + 1))
           << "\n";
  }
  // The marker is printed in the pane before the program starts.
  script << "printf '%s\\n' " << shell_quote(kShellMarker) << "\n";
  // The inner shell records its process id, then becomes the program.
  script << "sh -c 'echo $$ > \"$0.part\" && mv \"$0.part\" \"$0\"; exec \"$@\"' "
         << shell_quote(directory_ + "/pid");
  // Each argument is quoted on its own, so spaces and quotes reach the program unchanged.
  for (const std::string& arg : argv) script << " " << shell_quote(arg);
  if (!options.input_from.empty()) script << " < " << shell_quote(options.input_from);
  // $? right after the program is its exit status. It is saved before stty and printf overwrite
  // it.
  script << "\nstatus=$?\n";
  // stty runs on the pane's terminal after the program has exited, recording the modes it left
  // behind for terminal_modes_after_exit.
  script << "stty -a > " << shell_quote(directory_ + "/stty") << " 2>&1\n";
  script << "printf 'EXIT:%s\\n' \"$status\"\n";
  // Writing status.part and then renaming it means wait_for_exit never reads a half-written file;
  // the pid file uses the same rename.
  script << "echo \"$status\" > " << shell_quote(directory_ + "/status.part") << " && mv "
         << shell_quote(directory_ + "/status.part") << " " << shell_quote(directory_ + "/status")
         << "\n";
  // The pane lives on, so its screen and cursor stay as the program left them.
  script << "exec sleep 86400\n";
  // The script must be complete on disk before new-session below runs it.
  std::ofstream(directory_ + "/run.sh") << script.str();

  // Options first, so they hold before the program starts; the server stays up when the
  // pane goes, and a dead pane keeps its last screen.
  tmux({"set",
        "-g",
        "exit-empty",
        "off",
        ";",
        "set",
        "-g",
        "remain-on-exit",
        "on",
        ";",
        "set",
        "-g",
        "default-terminal",
        term,
        ";",
        "new-session",
        "-d",
        "-x",
        std::to_string(options.width),
        "-y",
        std::to_string(options.height),
        "-s",
        std::string(kTarget),
        "sh " + shell_quote(directory_ + "/run.sh")});
}

TmuxSession::~TmuxSession() {
  // Reads the pid file at most once without waiting, since the program may never have started.
  const int pid = program_pid(0ms);
  tmux({"kill-server"});
  // The server's end hangs up the program's terminal; one that ignores that is killed.
  if (pid > 0 && !wait_until([pid] { return !process_running(pid); }, 2s)) kill(pid, SIGKILL);
  std::error_code ignored;
  // Errors are ignored so that the destructor never throws.
  std::filesystem::remove_all(directory_, ignored);
}

std::string TmuxSession::tmux(const std::vector<std::string>& arguments) const {
  // -S puts the server on this session's own socket, apart from any other tmux server, and -f
  // /dev/null loads no configuration.
  std::vector<std::string> argv = {"tmux", "-u", "-S", socket_, "-f", "/dev/null"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  // The exit status is dropped; only standard output is returned, which is empty when tmux could
  // not be started.
  return run(argv).output;
}

void TmuxSession::send_keys(std::initializer_list<std::string_view> keys) {
  for (const std::string_view key : keys) send_key(key);
}

void TmuxSession::send_key(std::string_view key) {
  std::string name(key);
  // A lone ";" would end the tmux command.
  if (name == ";") name = "\\;";
  // Without -l, tmux reads the argument as a key name.
  tmux({"send-keys", "-t", std::string(kTarget), name});
}

void TmuxSession::type(std::string_view text) {
  if (text.empty()) return;
  std::string literal(text);
  // tmux reads a trailing ";" as the end of the command unless escaped.
  if (literal.back() == ';') literal.insert(literal.size() - 1, "\\");
  // -l sends the text literally instead of as key names, and -- keeps text that begins with '-'
  // from being read as an option.
  tmux({"send-keys", "-t", std::string(kTarget), "-l", "--", literal});
}

std::vector<std::string> TmuxSession::lines() const {
  std::vector<std::string> rows =
      split_lines(tmux({"capture-pane", "-p", "-t", std::string(kTarget)}));
  // Forces exactly height_ rows, adding empty ones for rows the capture left out.
  rows.resize(static_cast<std::size_t>(height_));
  for (std::string& r : rows) {
    while (!r.empty() && r.back() == ' ') r.pop_back();
  }
  return rows;
}

std::string TmuxSession::screen() const {
  std::string text;
  for (const std::string& line : lines()) text += line + "\n";
  return text;
}

std::string TmuxSession::row(int row) const {
  const std::vector<std::string> rows = lines();
  // A row outside the screen reads as empty.
  return row >= 0 && row < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(row)] : "";
}

std::vector<std::vector<StyledCell>> TmuxSession::styled_screen() const {
  // -e keeps the escape sequences that carry each cell's attributes.
  const std::string text = tmux({"capture-pane", "-p", "-e", "-N", "-t", std::string(kTarget)});
  std::vector<std::vector<StyledCell>> screen;
  StyledCell style;  // tmux carries attributes over from one line to the next
  bool line_drawing = false;
  for (const std::string& line : split_lines(text)) {
    std::vector<StyledCell> cells;
    for (std::size_t i = 0; i < line.size();) {
      const auto byte = static_cast<unsigned char>(line[i]);
      // Any sequence of ESC [ followed by digits, ';' and ':' is consumed, but only one ending in
      // 'm' changes the style; i moves past its final byte.
      if (byte == 0x1B && i + 1 < line.size() && line[i + 1] == '[') {
        std::size_t end = i + 2;
        while (end < line.size() && (std::isdigit(static_cast<unsigned char>(line[end])) ||
                                     line[end] == ';' || line[end] == ':')) {
          ++end;
        }
        if (end < line.size() && line[end] == 'm')
          apply_sgr(line.substr(i + 2, end - i - 2), style);
        i = end + 1;
        continue;
      }
      if (byte == 0x0E || byte == 0x0F) {
        // Byte 0x0E turns the line-drawing set on and 0x0F turns it off. Like style, this state
        // carries across lines.
        line_drawing = byte == 0x0E;
        ++i;
        continue;
      }
      std::size_t length = 1;
      // The lead byte fixes the UTF-8 sequence length, so a three-byte glyph such as "─" becomes
      // one cell. A stray continuation byte counts as a cell of its own.
      if (byte >= 0xF0) {
        length = 4;
      } else if (byte >= 0xE0) {
        length = 3;
      } else if (byte >= 0xC0) {
        length = 2;
      }
      StyledCell cell = style;
      cell.glyph =
          line_drawing && length == 1 ? line_drawing_glyph(line[i]) : line.substr(i, length);
      cells.push_back(cell);
      i += length;
    }
    // Cells cleared in the default colours are not captured at the end of a line.
    StyledCell blank;
    blank.glyph = " ";
    // Short rows are padded to width_, but longer rows are kept as they are.
    if (cells.size() < static_cast<std::size_t>(width_)) {
      cells.resize(static_cast<std::size_t>(width_), blank);
    }
    screen.push_back(std::move(cells));
  }
  // Rows missing from the capture become blank default cells, and rows beyond height_ are cut.
  screen.resize(static_cast<std::size_t>(height_),
                std::vector<StyledCell>(static_cast<std::size_t>(width_), StyledCell{" "}));
  return screen;
}

Cursor TmuxSession::cursor() const {
  std::istringstream in(pane_format("#{cursor_x} #{cursor_y} #{cursor_flag}"));
  Cursor c;
  int flag = 0;
  in >> c.column >> c.row >> flag;
  c.shown = flag != 0;
  return c;
}

std::string TmuxSession::pane_format(std::string_view format) const {
  std::string out =
      tmux({"display-message", "-p", "-t", std::string(kTarget), std::string(format)});
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

bool TmuxSession::wait_until(const std::function<bool()>& condition,
                             std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // The condition runs before the deadline check, so even a zero timeout tries once.
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPoll);
  }
}

bool TmuxSession::wait_for_text(std::string_view text, std::chrono::milliseconds timeout) const {
  // Rows are joined with newlines, so text split across two rows does not match.
  return wait_until([&] { return screen().find(text) != std::string::npos; }, timeout);
}

std::string TmuxSession::wait_for_row(int row_number,
                                      const std::function<bool(const std::string&)>& condition,
                                      std::chrono::milliseconds timeout) const {
  std::string last;
  wait_until(
      [&] {
        // last keeps the row from the final poll and is returned whether or not the condition
        // held, so a failing test can show what was there.
        last = row(row_number);
        return condition(last);
      },
      timeout);
  return last;
}

std::string TmuxSession::settle(std::chrono::milliseconds quiet,
                                std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The cursor position and visibility are part of the snapshot, so a moving cursor also counts as
  // a change.
  std::string last = screen() + pane_format("#{cursor_x} #{cursor_y} #{cursor_flag}");
  auto stable_since = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kPoll);
    std::string now = screen() + pane_format("#{cursor_x} #{cursor_y} #{cursor_flag}");
    if (now != last) {
      last = std::move(now);
      stable_since = std::chrono::steady_clock::now();
    } else if (std::chrono::steady_clock::now() - stable_since >= quiet) {
      break;
    }
  }
  // Captured afresh after the loop.
  return screen();
}

int TmuxSession::program_pid(std::chrono::milliseconds timeout) const {
  // Once read, the pid is cached, so later calls skip the file and the wait.
  if (pid_ > 0) return pid_;
  wait_until(
      [&] {
        const auto text = read_file(directory_ + "/pid");
        // atoi gives 0 for text that is not a number, which counts as not yet known.
        if (text && !text->empty()) pid_ = std::atoi(text->c_str());
        return pid_ > 0;
      },
      timeout);
  return pid_;
}

void TmuxSession::signal_program(int signal_number) const {
  const int pid = program_pid();
  // Nothing is sent while the pid is still unknown.
  if (pid > 0) kill(pid, signal_number);
}

std::optional<int> TmuxSession::wait_for_exit(std::chrono::milliseconds timeout) const {
  std::optional<int> status;
  wait_until(
      [&] {
        const auto text = read_file(directory_ + "/status");
        // The file appears only through the script's rename, so its text is complete.
        if (text && !text->empty()) status = std::atoi(text->c_str());
        return status.has_value();
      },
      timeout);
  return status;
}

std::string TmuxSession::terminal_modes_after_exit() const {
  // Empty until the program has exited and stty has written the file.
  return read_file(directory_ + "/stty").value_or("");
}

void TmuxSession::resize(int width, int height) {
  tmux({"resize-window", "-t", std::string(kTarget), "-x", std::to_string(width), "-y",
        std::to_string(height)});
  // The new size is stored so that lines and styled_screen pad to it.
  width_ = width;
  height_ = height;
}

void TmuxSession::close_pane() {
  tmux({"kill-pane", "-t", std::string(kTarget)});
}

}  // namespace e2e
