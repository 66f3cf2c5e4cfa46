// The real matview program in a private tmux server: opening each format, moving, editing,
// quitting with and without saving, read-only files, and the errors and exit statuses.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "npy_writer.hpp"
#include "tmux_driver.hpp"

namespace {

using namespace std::chrono_literals;
using e2e::TmuxSession;

// Each test gets its own folder. write and read move raw bytes in and out of it, and start
// launches the program, replacing any earlier session.
class Matview : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = std::filesystem::temp_directory_path() /
             ("matview-e2e-" + std::to_string(getpid()) + "-" + info->name());
    // Anything left from an earlier run with the same pid and name is removed. Several tests count
    // the folder's entries and expect exactly one.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  std::string write(const std::string& name, const std::string& bytes) const {
    std::ofstream(folder / name, std::ios::binary) << bytes;
    return (folder / name).string();
  }
  std::string read(const std::string& name) const {
    std::ifstream in(folder / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  void start(std::vector<std::string> arguments, e2e::SessionOptions options = {}) {
    // The program path becomes the first argument. Assigning the new session destroys the previous
    // one, so loops can call start again.
    arguments.insert(arguments.begin(), MATVIEW_PROGRAM);
    session = std::make_unique<TmuxSession>(arguments, options);
  }
  // Types a value into the Edit dialog of the highlighted cell.
  void edit_cell(const std::string& value) {
    session->send_key("e");
    ASSERT_TRUE(session->wait_for_text("Enter Cell Value")) << session->screen();
    session->type(value);
    session->send_key("Enter");
  }
  // Q, then Y to the viewer's own question.
  void quit() {
    session->send_key("q");
    ASSERT_TRUE(session->wait_for_text("(Y/N)")) << session->screen();
    session->send_key("y");
  }

  // Wide enough that a message with a long temporary path stays on one screen line.
  static e2e::SessionOptions wide() {
    e2e::SessionOptions options;
    options.width = 250;
    return options;
  }

  std::filesystem::path folder;
  std::unique_ptr<TmuxSession> session;
};

TEST_F(Matview, NpyEditsReachTheFileAtOnce) {
  std::vector<double> values(60);
  for (std::size_t k = 0; k < values.size(); ++k) values[k] = static_cast<double>(k);
  const std::string bytes = source_test::npy_file(
      1, source_test::npy_dictionary("<f8", false, {20, 3}), source_test::stored(values));
  const std::string path = write("m.npy", bytes);
  start({path});
  ASSERT_TRUE(session->wait_for_text("m.npy")) << session->screen();
  EXPECT_NE(session->screen().find("20 Rows"), std::string::npos) << session->screen();
  // Down twice, right once: cell (3, 2) holds 7.
  session->send_keys({"Down", "Down", "Right"});
  ASSERT_TRUE(session->wait_for_text("R: 3 C: 2")) << session->screen();
  edit_cell("-2.5");
  ASSERT_TRUE(session->wait_for_text("-2.5")) << session->screen();
  quit();
  ASSERT_EQ(session->wait_for_exit(), 0) << session->screen();
  std::vector<double> expected = values;
  expected[2 * 3 + 1] = -2.5;
  // The 60 doubles take 60 * 8 = 480 bytes at the end of the file. The header must come back
  // unchanged, and only the data may hold the new value.
  EXPECT_EQ(read("m.npy"), bytes.substr(0, bytes.size() - 480) + source_test::stored(expected));
}

TEST_F(Matview, TextEditsAreSavedOnYesAndDroppedOnNo) {
  // CRLF line ends and the space after a comma test that the save keeps the file's own text for
  // the cells that were not edited.
  const std::string original = "a,b\r\n1, 2\r\n3,4\r\n";
  for (const bool save : {true, false}) {
    SCOPED_TRACE(save ? "save" : "drop");
    const std::string path = write("t.csv", original);
    start({path});
    ASSERT_TRUE(session->wait_for_text("t.csv")) << session->screen();
    session->send_keys({"Right"});
    ASSERT_TRUE(session->wait_for_text("R: 1 C: 2")) << session->screen();
    edit_cell("8");
    quit();
    ASSERT_TRUE(session->wait_for_text("Save the changes to t.csv? (Y/N)")) << session->screen();
    // x is neither Y nor N, so the same question must stay until y or n arrives.
    session->send_key("x");  // neither: asked again
    session->send_key(save ? "y" : "n");
    ASSERT_EQ(session->wait_for_exit(), 0) << session->screen();
    EXPECT_EQ(read("t.csv"), save ? "a,b\r\n1, 8\r\n3,4\r\n" : original);
    // Exactly one entry is left in the folder, so no temporary or backup file remains after the
    // save or the drop.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1);
  }
}

// The symmetric file stores the lower triangle: 2 entries, at (1,1) and (3,1).
TEST_F(Matview, SymmetricMatrixMarketEditSaysTheMirrorChanged) {
  const std::string path = write("s.mtx",
                                 "%%MatrixMarket matrix coordinate real symmetric\n"
                                 "3 3 2\n1 1 1\n3 1 2\n");
  start({path});
  ASSERT_TRUE(session->wait_for_text("symmetric")) << session->screen();
  // Right moves to R 1 C 2, in the upper triangle. The edit is saved as its lower mirror "2 1 5",
  // and the entry count goes from 2 to 3.
  session->send_keys({"Right"});
  edit_cell("5");
  ASSERT_TRUE(session->wait_for_text("Mirror cell (2, 1) changed too")) << session->screen();
  quit();
  ASSERT_TRUE(session->wait_for_text("Save the changes")) << session->screen();
  session->send_key("y");
  ASSERT_EQ(session->wait_for_exit(), 0) << session->screen();
  EXPECT_EQ(read("s.mtx"),
            "%%MatrixMarket matrix coordinate real symmetric\n"
            "3 3 3\n1 1 1\n3 1 2\n2 1 5\n");
}

TEST_F(Matview, ReadOnlyRefusesEdits) {
  const std::string original = "1,2\n3,4\n";
  const std::string path = write("r.csv", original);
  start({"--read-only", "--title", "Fixed", path});
  ASSERT_TRUE(session->wait_for_text("Fixed")) << session->screen();
  session->send_key("e");
  ASSERT_TRUE(session->wait_for_text("Read-only")) << session->screen();
  quit();
  ASSERT_EQ(session->wait_for_exit(), 0) << session->screen();
  EXPECT_EQ(read("r.csv"), original);
}

TEST_F(Matview, ErrorsAreOneLineWithTheirStatus) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
    int status;
  };
  const std::string bad = write("bad.csv", "1,2\n3,x\n");
  // 2 x 40000 float64 values take 80000 * 8 = 640000 bytes, filled with zeros.
  const std::string big = write(
      "big.npy", source_test::npy_file(1, source_test::npy_dictionary("<f8", false, {2, 40000}),
                                       std::string(640000, '\0')));
  // Going by these cases, problems with a file end with status 1 and problems with the command
  // line end with status 2.
  const std::vector<Case> cases = {
      {{bad}, "matview: " + bad + ":2:3: field 2 is not a number: 'x'", 1},
      {{(folder / "none.npy").string()},
       "matview: " + (folder / "none.npy").string() + ": cannot open: No such file or directory",
       1},
      {{"--classic", big},
       "matview: " + big +
           ": --classic shows at most 32767 rows and columns; the matrix has 2 x 40000",
       2},
      {{"--bogus", bad}, "matview: unknown option '--bogus' (matview --help shows the usage)", 2},
      {{}, "matview: no file given (matview --help shows the usage)", 2},
      {{"--at", "1,x", big},
       "matview: --at takes indexes counted from 0, such as --at 2,0: '1,x' (matview --help shows "
       "the usage)",
       2},
  };
  for (const Case& c : cases) {
    // A wide pane keeps each message with a long temporary path on one line, so the search for the
    // message followed by a newline can succeed.
    start(c.arguments, wide());
    EXPECT_EQ(session->wait_for_exit(), c.status) << session->screen();
    const std::string screen = session->screen();
    EXPECT_NE(screen.find(c.message + "\n"), std::string::npos) << screen;
  }
}

