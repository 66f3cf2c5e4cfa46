// The command table: one entry per key, no key taken twice, letters in either case, the
// README's key table made from it; and the loop that hands keys to the view on top.
#include "fit_commands.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "keys_markdown_markers.hpp"
#include "machine_test.hpp"
#include "screen_view.hpp"

namespace {

TEST(FitCommands, EveryKeyRunsItsOwnEntryAndNoKeyIsTakenTwice) {
  // Each (character, scan) pair a command claims. A second insert of the same pair fails.
  std::set<std::pair<int, int>> taken;
  for (const fit::Command& command : fit::grid_commands()) {
    EXPECT_FALSE(command.help.empty()) << command.name;
    EXPECT_NE(command.handler, nullptr) << command.name;
    for (const fit::CommandKey& press : command.presses) {
      // Presses with neither a character nor a scan are empty slots and claim no key.
      if (press.character == 0 && press.scan == 0) continue;
      EXPECT_TRUE(taken.insert({press.character, press.scan}).second)
          << command.name << " takes a key another command has";
      // Typed characters come with whatever scan code the layout gives them.
      const pc::KeyPair key{press.character != 0 ? std::uint8_t{0x35} : press.scan,
                            press.character};
      // Lookup must return the table's own entry, not a copy.
      EXPECT_EQ(fit::command_for(key), &command) << command.name;
      // Adding 32 turns an ASCII upper-case letter into its lower-case form, which must find the
      // same command.
      if (press.character >= 'A' && press.character <= 'Z') {
        const pc::KeyPair lower{0x35, static_cast<std::uint8_t>(press.character + 32)};
        EXPECT_EQ(fit::command_for(lower), &command) << command.name << " in lower case";
      }
    }
  }
  // A key no command has, and a key without a character whose scan matches a letter's.
  EXPECT_EQ(fit::command_for(pc::keys::Insert), nullptr);
  EXPECT_EQ(fit::command_for(pc::keys::Resize), nullptr);
  EXPECT_EQ(fit::command_for(pc::KeyPair{0x22, 0}), nullptr);
  // Since the lookup gives nullptr, no command is bound to 'B' or 'b'.
  EXPECT_EQ(fit::command_for(pc::KeyPair{0x30, 'B'}), nullptr);
}

TEST(FitCommands, ReadmeKeyTableIsTheTablesRendering) {
  // Going up four folders from this file's folder (tests/viewer/fit) reaches the folder that holds
  // README.md.
  const auto readme =
      std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() /
      "README.md";
  std::ifstream file(readme, std::ios::binary);
  ASSERT_TRUE(file) << readme;
  std::stringstream text;
  text << file.rdbuf();
  std::string table;
  // keys_table_in returns false when the begin and end marker lines are missing. Otherwise it
  // gives the text between them.
  ASSERT_TRUE(fit::keys_table_in(text.str(), table))
      << "README.md has no lines " << fit::kKeysTableBegin << " and " << fit::kKeysTableEnd;
  EXPECT_EQ(table, fit::keys_markdown()) << "README.md's key table differs from the command table "
                                            "(viewer/fit/fit_commands.cpp); regenerate it with: "
                                            "cmake --build build --target fit_keys_markdown && "
                                            "build/viewer/fit_keys_markdown --update README.md";
}

// Views that note what they were asked, and open or close on keys.
struct Trace {
  std::vector<std::string> said;
};

// Each key adds "name key" to the trace. 'o' opens a view named name plus "+", 'c' closes, 'q'
// quits, and any other key stays.
class NotingView : public fit::ScreenView {
 public:
  NotingView(Trace& trace, std::string name) : trace_(trace), name_(std::move(name)) {}
  void draw() override { trace_.said.push_back(name_ + " draw"); }
  void uncovered() override { trace_.said.push_back(name_ + " uncovered"); }
  fit::ViewStep handle_key(pc::KeyPair key) override {
    trace_.said.push_back(name_ + " " + static_cast<char>(key.character));
    if (key.character == 'o')
      return fit::ViewStep::open(std::make_unique<NotingView>(trace_, name_ + "+"));
    if (key.character == 'c') return fit::ViewStep::close();
    if (key.character == 'q') return fit::ViewStep::quit();
    return fit::ViewStep::stay();
  }

 private:
  Trace& trace_;
  std::string name_;
};

class ViewLoop : public testing_support::MachineTest {};

TEST_F(ViewLoop, KeysGoToTheViewOnTopAndAClosedViewUncoversTheOneBelow) {
  Trace trace;
  NotingView grid(trace, "grid");
  // Keys go to the top view only. Closing a view sends "uncovered" to the view below it, not a
  // second draw. 'q' ends the loop while two views are still open.
  press({"aoobccdoq"});
  fit::run_views(grid);
  const std::vector<std::string> expected = {
      "grid draw",      "grid a",   "grid o",   "grid+ draw",      "grid+ o",
      "grid++ draw",    "grid++ b", "grid++ c", "grid+ uncovered", "grid+ c",
      "grid uncovered", "grid d",   "grid o",   "grid+ draw",      "grid+ q"};
  EXPECT_EQ(trace.said, expected);
  // 'q' is the last key, so the loop must have read every key before it ended.
  expect_all_keys_read();
}

TEST_F(ViewLoop, TheBottomViewClosingEndsTheLoop) {
  Trace trace;
  NotingView grid(trace, "grid");
  // Closing the only view ends the loop. No view is left below to uncover.
  press({"c"});
  fit::run_views(grid);
  EXPECT_EQ(trace.said, (std::vector<std::string>{"grid draw", "grid c"}));
}

}  // namespace
