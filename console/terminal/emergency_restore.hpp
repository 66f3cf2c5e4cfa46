// Puts the user's terminal back when the program is ended by a signal: SIGINT, SIGTERM,
// SIGHUP, SIGQUIT, or a crash (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL), and in a
// sanitizer build when a sanitizer report ends it. The handler only
// writes a prepared byte string and sets the saved terminal modes (both async-signal-safe),
// then lets the signal take its default course, so the parent sees the signal as the cause.
#pragma once

#include <termios.h>

#include <string_view>

namespace term::emergency {

// Catches the signals. A terminal signal that was ignored when the program started (nohup,
// a background job) stays ignored.
void install_handlers();
// Puts the signal dispositions back as they were before install_handlers.
void remove_handlers();

// From now on a signal restores: the terminal modes to set on `fd` and the bytes to write to
// `out_fd` (leave curses's screen, plain attributes, the cursor shown). Longer byte strings
// are cut at the buffer's size.
void arm(int fd, const termios& modes, int out_fd, std::string_view bytes);
// The terminal is back in the user's hands: a signal restores nothing.
void disarm();

}  // namespace term::emergency
