#include "mapping_guard.hpp"

#include <setjmp.h>
#include <signal.h>

namespace sources {

namespace {

// The viewer reads and edits from one thread; the jump target of the access under way.
thread_local sigjmp_buf* active_jump = nullptr;

void on_bus_error(int signal_number) {
  if (active_jump != nullptr) siglongjmp(*active_jump, 1);
  // Not ours: the default action (the previous handler is back in place by then).
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

}  // namespace

bool run_guarded(void (*work)(void* context), void* context) {
  // Installed around each access, so whatever handler the program has otherwise (the
  // terminal's restore, a sanitizer's) stays its own.
  struct sigaction action {};
  action.sa_handler = on_bus_error;
  sigemptyset(&action.sa_mask);
  struct sigaction previous {};
  sigaction(SIGBUS, &action, &previous);
  sigjmp_buf jump;
  volatile bool ok = false;
  if (sigsetjmp(jump, 1) == 0) {
    active_jump = &jump;
    work(context);
    ok = true;
  }
  active_jump = nullptr;
  sigaction(SIGBUS, &previous, nullptr);
  return ok;
}

}  // namespace sources