TEST_F(Matview, WithoutATerminalItSaysSoAndEndsWithStatusOne) {
  // A new session has no controlling terminal; standard streams go to files.
  const std::string path = write("t.csv", "1,2\n");
  const std::string errors = (folder / "errors.txt").string();
  // setsid -w starts the program in a new session with no controlling terminal and waits for it,
  // so system returns its exit status.
  const std::string command = "setsid -w " + std::string(MATVIEW_PROGRAM) + " " + path +
                              " </dev/null >/dev/null 2>" + errors;
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::string message = read("errors.txt");
  // rfind with position 0 tests only for a prefix. The message must also be exactly one line.
  EXPECT_EQ(message.rfind("matview: " + path + ": ", 0), 0u) << message;
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
}

TEST_F(Matview, HelpAndVersion) {
  start({"--help"});
  EXPECT_EQ(session->wait_for_exit(), 0);
  start({"--version"});
  EXPECT_EQ(session->wait_for_exit(), 0);
  // Only the "matview 0." prefix is checked, so the version text after it can vary.
  EXPECT_NE(session->screen().find("matview 0."), std::string::npos) << session->screen();
}

// About 230 MB of dense Matrix Market values: long enough to load for the progress bar to
// appear. (Large CSV and coordinate files no longer load before their first screen: they are
// read lazily or in the background; a dense one is still read whole.)
std::string write_large_market(const std::filesystem::path& folder) {
  const std::string path = (folder / "large.mtx").string();
  // 2,000,000 x 6 = 12,000,000 values of 19 bytes each make 228,000,000 bytes, which is the "about
  // 230 MB".
  constexpr int kRows = 2000000;
  constexpr int kCols = 6;
  std::ofstream out(path, std::ios::binary);
  out << "%%MatrixMarket matrix array real general\n" << kRows << ' ' << kCols << '\n';
  std::string block;
  for (std::int64_t i = 0; i < std::int64_t{kRows} * kCols; ++i) {
    block += "1.2345678901234567\n";
    // Text is built up in a buffer and written out once it passes 1 MiB.
    if (block.size() > (1 << 20)) {
      out << block;
      block.clear();
    }
  }
  out << block;
  return path;
}

