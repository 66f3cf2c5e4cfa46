// A storm of random keys on the viewer, for every element kind and for shapes from 1 x 1 to
// 32767 x 3: navigation, GoTo with random targets, Edit with typed values (some cancelled,
// some corrected with Backspace), stray letters, Esc and Quit answered No. After each
// session exactly the elements that took an accepted Edit have changed, each to the last
// value typed at it (the highlighted cell is read off the screen as the Edit is accepted); the
// guard elements around the array and the other kinds' arrays are untouched; the caller's
// screen is back and no DOS block is left.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "dc.hpp"
#include "machine_test.hpp"
#include "pc/keys.hpp"

namespace {

constexpr int kGuard = 8;
constexpr int kKeysPerSession = 8000;

// An array of the viewed kind between guard elements, or the canary array of another kind.
template <typename T>
struct Guarded {
  Guarded(std::size_t count, T canary) : elements(count + 2 * kGuard, canary) {}
  T* data() { return elements.data() + kGuard; }
  std::vector<T> elements;
};

// The grid's highlighted cell as (row, column), 1-based, read off the screen: the row number
// at the start of the highlighted line, the column number in the heading above the cell.
// The status text cannot serve here, as it keeps its old content from row 32000 on.
std::pair<long, long> highlighted_cell(const pc::Machine& machine) {
  constexpr int kHeading = 4, kFirstLine = 5, kLastLine = 19, kFirstCell = 8, kLastCell = 78;
  const auto character = [&](int row, int column) {
    return static_cast<char>(machine.cell(0, row, column) & 0xFF);
  };
  const auto number = [&](int row, int first, int last) {
    std::string digits;
    for (int column = first; column <= last; ++column) {
      if (character(row, column) != ' ') digits += character(row, column);
    }
    return digits.empty() ? -1L : std::stol(digits);
  };
  for (int row = kFirstLine; row <= kLastLine; ++row) {
    for (int column = kFirstCell; column <= kLastCell; ++column) {
      if ((machine.cell(0, row, column) >> 8) != 0x70) continue;
      int last = column;
      while (last < kLastCell && (machine.cell(0, row, last + 1) >> 8) == 0x70) ++last;
      return {number(row, 1, 7), number(kHeading, column, last)};
    }
  }
  return {-1, -1};
}

// Whether the Edit dialog's prompt is open: " Enter Cell Value: " on screen row 20.
bool edit_prompt_open(const pc::Machine& machine) {
  static const std::string kPrompt = " Enter Cell Value: ";
  for (std::size_t i = 0; i < kPrompt.size(); ++i) {
    if ((machine.cell(0, 20, static_cast<int>(i) + 1) & 0xFF) != kPrompt[i]) return false;
  }
  return true;
}

// The storm's keys, with a look at the screen as each Enter meant to end an Edit is read:
// when the Edit dialog is open, the value typed goes to the highlighted element. (A step's
// E can meet the viewer elsewhere, say in the message of a GoTo out of range.)
class WatchedKeys : public testing_support::ScriptedKeys {
 public:
  pc::KeyPair next_key() override {
    if (const auto edit = edits_.find(delivered());
        edit != edits_.end() && edit_prompt_open(*machine_)) {
      const auto [row, column] = highlighted_cell(*machine_);
      stored_[{row, column}] = edit->second;
    }
    return ScriptedKeys::next_key();
  }
  // The key about to be pushed is an Enter meant to store `value` in the Edit dialog.
  void expect_edit(double value) { edits_[delivered() + static_cast<int>(pending())] = value; }
  void watch(const pc::Machine& machine) { machine_ = &machine; }
  // The value each edited element should hold, by (row, column).
  const std::map<std::pair<long, long>, double>& stored() const { return stored_; }

 private:
  const pc::Machine* machine_ = nullptr;
  std::map<int, double> edits_;
  std::map<std::pair<long, long>, double> stored_;
};

class KeyStormTest : public testing_support::MachineTest {
 protected:
  void key(pc::KeyPair pair) {
    session_keys.push(pair);
    ++pushed;
  }
  void text(const std::string& characters) {
    session_keys.type(characters);
    pushed += static_cast<int>(characters.size());
  }

