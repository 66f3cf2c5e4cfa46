// Headless sessions of the view engine on screens of any size: a key script that can also
// resize the terminal and capture the screen (whatever the machine's text mode) whenever
// the viewer asks for a key.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine.hpp"
#include "machine_test.hpp"
#include "pc/cp437.hpp"
#include "pc/keys.hpp"
#include "pc/machine.hpp"

namespace engine_testing {

struct Shot {
  std::vector<std::string> text;   // rows as UTF-8 glyphs
  std::vector<std::string> codes;  // rows as character codes, one byte a cell
  std::vector<std::string> attributes;
  int columns = 0;
  // The character codes of a row from column first, count of them.
  std::string at(int row, int first, int count) const {
    return codes.at(static_cast<std::size_t>(row))
        .substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count));
  }
  // A row's interior: the codes between the frame's sides.
  std::string inside(int row) const { return at(row, 1, columns - 2); }
  // The k-th text (from 0) of a screen row's inside, texts separated by blanks: on a grid
  // row the row label is text 0 and the n-th visible cell text n, whatever the columns'
  // widths.
  std::string word(int row, int k) const {
    const std::string line = inside(row);
    std::size_t at_ = 0;
    for (int i = 0;; ++i) {
      at_ = line.find_first_not_of(' ', at_);
      if (at_ == std::string::npos) return "";
      const std::size_t end = std::min(line.find(' ', at_), line.size());
      if (i == k) return line.substr(at_, end - at_);
      at_ = end;
    }
  }
  std::string joined() const {
    std::string all;
    for (const std::string& row : text) all += row + "\n";
    return all;
  }
};

// A script entry: keys, a capture, or a resize of the terminal (delivered as the frontend
// does: the new size, then keys::Resize when the machine asks for resize keys).
struct Act {
  Act(pc::KeyPair key) : keys{key} {}  // NOLINT: implicit on purpose
  Act(const char* text) {              // NOLINT: implicit on purpose
    for (const char* c = text; *c != '\0'; ++c) keys.push_back(*pc::key_for_char(*c));
  }
  static Act snap() {
    Act a("");
    a.capture = true;
    return a;
  }
  static Act resize(int columns, int rows) {
    Act a("");
    a.resize_to = {rows, columns};
    return a;
  }
  std::vector<pc::KeyPair> keys;
  bool capture = false;
  std::pair<int, int> resize_to{0, 0};
};
inline const Act Snap = Act::snap();

inline Shot capture(const pc::Machine& m) {
  Shot s;
  s.columns = m.columns();
  for (int row = 0; row < m.rows(); ++row) {
    std::string text;
    std::string codes;
    std::string attributes;
    for (int column = 0; column < m.columns(); ++column) {
      const std::uint16_t cell = m.cell(m.active_page(), row, column);
      text += pc::cp437_to_utf8(static_cast<std::uint8_t>(cell & 0xFF));
      codes += static_cast<char>(cell & 0xFF);
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02X", cell >> 8);
      attributes += hex;
    }
    s.text.push_back(text);
    s.codes.push_back(codes);
    s.attributes.push_back(attributes);
  }
  return s;
}

class ActingKeys : public pc::KeySource {
 public:
  explicit ActingKeys(pc::Machine& machine) : machine_(machine) {}
  void script(std::initializer_list<Act> acts) {
    for (const Act& a : acts) entries_.push_back(a);
  }
  pc::KeyPair next_key() override {
    for (;;) {
      if (entries_.empty()) throw testing_support::OutOfKeys();
      Act& a = entries_.front();
      if (a.capture) {
        shots.push_back(capture(machine_));
        entries_.pop_front();
        continue;
      }
      if (a.resize_to.first != 0) {
        machine_.set_terminal_size(a.resize_to.first, a.resize_to.second);
        const bool told = machine_.resize_keys();
        entries_.pop_front();
        if (told) return pc::keys::Resize;
        continue;
      }
      if (a.keys.empty()) {
        entries_.pop_front();
        continue;
      }
      const pc::KeyPair key = a.keys.front();
      a.keys.erase(a.keys.begin());
      if (a.keys.empty()) entries_.pop_front();
      return key;
    }
  }
  std::vector<Shot> shots;
  std::size_t pending() const { return entries_.size(); }

 private:
  pc::Machine& machine_;
  std::deque<Act> entries_;
};

class EngineTest : public testing_support::MachineTest {
 protected:
  EngineTest() : keys(machine()) { machine().set_key_source(&keys); }
  void script(std::initializer_list<Act> acts) { keys.script(acts); }
  void terminal(int columns, int rows) { machine().set_terminal_size(rows, columns); }
  void run(const engine::Matrix& m, engine::Layout layout = engine::Layout::Fit) {
    engine::view(m, {layout});
  }
  const Shot& shot(std::size_t i) const { return keys.shots.at(i); }
  ActingKeys keys;
};

// A matrix over memory.
inline engine::Matrix memory_matrix(engine::Kind kind, std::int64_t rows, std::int64_t cols,
                                    void* base, std::int64_t row_stride, std::int64_t col_stride) {
  engine::Matrix m;
  m.kind = kind;
  m.rows = rows;
  m.cols = cols;
  m.access = engine::MemoryAccess{static_cast<std::byte*>(base), row_stride, col_stride};
  m.title = "TEST";
  return m;
}

}  // namespace engine_testing