TEST_F(Matview, ALongLoadShowsProgressAndEscStopsIt) {
  const std::string path = write_large_market(folder);
  start({path}, wide());
  ASSERT_TRUE(session->wait_for_text("Loading large.mtx", 20s)) << session->screen();
  // Held still while Esc arrives, so the load cannot finish first on a fast machine.
  session->signal_program(SIGSTOP);
  EXPECT_NE(session->screen().find("MB/s"), std::string::npos) << session->screen();
  session->send_key("Escape");
  session->signal_program(SIGCONT);
  // Stopping the load ends the program with status 1, the "loading stopped" message, and no
  // progress line left on the screen.
  EXPECT_EQ(session->wait_for_exit(20s), 1) << session->screen();
  EXPECT_NE(session->screen().find("matview: " + path + ": loading stopped"), std::string::npos)
      << session->screen();
  EXPECT_EQ(session->screen().find("Loading"), std::string::npos) << session->screen();
}

// The bar is drawn on the terminal, not on standard error: a log of the errors leaves it
// on the screen, and the line is cleared when the load ends.
TEST_F(Matview, TheProgressShowsWhenStandardErrorGoesToALog) {
  const std::string path = write_large_market(folder);
  const std::string log = (folder / "errors.log").string();
  // sh receives the program, file and log as $0, $1 and $2. exec replaces the shell with matview,
  // with standard error sent to the log.
  session = std::make_unique<TmuxSession>(
      std::vector<std::string>{"/bin/sh", "-c", "exec \"$0\" \"$1\" 2>\"$2\"", MATVIEW_PROGRAM,
                               path, log},
      wide());
  ASSERT_TRUE(session->wait_for_text("Loading large.mtx", 20s)) << session->screen();
  session->signal_program(SIGSTOP);
  session->send_key("Escape");
  session->signal_program(SIGCONT);
  EXPECT_EQ(session->wait_for_exit(20s), 1) << session->screen();
  EXPECT_EQ(session->screen().find("Loading"), std::string::npos) << session->screen();
  // The log holds only the one error line, so no progress bar was drawn on standard error.
  EXPECT_EQ(read("errors.log"), "matview: " + path + ": loading stopped\n");
}

