/*
 * Backs the headless fixture. A queue of scripted key pairs feeds the emulated machine, and a
 * throwing stop handler turns a stop into a Stopped exception. The screen readers decode each cell
 * of the active page, whose low byte is the character and whose high byte is the attribute.
 */
#include "machine_test.hpp"

#include <cstdio>

#include "pc/cp437.hpp"

namespace testing_support {

pc::KeyPair ScriptedKeys::next_key() {
  // Running out throws OutOfKeys instead of waiting, so a program that asks for an unscripted key
  // fails the test rather than hanging it.
  if (keys_.empty()) throw OutOfKeys();
  // Keys leave in the order they were pushed, and delivered_ counts each one handed over.
  const pc::KeyPair key = keys_.front();
  keys_.pop_front();
  ++delivered_;
  return key;
}

void ScriptedKeys::type(std::string_view text) {
  for (const pc::KeyPair key : typed(text)) push(key);
}

// keys_ is declared before machine_, so it already exists when it is installed here as the key
// source.
MachineTest::MachineTest(std::uint8_t mode) : machine_(mode), scope_(machine_) {
  machine_.set_key_source(&keys_);
  machine_.set_stop_handler([](const std::string& message) { throw Stopped(message); });
}

MachineTest::~MachineTest() = default;

void MachineTest::press(std::initializer_list<Key> keys) {
  for (const Key& key : keys) keys_.push(key);
}

void MachineTest::expect_all_keys_read() {
  EXPECT_EQ(keys_.pending(), 0u) << "scripted keys were left unread";
}

std::string MachineTest::row_text(int row) const {
  return text_at(row, 0, pc::kColumns - 1);
}

std::string MachineTest::text_at(int row, int first, int last) const {
  std::string text;
  for (int column = first; column <= last; ++column)
    text += pc::cp437_to_utf8(char_at(row, column));
  return text;
}

std::string MachineTest::row_attributes(int row) const {
  std::string text;
  char hex[3];
  for (int column = 0; column < pc::kColumns; ++column) {
    // Each attribute becomes two uppercase hexadecimal digits, and the three-byte buffer holds
    // them plus the terminator. Across the row's columns that gives two characters a cell.
    std::snprintf(hex, sizeof hex, "%02X", attribute_at(row, column));
    text += hex;
  }
  return text;
}

std::uint8_t MachineTest::char_at(int row, int column) const {
  return static_cast<std::uint8_t>(machine_.cell(machine_.active_page(), row, column));
}

std::uint8_t MachineTest::attribute_at(int row, int column) const {
  return static_cast<std::uint8_t>(machine_.cell(machine_.active_page(), row, column) >> 8);
}

std::string MachineTest::screen_text() const {
  std::string text;
  for (int row = 0; row < pc::kRows; ++row) {
    if (row > 0) text += '\n';
    text += row_text(row);
  }
  return text;
}

std::pair<int, int> MachineTest::cursor() const {
  std::uint8_t row = 0;
  std::uint8_t column = 0;
  std::uint16_t shape = 0;
  machine_.get_cursor(machine_.active_page(), row, column, shape);
  return {row, column};
}

void MachineTest::fill_row(int row, std::string_view text, std::uint8_t attribute) {
  const std::uint16_t segment = machine_.page_segment(machine_.active_page());
  for (std::size_t i = 0; i < text.size() && i < static_cast<std::size_t>(pc::kColumns); ++i) {
    // Each row takes 160 bytes, 80 cells of two bytes, so row 2, character 5 lands at offset
    // 2*160+10 = 330. The word holds the attribute in its high byte and the character in its low
    // byte.
    const auto offset = static_cast<std::uint16_t>(row * 160 + static_cast<int>(i) * 2);
    machine_.set_word(
        segment, offset,
        static_cast<std::uint16_t>(attribute << 8 | static_cast<std::uint8_t>(text[i])));
  }
}

}  // namespace testing_support
