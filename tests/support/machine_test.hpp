// Headless test fixture: each test gets a fresh emulated PC, a scripted keyboard that fails
// the test when it runs out of keys, and a stop handler that throws, so an orderly stop is
// an observable event. Helpers read the screen as text and attributes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "key_script.hpp"
#include "pc/machine.hpp"

namespace testing_support {

// Thrown by the fixture's stop handler: the message the program showed before stopping.
struct Stopped : std::runtime_error {
  explicit Stopped(const std::string& message) : std::runtime_error(message) {}
};

// Thrown when the program waits for a key that the test did not script.
struct OutOfKeys : std::runtime_error {
  OutOfKeys() : std::runtime_error("the program asked for a key after the scripted keys ran out") {}
};

class ScriptedKeys : public pc::KeySource {
 public:
  pc::KeyPair next_key() override;
  // Scripted keys are all typed ahead: one waits while any is left.
  bool key_ready() override { return !keys_.empty(); }
  bool can_poll() const override { return true; }
  void push(pc::KeyPair key) { keys_.push_back(key); }
  void push(const Key& key) { keys_.insert(keys_.end(), key.pairs.begin(), key.pairs.end()); }
  // Each printable character as its US-layout key pair.
  void type(std::string_view text);
  std::size_t pending() const { return keys_.size(); }
  int delivered() const { return delivered_; }

 private:
  std::deque<pc::KeyPair> keys_;
  int delivered_ = 0;
};

class MachineTest : public ::testing::Test {
 protected:
  explicit MachineTest(std::uint8_t mode = 3);
  ~MachineTest() override;

  pc::Machine& machine() { return machine_; }

  // Scripts keys, in order: press({"12", pc::keys::Backspace, "3", pc::keys::Enter}).
  void press(std::initializer_list<Key> keys);
  // Fails the test when scripted keys were left unread.
  void expect_all_keys_read();

  // Screen row of the active page: its 80 characters as UTF-8 glyphs (code page 437), or
  // its attributes as 80 pairs of hexadecimal digits.
  std::string row_text(int row) const;
  std::string row_attributes(int row) const;
  // Columns [first, last] of a row as text.
  std::string text_at(int row, int first, int last) const;
  std::uint8_t char_at(int row, int column) const;
  std::uint8_t attribute_at(int row, int column) const;
  // The whole active page as 25 lines of text joined with newlines.
  std::string screen_text() const;
  // Cursor of the active page as (row, column).
  std::pair<int, int> cursor() const;
  std::uint16_t cursor_shape() const { return machine_.cursor_shape(); }

  // Puts text with an attribute straight into the active page, for test set-up.
  void fill_row(int row, std::string_view text, std::uint8_t attribute = 0x07);

  ScriptedKeys keys_;

 private:
  pc::Machine machine_;
  pc::ScopedMachine scope_;
};

// The same fixture on a monochrome machine (video mode 7).
class MonoMachineTest : public MachineTest {
 protected:
  MonoMachineTest() : MachineTest(7) {}
};

}  // namespace testing_support
