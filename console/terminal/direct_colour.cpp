/*
 * Builds a 24-bit colour terminfo entry from TERM's own when COLORTERM asks for one, and keeps it
 * in the user's cache folder. direct_colour_entry checks COLORTERM and the TERM name, reads TERM's
 * colours through colours_of, and returns an entry found in the cache or else writes a source file
 * and compiles it with tic. ScopedTerminfo points TERMINFO at that folder only while it lives, and
 * then puts back whatever value was there.
 */
#include "terminal/direct_colour.hpp"

#include <curses.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <term.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

// posix_spawnp is given this environment, so tic sees the same TERMINFO and PATH as the program.
extern char** environ;

namespace terminfo {

namespace {

// 2^24 = 16777216, one colour for each 0xRRGGBB value; a colors count this large already means
// direct colour.
constexpr int kDirect = 1 << 24;

// Colours 0-7 and 8-15 stay the basic and bright colours every terminal has (the normal
// attributes use them); any other number is 0xRRGGBB.
constexpr const char* kColourStrings =
    "\tRGB, colors#0x1000000, pairs#0x10000,\n"
    "\tsetaf=\\E[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d"
    "%e38;2;%p1%{65536}%/%d;%p1%{256}%/%{255}%&%d;%p1%{255}%&%d%;m,\n"
    "\tsetab=\\E[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d"
    "%e48;2;%p1%{65536}%/%d;%p1%{256}%/%{255}%&%d;%p1%{255}%&%d%;m,\n";

// What terminfo says of a type's colours: the count, and whether it is direct already.
struct Colours {
  bool known = false;
  int count = 0;
  bool direct = false;
};

// Loads the entry with setupterm on fd -1, so nothing is sent to a terminal, then frees it and
// makes the caller's cur_term current again. An unknown type leaves known false and count 0.
Colours colours_of(const std::string& type) {
  TERMINAL* const previous = cur_term;
  Colours out;
  int status = 0;
  if (setupterm(type.c_str(), -1, &status) == OK) {
    out.known = true;
    out.count = tigetnum("colors");
    // tigetflag gives -1 when RGB is not a boolean capability, so only a value above 0 counts.
    out.direct = out.count >= kDirect || tigetflag("RGB") > 0;
    del_curterm(cur_term);
  }
  set_curterm(previous);
  return out;
}

// A terminal type made only of the characters terminfo names take.
bool plain_name(const std::string& name) {
  // The name goes into a file name and into the entry's source: "xterm-256color" passes, while
  // "../x" fails on the '/'.
  if (name.empty() || name.size() > 64) return false;
  for (const char c : name)
    if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '-' && c != '.' && c != '_')
      return false;
  return true;
}

// Only absolute paths are taken; a relative XDG_CACHE_HOME falls through to HOME.
std::optional<std::filesystem::path> cache_folder() {
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache != nullptr && cache[0] == '/')
    return std::filesystem::path(cache) / "matview" / "terminfo";
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
    return std::filesystem::path(home) / ".cache" / "matview" / "terminfo";
  return std::nullopt;
}

// tic with nothing on the terminal: its messages would land on the screen curses takes.
bool run_tic(const std::string& folder, const std::string& source) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // tic reads from /dev/null and writes its stdout and stderr there.
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null",
                                     fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
  // argv needs char*, not const char*, so each argument is copied into a writable string first.
  std::string tic = "tic";
  std::string x = "-x";
  std::string o = "-o";
  std::string out = folder;
  std::string in = source;
  char* argv[] = {tic.data(), x.data(), o.data(), out.data(), in.data(), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "tic", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  // waitpid is retried after EINTR; any other failure counts as not compiled.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool colorterm_says_direct(const char* colorterm) {
  if (colorterm == nullptr) return false;
  std::string value(colorterm);
  // The check ignores case: "TrueColor" and "24BIT" both ask for direct colour.
  for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return value == "truecolor" || value == "24bit";
}

std::optional<DirectColourEntry> direct_colour_entry() {
  if (!colorterm_says_direct(std::getenv("COLORTERM"))) return std::nullopt;
  const char* type = std::getenv("TERM");
  if (type == nullptr || !plain_name(type)) return std::nullopt;
  const Colours own = colours_of(type);
  // tigetnum gives -1 for a missing colors, so a count of 0 or less means no colours.
  if (!own.known || own.count <= 0 || own.direct) return std::nullopt;
  const std::optional<std::filesystem::path> folder = cache_folder();
  if (!folder) return std::nullopt;
  // For example, TERM=xterm-256color gives the entry xterm-256color-rgb.
  DirectColourEntry entry{std::string(type) + "-rgb", folder->string()};
  // Looked for as a file: curses remembers the folders its first search found, so the
  // folder is not searched before the entry is in it.
  const auto made = [&entry] {
    std::error_code ignored;
    char hex[3];
    // tic's tree may be named by first letter or by its hex code ('x' gives "78"), so both are
    // checked.
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(entry.name[0]));
    const std::filesystem::path where(entry.folder);
    return std::filesystem::exists(where / entry.name.substr(0, 1) / entry.name, ignored) ||
           std::filesystem::exists(where / hex / entry.name, ignored);
  };
  if (made()) return entry;

  std::error_code error;
  std::filesystem::create_directories(*folder, error);
  if (error) return std::nullopt;
  // The pid suffix keeps two programs starting at once from writing the same source file.
  const std::filesystem::path source = *folder / (entry.name + ".src." + std::to_string(getpid()));
  {
    std::ofstream file(source);
    file << entry.name << "|" << type << " with direct colour,\n"
         << kColourStrings << "\tuse=" << type << ",\n";
    if (!file) return std::nullopt;
  }
  const bool compiled = run_tic(entry.folder, source.string());
  // The source is removed whether tic succeeded or not, and a failed removal is ignored.
  std::filesystem::remove(source, error);
  // An exit status of 0 alone is not taken as proof, so the compiled file is looked for again.
  if (!compiled || !made()) return std::nullopt;
  return entry;
}

ScopedTerminfo::ScopedTerminfo(const std::optional<DirectColourEntry>& entry) {
  if (!entry) return;
  // The old value is copied into a string because setenv may invalidate the pointer getenv
  // returned.
  if (const char* previous = std::getenv("TERMINFO")) previous_ = previous;
  set_ = setenv("TERMINFO", entry->folder.c_str(), 1) == 0;
}

// Nothing is undone unless the constructor did set TERMINFO.
ScopedTerminfo::~ScopedTerminfo() {
  if (!set_) return;
  if (previous_) {
    setenv("TERMINFO", previous_->c_str(), 1);
  } else {
    unsetenv("TERMINFO");
  }
}

}  // namespace terminfo