  // A value as typed into the Edit field, and the value it gives: integers for the integer
  // kinds (whose fields take digits only), signed quarters (exact in both float kinds) for
  // the real ones.
  std::string edit_text(bool real, double& value) {
    const int whole =
        real ? static_cast<int>(random() % 1999) - 999 : static_cast<int>(random() % 1000);
    const int quarters = real ? static_cast<int>(random() % 4) : 0;
    value = whole + (whole < 0 ? -quarters : quarters) * 0.25;
    std::string typed = std::to_string(whole);
    if (whole == 0 && quarters != 0 && value < 0) typed = "-0";
    if (quarters != 0) typed += quarters == 1 ? ".25" : quarters == 2 ? ".5" : ".75";
    return typed;
  }

  // One random step of the storm.
  void step(bool real, int nrows, int ncols) {
    static const pc::KeyPair kNavigation[] = {
        pc::keys::Up,   pc::keys::Down,     pc::keys::Left,           pc::keys::Right,
        pc::keys::PgUp, pc::keys::PgDn,     pc::keys::Home,           pc::keys::End,
        pc::keys::Esc,  pc::keys::CtrlLeft, pc::keys::CtrlRight,      pc::keys::Backspace,
        pc::keys::Tab,  pc::keys::Enter,    pc::keys::function_key(1)};
    const auto choice = random() % 100;
    if (choice < 80) {
      key(kNavigation[random() % std::size(kNavigation)]);
    } else if (choice < 88) {
      // GoTo: targets in and out of range, empty fields, or cancelled.
      text(random() % 2 ? "G" : "g");
      const auto target = [&](int count) {
        const auto kind = random() % 8;
        if (kind == 0) return std::string();
        if (kind == 1) return std::to_string(count + 1 + static_cast<int>(random() % 5));
        return std::to_string(1 + static_cast<int>(random() % static_cast<unsigned>(count)));
      };
      text(target(nrows));
      key(random() % 10 == 0 ? pc::keys::Esc : pc::keys::Enter);
      text(target(ncols));
      key(random() % 10 == 0 ? pc::keys::Esc : pc::keys::Enter);
    } else if (choice < 96) {
      double value = 0;
      std::string typed_text = edit_text(real, value);
      const bool accepted = random() % 5 != 0;
      text(random() % 2 ? "E" : "e");
      // A slip corrected with Backspace, somewhere in the text.
      if (random() % 3 == 0) {
        const auto at = random() % (typed_text.size() + 1);
        text(typed_text.substr(0, at));
        text("7");
        key(pc::keys::Backspace);
        text(typed_text.substr(at));
      } else {
        text(typed_text);
      }
      if (accepted) session_keys.expect_edit(value);
      key(accepted ? pc::keys::Enter : pc::keys::Esc);
    } else if (choice < 99) {
      // Stray letters and digits (no Y, E or G among them, nor the Find keys).
      static const std::string kStray = "bcdfhijkloprtuvwxz0123456789-.";
      text(std::string(1, kStray[random() % kStray.size()]));
    } else {
      text("Q");
      text("N");
    }
  }

  // Ends any dialog, then quits. Repeated, in case a step left the viewer in a prompt.
  void quit() {
    for (int i = 0; i < 2; ++i) {
      key(pc::keys::Esc);
      key(pc::keys::Esc);
      key(pc::keys::Esc);
      text("Q");
      text("Y");
    }
  }

  template <typename T>
  void storm(std::int16_t nrows, std::int16_t ncols);

  std::mt19937 random{20261212};
  int pushed = 0;
  // Each session's own script: keys a session leaves unread go with it.
  WatchedKeys session_keys;
};

// The busy screen a host leaves, every cell different.
void fill_caller_screen(pc::Machine& machine) {
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      machine.set_word(
          machine.page_segment(0), pc::cell_offset(row, column),
          static_cast<std::uint16_t>(((row * 80 + column) % 251 + 1) | (0x10 + row % 7) << 8));
    }
  }
}

std::vector<std::uint16_t> page_cells(const pc::Machine& machine) {
  std::vector<std::uint16_t> cells;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) cells.push_back(machine.cell(0, row, column));
  }
  return cells;
}