TEST_F(Matview, AnNpyCutShortByAnotherProgramIsAMessageNotACrash) {
  std::vector<double> values(6000, 1.5);
  const std::string path =
      write("m.npy", source_test::npy_file(1, source_test::npy_dictionary("<f8", false, {2000, 3}),
                                           source_test::stored(values)));
  start({path}, wide());
  ASSERT_TRUE(session->wait_for_text("2000 Rows")) << session->screen();
  // The file is cut to 0 bytes while the program still has it open and mapped.
  ASSERT_EQ(std::system(("truncate -s 0 " + path).c_str()), 0);
  // A move redraws the grid from the mapping; an Edit stores into it.
  session->send_keys({"Down", "PageDown"});
  ASSERT_TRUE(session->wait_for_text("m.npy was cut short by another program: read-only now"))
      << session->screen();
  session->send_key("e");
  session->send_key("Escape");
  quit();
  // wait_for_exit gives an optional, so its presence is checked before the status is read.
  const std::optional<int> status = session->wait_for_exit();
  ASSERT_TRUE(status.has_value()) << session->screen();
  EXPECT_EQ(*status, 0) << session->screen();
}

// The edit each of these tests makes: the first cell becomes 8.
struct TextFile {
  std::string name;
  std::string text;
  std::string edited;
};
// 9007199254740993 is 2^53 + 1, which no double can hold. The unedited entries must keep their
// exact text.
const std::vector<TextFile> kTextFiles = {
    {"t.csv", "1,2\n3,4\n", "8,2\n3,4\n"},
    // 64-bit integers no double holds: untouched, they keep their text.
    {"t.mtx",
     "%%MatrixMarket matrix coordinate integer general\n2 2 2\n1 1 9007199254740993\n"
     "2 2 -9223372036854775807\n",
     "%%MatrixMarket matrix coordinate integer general\n2 2 2\n1 1 8\n"
     "2 2 -9223372036854775807\n"},
};

TEST_F(Matview, AFileReplacedOrDeletedMeanwhileIsSavedOnlyOnTheUsersWord) {
  struct Change {
    std::string command;  // {} is the path
    std::string reason;
  };
  const std::vector<Change> changes = {
      {"printf '1,1\\n' > {}.new && mv -f {}.new {}",
       "was replaced by another file since it was opened"},
      {"rm -f {}", "was deleted since it was opened"},
  };
  for (const TextFile& file : kTextFiles) {
    for (const Change& change : changes) {
      SCOPED_TRACE(file.name + ": " + change.command);
      // The folder is rebuilt for each combination, because mv and rm change its contents.
      std::filesystem::remove_all(folder);
      std::filesystem::create_directories(folder);
      const std::string path = write(file.name, file.text);
      // Mode 0640 is checked after the deletion case, to show that the recreated file gets back
      // the mode of the one that was opened.
      std::filesystem::permissions(path, std::filesystem::perms(0640));
      start({path}, wide());
      ASSERT_TRUE(session->wait_for_text(file.name)) << session->screen();
      edit_cell("8");
      std::string command = change.command;
      // Each {} is replaced by the path in turn, until none is left.
      for (std::size_t at; (at = command.find("{}")) != std::string::npos;)
        command.replace(at, 2, path);
      ASSERT_EQ(std::system(command.c_str()), 0);
      quit();
      ASSERT_TRUE(session->wait_for_text("Save the changes")) << session->screen();
      session->send_key("y");
      ASSERT_TRUE(session->wait_for_text(file.name + " " + change.reason +
                                         ". Save anyway (S), save As another name (A), or "
                                         "Cancel (C)?"))
          << session->screen();
      session->send_key("s");
      ASSERT_EQ(session->wait_for_exit(), 0) << session->screen();
      EXPECT_EQ(read(file.name), file.edited);
      // Only the rm command deletes the file, so the mode check applies only to that case.
      if (change.command.rfind("rm", 0) == 0) {
        EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640));
      }
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                              std::filesystem::directory_iterator()),
                1);
    }
  }
}

