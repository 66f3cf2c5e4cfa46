#include "terminal/emergency_restore.hpp"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "signal_cleanup.hpp"

// A sanitizer report ends the program through the sanitizer's own orderly stop, not a
// signal; its death callback puts the terminal back there.
#if defined(__SANITIZE_ADDRESS__)
#define MATVIEW_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define MATVIEW_SANITIZED 1
#endif
#endif
#if defined(MATVIEW_SANITIZED)
#include <dlfcn.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace term::emergency {

namespace {

constexpr std::array<int, 9> kSignals = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                         SIGABRT, SIGBUS,  SIGFPE, SIGILL};
// Signals a shell sets to be ignored for jobs that should survive them.
constexpr std::array<int, 3> kMayStayIgnored = {SIGINT, SIGHUP, SIGQUIT};

// What the handler needs, prepared beforehand.
struct Restore {
  volatile sig_atomic_t armed = 0;
  int fd = -1;
  int out_fd = -1;
  termios modes{};
  std::array<char, 512> bytes{};
  std::size_t length = 0;
};
Restore restore;

std::array<struct sigaction, kSignals.size()> previous{};
bool installed = false;

void restore_now() {
  if (restore.armed == 0) return;
  restore.armed = 0;
  std::size_t written = 0;
  while (written < restore.length) {
    const ssize_t n =
        ::write(restore.out_fd, restore.bytes.data() + written, restore.length - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  ::tcsetattr(restore.fd, TCSANOW, &restore.modes);
}

void on_signal(int signal_number) {
  // A save's temporary file, if one is being written, goes with the program.
  signal_cleanup::unlink_registered();
  restore_now();
  // The default action, now that the terminal is back: the process ends as the signal says
  // (and a crash leaves its core), once the handler returns and the signal is unblocked.
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
  raise(signal_number);
}

#if defined(MATVIEW_SANITIZED)
void restore_at_sanitizer_death() {
  __sanitizer_set_death_callback(restore_now);
  // GCC's UndefinedBehaviorSanitizer is a runtime library of its own, with its own callback.
  if (void* ubsan = dlopen("libubsan.so.1", RTLD_NOW | RTLD_NOLOAD)) {
    using Setter = void (*)(void (*)());
    if (auto set = reinterpret_cast<Setter>(dlsym(ubsan, "__sanitizer_set_death_callback"))) {
      set(restore_now);
    }
    dlclose(ubsan);
  }
}
#endif

bool may_stay_ignored(int signal_number) {
  return std::find(kMayStayIgnored.begin(), kMayStayIgnored.end(), signal_number) !=
         kMayStayIgnored.end();
}

}  // namespace

void install_handlers() {
  if (installed) return;
#if defined(MATVIEW_SANITIZED)
  restore_at_sanitizer_death();
#endif
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    sigaction(kSignals[i], nullptr, &previous[i]);
    if (previous[i].sa_handler == SIG_IGN && may_stay_ignored(kSignals[i])) continue;
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(kSignals[i], &action, nullptr);
  }
  installed = true;
}

void remove_handlers() {
  if (!installed) return;
  for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &previous[i], nullptr);
  installed = false;
}

void arm(int fd, const termios& modes, int out_fd, std::string_view bytes) {
  restore.armed = 0;
  restore.fd = fd;
  restore.out_fd = out_fd;
  restore.modes = modes;
  restore.length = std::min(bytes.size(), restore.bytes.size());
  std::memcpy(restore.bytes.data(), bytes.data(), restore.length);
  restore.armed = 1;
}

void disarm() {
  restore.armed = 0;
}

}  // namespace term::emergency
