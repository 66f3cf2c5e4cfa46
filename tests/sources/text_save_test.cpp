// Saving CSV and Matrix Market files when another program has been at the file meanwhile,
// and temporary files that a kill or a signal in the middle of a save must not leave behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "atomic_save.hpp"
#include "signal_cleanup.hpp"
#include "source_fixture.hpp"

namespace {

using source_test::edit;

class TextSave : public source_test::FileFolder {
 protected:
  static void run(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0); }
  mode_t mode_of(const std::string& name) const {
    struct stat status {};
    EXPECT_EQ(stat(path(name).c_str(), &status), 0);
    return status.st_mode & 07777;
  }
};

struct Format {
  std::string name;
  std::string text;
  std::string edited;  // the text with cell (1, 1) made 8
};

const std::vector<Format> kFormats = {
    {"t.csv", "1,2\n3,4\n", "8,2\n3,4\n"},
    {"t.mtx", "%%MatrixMarket matrix array real general\n2 1\n1\n3\n",
     "%%MatrixMarket matrix array real general\n2 1\n8\n3\n"},
};

TEST_F(TextSave, AFileChangedOnDiskIsNeverOverwrittenWithoutBeingAsked) {
  struct Change {
    std::string command;  // {} is the path
    std::string reason;   // after the file's name
    bool may_overwrite;
  };
  const std::vector<Change> changes = {
      {"printf 'x' > {}.new && mv -f {}.new {}",
       " was replaced by another file since it was opened", true},
      {"printf '\\n' >> {}", " was changed by another program since it was opened", true},
      {"rm -f {}", " was deleted since it was opened", true},
      {"chmod 0444 {}", " is read-only now", false},
  };
  for (const Format& format : kFormats) {
    for (const Change& change : changes) {
      SCOPED_TRACE(format.name + ": " + change.command);
      const std::string file_path = write(format.name, format.text);
      chmod(file_path.c_str(), 0640);
      auto file = sources::open_file(file_path, {});
      ASSERT_TRUE(edit(file->matrix(), 0, 0, 8).ok);
      std::string command = change.command;
      for (std::size_t at; (at = command.find("{}")) != std::string::npos;)
        command.replace(at, 2, file_path);
      run(command);
      const bool exists = std::filesystem::exists(file_path);
      const std::string on_disk = exists ? read(format.name) : "";
      // The mode of the file there, or of the one opened where there is none to keep.
      const mode_t mode = exists && change.may_overwrite ? mode_of(format.name) : 0640;

      const auto conflict = file->save_conflict();
      ASSERT_TRUE(conflict.has_value());
      EXPECT_EQ(conflict->reason, format.name + change.reason);
      EXPECT_EQ(conflict->may_overwrite, change.may_overwrite);
      // A save without the user's word refuses, and leaves the edits to save.
      EXPECT_EQ(file->save(), conflict->reason);
      EXPECT_TRUE(file->has_unsaved_edits());
      if (exists) {
        EXPECT_EQ(read(format.name), on_disk);
      }

      // Saved on the user's word: the file as it was opened, with the edit, never the edit
      // spliced into what is on disk now; the mode is the file's own.
      const std::string target = change.may_overwrite ? format.name : "other-" + format.name;
      EXPECT_EQ(file->save_as(path(target)), std::nullopt);
      EXPECT_EQ(read(target), format.edited);
      EXPECT_EQ(mode_of(target), mode);
      EXPECT_EQ(names().size(), change.may_overwrite ? 1u : 2u);
      std::filesystem::remove_all(folder);
      std::filesystem::create_directories(folder);
    }
  }
}

TEST_F(TextSave, ANameAtTheFileSystemsLimitStillSaves) {
  const std::string name = std::string(246, 'n') + ".csv";
  const std::string file_path = write(name, "1,2\n");
  auto file = sources::open_file(file_path, {});
  ASSERT_TRUE(edit(file->matrix(), 0, 1, 5).ok);
  EXPECT_EQ(file->save(), std::nullopt);
  EXPECT_EQ(read(name), "1,5\n");
  EXPECT_EQ(names(), std::vector<std::string>{name});
}

// In a child process: a save that writes half the file, tells the parent through the pipe,
// then waits to be killed. The child installs the handler the terminal frontend installs.
void save_until_killed(const std::string& path, int tell, sources::Temporary temporary) {
  struct sigaction action {};
  action.sa_handler = [](int signal_number) {
    signal_cleanup::unlink_registered();
    signal(signal_number, SIG_DFL);
    raise(signal_number);
  };
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
  sources::save_atomically(
      path,
      [&](sources::SaveWriter& out) -> std::optional<std::string> {
        out.write(std::string(std::size_t{4} << 20, 'x'));
        out.flush();
        const char ready = 1;
        if (::write(tell, &ready, 1) != 1) _exit(3);
        for (;;) pause();
      },
      nullptr, temporary);
  _exit(2);
}

TEST_F(TextSave, ASaveEndedByASignalLeavesNoTemporaryFile) {
  struct Case {
    int signal_number;
    sources::Temporary temporary;
  };
  const std::vector<Case> cases = {
      {SIGKILL, sources::Temporary::Unnamed},
      {SIGTERM, sources::Temporary::Unnamed},
      {SIGTERM, sources::Temporary::Named},
      {SIGHUP, sources::Temporary::Named},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.signal_number)) +
                 (c.temporary == sources::Temporary::Named ? " named" : " unnamed"));
    const std::string file_path = write("big.csv", "1,2\n");
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipe_ends[0]);
      save_until_killed(file_path, pipe_ends[1], c.temporary);
    }
    close(pipe_ends[1]);
    char ready = 0;
    ASSERT_EQ(::read(pipe_ends[0], &ready, 1), 1);
    close(pipe_ends[0]);
    kill(child, c.signal_number);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), c.signal_number);
    EXPECT_EQ(names(), std::vector<std::string>{"big.csv"});
    EXPECT_EQ(read("big.csv"), "1,2\n");
  }
}

}  // namespace