template <typename T>
void KeyStormTest::storm(std::int16_t nrows, std::int16_t ncols) {
  SCOPED_TRACE(testing::Message() << "kind size " << sizeof(T) << ", " << nrows << " x " << ncols);
  const auto count = static_cast<std::size_t>(nrows) * static_cast<std::size_t>(ncols);
  const bool real = std::is_floating_point_v<T>;
  // The viewed array holds its own index pattern; everything else holds canaries.
  Guarded<float> r4(std::is_same_v<T, float> ? count : 4, -77.0f);
  Guarded<double> r8(std::is_same_v<T, double> ? count : 4, -88.0);
  Guarded<std::int16_t> i2(std::is_same_v<T, std::int16_t> ? count : 4, -22);
  Guarded<std::int32_t> i4(std::is_same_v<T, std::int32_t> ? count : 4, -44);
  Guarded<T>* viewed = nullptr;
  if constexpr (std::is_same_v<T, float>) viewed = &r4;
  if constexpr (std::is_same_v<T, double>) viewed = &r8;
  if constexpr (std::is_same_v<T, std::int16_t>) viewed = &i2;
  if constexpr (std::is_same_v<T, std::int32_t>) viewed = &i4;
  for (std::size_t i = 0; i < count; ++i) {
    viewed->data()[i] = static_cast<T>(1000 + static_cast<int>(i % 20000));
  }
  const std::vector<float> r4_before = r4.elements;
  const std::vector<double> r8_before = r8.elements;
  const std::vector<std::int16_t> i2_before = i2.elements;
  const std::vector<std::int32_t> i4_before = i4.elements;

  session_keys = WatchedKeys();
  session_keys.watch(machine());
  machine().set_key_source(&session_keys);
  fill_caller_screen(machine());
  const std::vector<std::uint16_t> screen_before = page_cells(machine());
  for (int k = 0; k < kKeysPerSession;) {
    const int before = pushed;
    step(real, nrows, ncols);
    k += pushed - before;
  }
  quit();
  const std::int16_t kind = real ? (sizeof(T) == 4 ? 1 : 2) : (sizeof(T) == 2 ? 3 : 4);
  dcview(r4.data(), r8.data(), i2.data(), i4.data(), nrows, ncols, kind, "STORM TITLE ");

  // The viewed array: its guards as they were, each edited element the last value typed at
  // it, every other element as it was.
  const std::vector<T>* before = nullptr;
  if constexpr (std::is_same_v<T, float>) before = &r4_before;
  if constexpr (std::is_same_v<T, double>) before = &r8_before;
  if constexpr (std::is_same_v<T, std::int16_t>) before = &i2_before;
  if constexpr (std::is_same_v<T, std::int32_t>) before = &i4_before;
  std::vector<T> expected = *before;
  for (const auto& [cell, value] : session_keys.stored()) {
    const auto [row, column] = cell;
    ASSERT_TRUE(row >= 1 && row <= nrows && column >= 1 && column <= ncols)
        << "an Edit started with no highlighted cell on screen";
    const auto index = static_cast<std::size_t>(row - 1) +
                       static_cast<std::size_t>(column - 1) * static_cast<std::size_t>(nrows);
    expected[kGuard + index] = static_cast<T>(value);
  }
  for (std::size_t i = 0; i < viewed->elements.size(); ++i) {
    const bool guard = i < kGuard || i >= kGuard + count;
    EXPECT_EQ(viewed->elements[i], expected[i])
        << (guard ? "guard element " : "element ") << (guard ? i : i - kGuard);
  }
  if (count >= 4) {
    EXPECT_FALSE(session_keys.stored().empty()) << "no Edit reached the array";
  }
  if constexpr (!std::is_same_v<T, float>) {
    EXPECT_EQ(r4.elements, r4_before);
  }
  if constexpr (!std::is_same_v<T, double>) {
    EXPECT_EQ(r8.elements, r8_before);
  }
  if constexpr (!std::is_same_v<T, std::int16_t>) {
    EXPECT_EQ(i2.elements, i2_before);
  }
  if constexpr (!std::is_same_v<T, std::int32_t>) {
    EXPECT_EQ(i4.elements, i4_before);
  }
  EXPECT_EQ(page_cells(machine()), screen_before) << "the caller's screen";
  EXPECT_EQ(machine().dos().allocated_blocks(), 0);
}

TEST_F(KeyStormTest, EveryKindAndShapeKeepsTheArrayTheScreenAndMemory) {
  const std::pair<std::int16_t, std::int16_t> shapes[] = {{1, 1},   {1, 11},  {15, 1},  {15, 4},
                                                          {16, 10}, {87, 43}, {200, 3}, {32767, 3}};
  for (const auto& [nrows, ncols] : shapes) {
    storm<float>(nrows, ncols);
    storm<double>(nrows, ncols);
    storm<std::int16_t>(nrows, ncols);
    storm<std::int32_t>(nrows, ncols);
  }
}

}  // namespace