TEST_F(Matview, AFileMadeReadOnlyIsSavedUnderAnotherNameAndCancelKeepsTheEdits) {
  for (const TextFile& file : kTextFiles) {
    SCOPED_TRACE(file.name);
    const std::string path = write(file.name, file.text);
    start({path}, wide());
    ASSERT_TRUE(session->wait_for_text(file.name)) << session->screen();
    edit_cell("8");
    // The file becomes read-only after the edit, while the program still has it open.
    std::filesystem::permissions(path, std::filesystem::perms(0444));
    const std::string question =
        file.name + " is read-only now. Save As another name (A), or Cancel (C)?";
    quit();
    session->send_key("y");
    ASSERT_TRUE(session->wait_for_text(question)) << session->screen();
    // Cancel: back in the viewer, the edit still there.
    session->send_key("c");
    ASSERT_TRUE(session->wait_for_text("R: 1 C: 1")) << session->screen();
    quit();
    session->send_key("y");
    ASSERT_TRUE(session->wait_for_text(question)) << session->screen();
    // When the file is read-only, only A and C are offered, so s must change nothing.
    session->send_key("s");  // not offered: nothing happens
    session->send_key("a");
    ASSERT_TRUE(session->wait_for_text("Save as")) << session->screen();
    // The expected result is a file named like the original with "2" added, while the original
    // stays unchanged.
    session->type("2");
    session->send_key("Enter");
    ASSERT_EQ(session->wait_for_exit(), 0) << session->screen();
    EXPECT_EQ(read(file.name), file.text);
    EXPECT_EQ(read(file.name + "2"), file.edited);
    // Write permission is given back once this file's checks are done.
    std::filesystem::permissions(path, std::filesystem::perms(0644));
  }
}

TEST_F(Matview, ASignalDuringASaveLeavesNoTemporaryFile) {
  // Large enough that the save takes a while; the signal comes in the middle of it.
  const std::string path = (folder / "large.csv").string();
  {
    std::string block;
    // 100000 lines written 40 times make the 4,000,000 rows waited for below.
    for (int k = 0; k < 100000; ++k) block += "1.2345678901234567,-2.5e-300,3.0,42\n";
    std::ofstream out(path, std::ios::binary);
    for (int k = 0; k < 40; ++k) out << block;
  }
  for (const int signal_number : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal_number));
    start({path}, wide());
    ASSERT_TRUE(session->wait_for_text("4000000 Rows", 60s)) << session->screen();
    edit_cell("8");
    quit();
    ASSERT_TRUE(session->wait_for_text("Save the changes")) << session->screen();
    session->send_key("y");
    // Signalled as soon as a temporary file shows, or after a moment when none ever does.
    const auto others = [&] {
      return std::distance(std::filesystem::directory_iterator(folder),
                           std::filesystem::directory_iterator()) > 1;
    };
    // The result is ignored. The signal is sent as soon as a second file appears, or once 300 ms
    // have passed.
    session->wait_until(others, 300ms);
    session->signal_program(signal_number);
    session->wait_for_exit();
    // After the program ends by the signal, large.csv must be the only entry left in the folder.
    EXPECT_FALSE(others()) << session->screen();
  }
}

}  // namespace
