// The Edit field of the real matview program on .npy files numpy wrote: texts that are no
// number of the element's type are refused on the screen, and numpy reads back exactly the
// values that were accepted and nothing else, and Ctrl+Z takes an Edit back.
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

bool numpy_available() {
  static const bool available =
      std::filesystem::exists(kPython) &&
      std::system((std::string(kPython) + " -c 'import numpy' 2>/dev/null").c_str()) == 0;
  return available;
}

class FitEditFile : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!numpy_available()) GTEST_SKIP() << "numpy for " << kPython << " is not installed";
    folder = std::filesystem::temp_directory_path() /
             ("matview-edit-e2e-" + std::to_string(getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  // Runs Python with numpy in the folder; its printed lines, then "status N".
  std::string python(const std::string& script) const {
    const std::string file = (folder / "script.py").string();
    std::ofstream(file) << "import numpy as np, math, os\nos.chdir('" << folder.string() << "')\n"
                        << script;
    FILE* pipe = popen((std::string(kPython) + " " + file + " 2>&1").c_str(), "r");
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    return output + "status " + std::to_string(pclose(pipe));
  }

  void open(const std::string& name) {
    session = std::make_unique<e2e::TmuxSession>(
        std::vector<std::string>{MATVIEW_PROGRAM, (folder / name).string()});
    ASSERT_TRUE(session->wait_for_text(name)) << session->screen();
  }
  bool prompt_open() const { return session->screen().find("<Esc-Cancel>") != std::string::npos; }
  // Opens the Edit field and types the text.
  void type_entry(const std::string& text) {
    session->send_key("e");
    ASSERT_TRUE(session->wait_for_text("Enter Cell Value")) << session->screen();
    session->type(text);
  }
  // Enter takes the text: the field closes.
  void accepted(const std::string& text) {
    type_entry(text);
    session->send_key("Enter");
    ASSERT_TRUE(session->wait_until([&] { return !prompt_open(); })) << session->screen();
  }
  // Enter shows the refusal with the field still open; Esc then closes it.
  void refused(const std::string& text, const std::string& refusal) {
    type_entry(text);
    session->send_key("Enter");
    ASSERT_TRUE(session->wait_for_text(refusal)) << session->screen();
    EXPECT_TRUE(prompt_open()) << session->screen();
    session->send_key("Escape");
    ASSERT_TRUE(session->wait_until([&] { return !prompt_open(); })) << session->screen();
  }
  void quit() {
    session->send_key("q");
    ASSERT_TRUE(session->wait_for_text("(Y/N)")) << session->screen();
    session->send_key("y");
    ASSERT_EQ(session->wait_for_exit(), 0) << session->screen();
  }

  std::filesystem::path folder;
  std::unique_ptr<e2e::TmuxSession> session;
};

TEST_F(FitEditFile, AnInt16FileTakesWholeNumbersOnly) {
  ASSERT_EQ(python("np.save('i2.npy', np.array([[1, 2, 3], [4, 5, 6]], dtype='<i2'))\n"),
            "status 0");
  open("i2.npy");
  refused("1,5", "Not a number: 1,5");
  refused("1.5", "Not a whole number: 1.5");
  refused("nan", "Not a number: nan");
  refused("40000", "Out of range -32768..32767: 40000");
  accepted("1e3");
  // A refused text corrected in the open field.
  session->send_key("Right");
  type_entry("0x10");
  session->send_key("Enter");
  ASSERT_TRUE(session->wait_for_text("Not a number: 0x10")) << session->screen();
  session->send_keys({"BSpace", "BSpace", "BSpace", "BSpace"});
  session->type("16");
  session->send_key("Enter");
  ASSERT_TRUE(session->wait_until([&] { return !prompt_open(); })) << session->screen();
  // Enter on the empty field stores nothing.
  session->send_key("Right");
  accepted("");
  quit();
  EXPECT_EQ(python("a = np.load('i2.npy')\nprint(a.dtype, a.tolist())\n"),
            "int16 [[1000, 16, 3], [4, 5, 6]]\nstatus 0");
}

TEST_F(FitEditFile, AFloat64FileTakesSpecialsAndExponentsAndRefusesTheRest) {
  ASSERT_EQ(python("np.save('f8.npy', np.array([[1, 2, 3], [4, 5, 6]], dtype='<f8'))\n"),
            "status 0");
  open("f8.npy");
  refused("1,5", "Not a number: 1,5");
  refused("0x10", "Not a number: 0x10");
  refused("1e400", "Out of range: 1e400");
  accepted("nan");
  session->send_key("Right");
  accepted("-2.5D-3");
  session->send_key("Right");
  accepted("");
  session->send_key("Down");
  accepted("-INF");
  quit();
  EXPECT_EQ(python("a = np.load('f8.npy')\nprint(a.dtype, math.isnan(a[0, 0]), "
                   "a[0, 1:].tolist(), a[1].tolist())\n"),
            "float64 True [-0.0025, 3.0] [4.0, 5.0, -inf]\nstatus 0");
}

// Ctrl+Z from the real terminal undoes the Edit: the file holds its old value again.
TEST_F(FitEditFile, CtrlZUndoesAnEditInTheFile) {
  ASSERT_EQ(python("np.save('f8.npy', np.array([[1.5, 2.5]]))\n"), "status 0");
  open("f8.npy");
  accepted("7");
  session->send_key("C-z");
  ASSERT_TRUE(session->wait_for_text("Undone: R 1 C 1 back to 1.5")) << session->screen();
  quit();
  EXPECT_EQ(python("print(np.load('f8.npy').tolist())\n"), "[[1.5, 2.5]]\nstatus 0");
}

}  // namespace
