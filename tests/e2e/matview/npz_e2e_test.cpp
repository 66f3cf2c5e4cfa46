// matview on .npz archives numpy wrote, in a real terminal: the chooser lists the arrays,
// an Edit of a stored array lands in the archive with its CRC-32 (numpy and zipfile read it
// back), and a compressed array is read-only and says so.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tmux_driver.hpp"

namespace {

constexpr const char* kPython = "/usr/bin/python3";

class NpzEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skips when the interpreter is absent or `import numpy` exits non-zero, since every script
    // below needs numpy.
    if (!std::filesystem::exists(kPython) ||
        std::system((std::string(kPython) + " -c 'import numpy' 2>/dev/null").c_str()) != 0)
      GTEST_SKIP() << "numpy for " << kPython << " is not installed";
    // The pid and the test's name keep parallel runs and the two tests apart; the remove_all
    // clears whatever an earlier run with the same name left.
    folder = std::filesystem::temp_directory_path() /
             ("matview-npz-e2e-" + std::to_string(getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  // Runs Python with numpy in the folder; its printed lines, then "status N".
  std::string python(const std::string& script) const {
    const std::string file = (folder / "script.py").string();
    // The prelude changes into the folder, so scripts name archives bare ('two.npz'); the
    // temporary stream is flushed and closed at the end of this statement, before popen runs the
    // file.
    std::ofstream(file) << "import numpy as np, os, zipfile\nos.chdir('" << folder.string()
                        << "')\n"
                        << script;
    // 2>&1 folds a Python traceback into the output, so a failing script shows up in the compared
    // string.
    FILE* pipe = popen((std::string(kPython) + " " + file + " 2>&1").c_str(), "r");
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    // pclose gives the wait status: a clean exit with nothing printed yields exactly "status 0",
    // while exit(1) would give "status 256".
    return output + "status " + std::to_string(pclose(pipe));
  }

  std::filesystem::path folder;
};

TEST_F(NpzEndToEnd, ChooseAnArrayEditItAndNumpyReadsItBack) {
  // b holds [[0, 1], [2, 3]] as little-endian 4-byte ints; a is float64, shown as f8.
  ASSERT_EQ(python("np.savez('two.npz', a=np.zeros((3, 4)), b=np.arange(4, dtype='<i4')"
                   ".reshape(2, 2))\n"),
            "status 0");
  e2e::TmuxSession session({MATVIEW_PROGRAM, (folder / "two.npz").string()});
  ASSERT_TRUE(session.wait_for_text("Enter: view   Esc: quit")) << session.screen();
  const std::string chooser = session.screen();
  EXPECT_NE(chooser.find("a  3 x 4  f8"), std::string::npos) << chooser;
  EXPECT_NE(chooser.find("b  2 x 2  i4"), std::string::npos) << chooser;
  // Down moves the chooser from a to b.
  session.send_keys({"Down", "Enter"});
  ASSERT_TRUE(session.wait_for_text("two.npz:b")) << session.screen();
  session.send_key("e");
  ASSERT_TRUE(session.wait_for_text("Enter Cell Value")) << session.screen();
  session.type("-77");
  session.send_key("Enter");
  // The edit counts as committed once the prompt's "<Esc-Cancel>" is gone from the screen.
  ASSERT_TRUE(session.wait_until([&] {
    return session.screen().find("<Esc-Cancel>") == std::string::npos;
  })) << session.screen();
  session.send_key("q");
  // Quitting after an edit asks whether to save; "y" writes it into the archive.
  ASSERT_TRUE(session.wait_for_text("(Y/N)")) << session.screen();
  session.send_key("y");
  // Back in the chooser; Esc ends.
  ASSERT_TRUE(session.wait_for_text("Enter: view")) << session.screen();
  session.send_key("Escape");
  ASSERT_EQ(session.wait_for_exit(), 0) << session.screen();
  // testzip returns None only when every member's CRC-32 matches, and only b[0][0] changes to -77.
  EXPECT_EQ(
      python("print(zipfile.ZipFile('two.npz').testzip(), np.load('two.npz')['b'].tolist())\n"),
      "None [[-77, 1], [2, 3]]\nstatus 0");
}

TEST_F(NpzEndToEnd, ACompressedArrayIsReadOnly) {
  ASSERT_EQ(python("np.savez_compressed('packed.npz', a=np.ones((3, 4)))\n"), "status 0");
  e2e::TmuxSession session({MATVIEW_PROGRAM, (folder / "packed.npz").string()});
  // No chooser keys are sent, so the lone array's view is expected straight away, flagged
  // read-only.
  ASSERT_TRUE(session.wait_for_text("compressed: read-only")) << session.screen();
  EXPECT_NE(session.screen().find("packed.npz:a"), std::string::npos) << session.screen();
  session.send_key("q");
  ASSERT_TRUE(session.wait_for_text("(Y/N)")) << session.screen();
  session.send_key("y");
  ASSERT_EQ(session.wait_for_exit(), 0) << session.screen();
}

}  // namespace
