// A session that edits until it is killed: a child process opens the file, writes one edit
// after another and reports each acknowledged one on a pipe; the parent kills it with
// SIGKILL in the middle of its work.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <variant>

#include "dataset_support.hpp"
#include "opened_file.hpp"

namespace dataset_tests {

// Edit k: a distinct cell of a 200 x 200 f8 plane for k below 200, spread over its chunks.
struct KilledEdit {
  std::int64_t row;
  std::int64_t col;
  double value;
};
inline KilledEdit killed_edit(int k) {
  return {k % 200, (k * 37) % 200, 1000.0 + k};
}

// When the kill comes: in the middle of a run of edits made as fast as they go, or while
// the session waits for the next edit, as a session with a user at the keyboard mostly does.
enum class KillWhen { DuringEdits, BetweenEdits };

// Returns the number of edits acknowledged before the kill (at least kill_after unless the
// child failed). open() returns the opened file of an R8 matrix.
template <class Open>
int edit_until_killed(Open open, int kill_after, KillWhen when = KillWhen::DuringEdits) {
  int fds[2];
  int go[2];
  if (pipe(fds) != 0 || pipe(go) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    close(go[1]);
    const auto opened = open();
    auto* source = std::get<engine::BlockSource*>(opened->matrix().access);
    for (int k = 0; k < 200; ++k) {
      char next = 0;
      if (when == KillWhen::BetweenEdits && read(go[0], &next, 1) != 1) _exit(5);
      const KilledEdit edit = killed_edit(k);
      if (!source->write_cell(edit.row, edit.col, &edit.value).ok) _exit(3);
      if (write(fds[1], &k, sizeof k) != sizeof k) _exit(4);
    }
    pause();  // never ends by itself
    _exit(0);
  }
  close(fds[1]);
  close(go[0]);
  int last = -1;
  int k = 0;
  const char next = 1;
  while (last + 1 < kill_after) {
    if (when == KillWhen::BetweenEdits && write(go[1], &next, 1) != 1) break;
    if (read(fds[0], &k, sizeof k) != sizeof k) break;
    last = k;
  }
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  // Edits acknowledged between the last read and the kill count too.
  while (read(fds[0], &k, sizeof k) == sizeof k) last = k;
  close(fds[0]);
  close(go[1]);
  return last + 1;
}

}  // namespace dataset_tests
