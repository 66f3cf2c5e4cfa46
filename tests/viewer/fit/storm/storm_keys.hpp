// The storm's keyboard: random steps (every navigation key, GoTo to good and bad targets,
// Edit with valid, invalid and cancelled text, Esc and other stray keys, a resize of the
// terminal, the help window, Quit answered No), and before each step a look at the screen
// through the oracle. A valid Edit's number must be what the element then holds, a good
// GoTo's target the highlighted element. The first fault ends the session.
#pragma once

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "element.hpp"
#include "engine.hpp"
#include "matrix_truth.hpp"
#include "pc/keys.hpp"
#include "pc/machine.hpp"
#include "screen_oracle.hpp"

namespace fit_storm {

struct Terminal {
  int columns;
  int rows;
};

// The sizes a resize goes to: the usual ones, the smallest layout, one below it and one
// beyond what display memory holds.
inline constexpr Terminal kResizes[] = {{80, 25}, {160, 50}, {100, 30}, {40, 12},   {240, 64},
                                        {32, 11}, {20, 8},   {132, 43}, {300, 100}, {57, 19}};

struct Figures {
  std::int64_t keys = 0;
  std::int64_t screens = 0;  // screens compared with the data
  std::int64_t cells = 0;    // cells compared
  std::int64_t edits = 0;    // valid Edits whose stored value was checked
  std::int64_t gotos = 0;    // GoTos whose target was checked
  std::int64_t undos = 0;    // undos whose cell and value were checked
  Figures& operator+=(const Figures& o) {
    keys += o.keys;
    screens += o.screens;
    cells += o.cells;
    edits += o.edits;
    undos += o.undos;
    gotos += o.gotos;
    return *this;
  }
};

// Thrown from the keyboard to end a session at its first fault.
struct StormStop {};

class StormKeys : public pc::KeySource {
 public:
  StormKeys(pc::Machine& machine, const engine::Matrix& matrix, std::uint32_t seed, int keys)
      : machine_(machine),
        matrix_(matrix),
        truth_(matrix),
        oracle_(machine, matrix, truth_),
        random_(seed),
        budget_(keys) {}

  pc::KeyPair next_key() override {
    if (queue_.empty()) {
      if (quitting_) fail("the viewer asked for a key after Quit was confirmed");
      check();
      if (figures.keys >= budget_) {
        for (const pc::KeyPair key : {pc::keys::Esc, pc::keys::Esc}) push(key);
        type("QY");
        quitting_ = true;
      } else {
        plan();
      }
    }
    const Entry entry = queue_.front();
    queue_.pop_front();
    if (entry.resize.columns != 0)
      machine_.set_terminal_size(entry.resize.rows, entry.resize.columns);
    ++figures.keys;
    return entry.key;
  }

  bool quit() const { return quitting_ && queue_.empty(); }
  // Compare mode: the screen is checked against the other matrix too.
  void compare_with(const engine::Matrix& other, fit::Tolerance tolerance) {
    oracle_.compare_with(other, tolerance);
  }
  // Resizes go to terminals at least this wide.
  int narrowest = 0;
  std::string failure;
  Figures figures;

 private:
  struct Entry {
    pc::KeyPair key;
    Terminal resize{0, 0};
  };

  [[noreturn]] void fail(const std::string& what) {
    failure = what + "\nafter " + std::to_string(figures.keys) +
              " keys; the last step: " + last_step_ + "\n" + oracle_.dump();
    throw StormStop{};
  }

  void check() {
    Seen seen;
    const std::string wrong = oracle_.check(seen);
    if (!wrong.empty()) fail(wrong);
    ++figures.screens;
    figures.cells += seen.cells;
    if (goto_row_ != 0) {
      if (seen.row != goto_row_ || seen.col != goto_col_) fail("GoTo went elsewhere");
      ++figures.gotos;
    }
    if (edit_row_ != 0) {
      const std::optional<engine::Element> stored = truth_.element(edit_row_, edit_col_);
      if (stored) {
        if (!same_element(*stored, edit_value_)) {
          fail(edit_refused_ ? "a refused Edit changed the element"
                             : "the Edit stored another value than the number typed");
        }
        ++figures.edits;
      }
    }
    if (undo_) {
      if (seen.row != undo_->row || seen.col != undo_->col)
        fail("the undo did not highlight the cell it undid");
      const std::optional<engine::Element> now = truth_.element(undo_->row, undo_->col);
      if (undo_->before && now && !same_element(*now, *undo_->before))
        fail("the undo did not give the cell its value before the Edit back");
      ++figures.undos;
    }
    undo_.reset();
    goto_row_ = goto_col_ = edit_row_ = edit_col_ = 0;
    at_ = seen;
  }

  void push(pc::KeyPair key, Terminal resize = {0, 0}) { queue_.push_back({key, resize}); }
  // What Undo gives back to the highlighted cell: its value as the viewer read it, none when
  // the viewer could not read the visible block (its undo then says so and changes nothing).
  std::optional<engine::Element> before_edit() {
    if (!at_.readable) return std::nullopt;
    return truth_.element(at_.row, at_.col);
  }
  void type(const std::string& text) {
    for (const char c : text) push(*pc::key_for_char(c));
  }
  int below(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
  Terminal some_size() {
    for (;;) {
      const Terminal size = kResizes[below(static_cast<int>(std::size(kResizes)))];
      if (size.columns >= narrowest) return size;
    }
  }

  // A GoTo field's text: a label in range (index set), or one out of range, empty, a stray.
  std::string target(std::int64_t first, std::int64_t count, std::int64_t& index) {
    index = 0;
    switch (below(10)) {
      case 0:
        return std::to_string(first + count + below(5));
      case 1:
        return "99999999999999999999";
      case 2:
        return below(2) ? "" : "-7";
      default:
        index = 1 + static_cast<std::int64_t>(random_() % static_cast<std::uint64_t>(count));
        return std::to_string(first + index - 1);
    }
  }

  // The element of the matrix's kind holding a classic number's value.
  engine::Element classic_element(double value) const {
    engine::Element e{.kind = matrix_.kind};
    if (matrix_.kind == engine::Kind::R4) {
      e.real = static_cast<float>(value);
    } else if (matrix_.kind == engine::Kind::R8) {
      e.real = value;
    } else {
      e.integer = static_cast<std::int64_t>(value);
    }
    return e;
  }

  std::uint64_t bits(int count) {
    const std::uint64_t all = (std::uint64_t{random_()} << 32) | random_();
    return count >= 64 ? all : all & ((std::uint64_t{1} << count) - 1);
  }

  // A float of the kind (F2, R4 or R8) from random bits, finite, and its shortest text.
  std::string float_text(engine::Kind kind, double& value) {
    char text[64];
    for (;;) {
      if (kind == engine::Kind::F2) {
        value = engine::half_to_double(static_cast<std::uint16_t>(bits(16)));
      } else if (kind == engine::Kind::R4) {
        value = std::bit_cast<float>(static_cast<std::uint32_t>(bits(32)));
      } else {
        value = std::bit_cast<double>(bits(64));
      }
      if (std::isfinite(value)) break;
    }
    const auto end = kind == engine::Kind::R4
                         ? std::to_chars(text, text + sizeof text, static_cast<float>(value)).ptr
                         : std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
  }

  // An Edit text for the kinds beyond the classic four and the element it stores; refused
  // when it is none of the kind (then the element keeps its value).
  std::string kind_text(engine::Element& expect, bool& refused) {
    const engine::Kind kind = matrix_.kind;
    const int width = static_cast<int>(8 * engine::element_size(kind));
    expect = engine::Element{.kind = kind};
    refused = below(5) == 0;
    switch (engine::family_of(kind)) {
      case engine::Family::Signed: {
        const std::int64_t high = static_cast<std::int64_t>((std::uint64_t{1} << (width - 1)) - 1);
        const std::int64_t low = -high - 1;
        if (refused) return below(2) ? std::to_string(high) + "0" : std::to_string(low) + "1";
        const int pick = below(4);
        expect.integer =
            pick == 0   ? high
            : pick == 1 ? low
                        : static_cast<std::int64_t>(bits(width) << (64 - width)) >> (64 - width);
        return std::to_string(expect.integer);
      }
      case engine::Family::Unsigned: {
        const std::uint64_t high = width == 64 ? UINT64_MAX : (std::uint64_t{1} << width) - 1;
        if (refused) return below(2) ? "-1" : std::to_string(high) + "5";
        expect.unsigned_ = below(3) == 0 ? high : bits(width);
        return std::to_string(expect.unsigned_);
      }
      case engine::Family::Bool: {
        static const char* const kWords[] = {"1", "0", "true", "False", "T", "f"};
        if (refused) return below(2) ? "2" : "yes";
        const int pick = below(6);
        expect.integer = pick % 2 == 0 ? 1 : 0;
        return kWords[pick];
      }
      case engine::Family::Float:
        if (refused) return kind == engine::Kind::F2 ? "65520" : "1e999";
        return float_text(kind, expect.real);
      case engine::Family::Complex: {
        const engine::Kind part = kind == engine::Kind::C8 ? engine::Kind::R4 : engine::Kind::R8;
        if (refused) return below(2) ? "3-4k" : "(1,2";
        const std::string re = float_text(part, expect.real);
        std::string im = float_text(part, expect.imag);
        switch (below(3)) {
          case 0:
            return "(" + re + "," + im + ")";
          case 1:
            return re + (im[0] == '-' ? "" : "+") + im + "i";
          default:
            return re + (im[0] == '-' ? "" : "+") + im + "j";
        }
      }
    }
    return "";
  }

  // A valid number for the kind and its value: integers, binary fractions the kind holds
  // exactly (so any sound reading stores them as they are), and for R8 decimal fractions,
  // whose value is the double nearest the text.
  std::string number(double& value) {
    if (matrix_.kind == engine::Kind::I2 || matrix_.kind == engine::Kind::I4) {
      const std::int64_t n = matrix_.kind == engine::Kind::I2
                                 ? below(65536) - 32768
                                 : static_cast<std::int64_t>(random_()) - 2147483648LL;
      value = static_cast<double>(n);
      return std::to_string(n);
    }
    if (matrix_.kind == engine::Kind::R8 && below(4) == 0) {
      // A decimal fraction: the value nearest the text, as strtod reads it.
      const std::string text = std::to_string(below(19999) - 9999) + "." +
                               std::to_string(below(1000)) + "E" + std::to_string(below(41) - 20);
      value = std::strtod(text.c_str(), nullptr);
      return text;
    }
    static const char* const kEighths[] = {"", ".125", ".25", ".375", ".5", ".625", ".75", ".875"};
    const int whole = below(199999) - 99999;
    const int eighths = below(8);
    std::string digits = std::to_string(std::abs(whole)) + kEighths[eighths];
    value = std::abs(whole) + eighths / 8.0;
    if (whole < 0) value = -value;
    // Sometimes the same number with an exponent: the point moved left.
    const auto point = digits.find('.') == std::string::npos ? digits.size() : digits.find('.');
    if (point > 1 && below(3) == 0) {
      const int shift = 1 + below(static_cast<int>(point) - 1);
      std::string mantissa = digits;
      if (mantissa.find('.') != std::string::npos) mantissa.erase(point, 1);
      mantissa.insert(point - static_cast<std::size_t>(shift), ".");
      digits = mantissa + "E" + std::to_string(shift);
    }
    return (whole < 0 ? "-" : "") + digits;
  }

  void plan() {
    static const pc::KeyPair kMoves[] = {
        pc::keys::Up,   pc::keys::Down,  pc::keys::Left, pc::keys::Right,    pc::keys::PgUp,
        pc::keys::PgDn, pc::keys::Home,  pc::keys::End,  pc::keys::CtrlLeft, pc::keys::CtrlRight,
        pc::keys::Down, pc::keys::Right, pc::keys::PgDn, pc::keys::CtrlRight};
    static const pc::KeyPair kStray[] = {pc::keys::Esc,
                                         pc::keys::Enter,
                                         pc::keys::Tab,
                                         pc::keys::Backspace,
                                         pc::keys::Insert,
                                         pc::keys::Delete,
                                         pc::keys::function_key(2)};
    const int choice = below(100);
    if (choice < 58) {
      // Often the key before again, as a user holds it down.
      if (below(3) != 0) move_ = kMoves[below(static_cast<int>(std::size(kMoves)))];
      push(move_);
      last_step_ = "move " + std::to_string(move_.scan);
    } else if (choice < 70) {
      std::int64_t row = 0;
      std::int64_t col = 0;
      const std::string row_text = target(matrix_.first_row_label, matrix_.rows, row);
      const std::string col_text = target(matrix_.first_col_label, matrix_.cols, col);
      const bool row_entered = below(12) != 0;
      const bool col_entered = below(12) != 0;
      type(below(2) ? "G" : "g");
      type(row_text);
      push(row_entered ? pc::keys::Enter : pc::keys::Esc);
      type(col_text);
      push(col_entered ? pc::keys::Enter : pc::keys::Esc);
      if (row != 0 && col != 0 && row_entered && col_entered) {
        goto_row_ = row;
        goto_col_ = col;
      }
      last_step_ = "GoTo " + row_text + (row_entered ? "," : "<Esc>,") + col_text +
                   (col_entered ? "" : "<Esc>");
    } else if (choice < 84) {
      static const char* const kInvalid[] = {"1,5", "abc", "--3",  "1.2.3",
                                             "12x", "",    "0x10", "1.5"};
      const int kind = below(10);
      std::string text;
      type(below(2) ? "E" : "e");
      if (!engine::classic_kind(matrix_.kind) && kind < 9) {
        // Valid, out of range and invalid texts of the kind; a refused one is cancelled.
        bool refused = false;
        engine::Element expect;
        text = kind_text(expect, refused);
        type(text);
        push(pc::keys::Enter);
        if (refused) push(pc::keys::Esc);
        const std::optional<engine::Element> before = truth_.element(at_.row, at_.col);
        if (!matrix_.read_only && (!refused || before)) {
          edit_row_ = at_.row;
          edit_col_ = at_.col;
          edit_value_ = refused ? *before : expect;
          edit_refused_ = refused;
          if (!refused) undoable_.push_back({at_.row, at_.col, before_edit()});
        }
      } else if (kind < 6) {
        double value = 0;
        text = number(value);
        type(text);
        push(pc::keys::Enter);
        if (!matrix_.read_only) {
          edit_row_ = at_.row;
          edit_col_ = at_.col;
          edit_value_ = classic_element(value);
          edit_refused_ = false;
          undoable_.push_back({at_.row, at_.col, before_edit()});
        }
      } else if (kind < 9) {
        // Not a number of the kind: refused (the field then stays open) or read as far as
        // the field goes; either way Esc leaves the viewer at its keys again.
        text = kInvalid[below(static_cast<int>(std::size(kInvalid)))];
        // Some of these are numbers of some kinds ("1.5" of a float): then they are stored.
        if (!matrix_.read_only &&
            fit::read_cell_entry(matrix_.kind, text).outcome == fit::CellEntry::Outcome::Number)
          undoable_.push_back({at_.row, at_.col, before_edit()});
        type(text);
        push(pc::keys::Enter);
        push(pc::keys::Esc);
      } else {
        text = "123";
        type(text);
        push(pc::keys::Esc);
      }
      last_step_ = "Edit " + text;
    } else if (choice < 88) {
      const Terminal size = some_size();
      push(pc::keys::Resize, size);
      last_step_ = "resize to " + std::to_string(size.columns) + " x " + std::to_string(size.rows);
    } else if (choice < 92) {
      push(below(2) ? *pc::key_for_char('?') : pc::keys::function_key(1));
      // Any key closes the help window, a resize too.
      if (below(4) == 0) {
        push(pc::keys::Resize, some_size());
      } else {
        push(below(2) ? pc::keys::Enter : *pc::key_for_char('x'));
      }
      last_step_ = "help";
    } else if (choice < 94) {
      // Another number format, or fewer or more digits: the oracle follows.
      static const char kFormatKeys[] = {'F', 'f', '<', '>', '>'};
      const char key = kFormatKeys[below(static_cast<int>(std::size(kFormatKeys)))];
      push(*pc::key_for_char(key));
      oracle_.set_format(key == 'F' || key == 'f'
                             ? fit::next_format(oracle_.format())
                             : fit::with_digits(oracle_.format(), key == '>' ? 1 : -1));
      last_step_ =
          "format key " + std::string(1, key) + " to " + fit::format_name(oracle_.format());
    } else if (choice < 97) {
      // Undo: the last accepted Edit's cell highlighted and holding its old value again.
      push(*pc::key_for_char(below(2) ? 'U' : 'u'));
      if (!undoable_.empty()) {
        undo_ = undoable_.back();
        undoable_.pop_back();
      }
      last_step_ = "undo";
    } else if (choice < 98) {
      push(kStray[below(static_cast<int>(std::size(kStray)))]);
      last_step_ = "stray key";
    } else {
      type("QN");
      last_step_ = "Quit refused";
    }
  }

  pc::Machine& machine_;
  const engine::Matrix& matrix_;
  MatrixTruth truth_;
  ScreenOracle oracle_;
  std::mt19937 random_;
  std::int64_t budget_;
  std::deque<Entry> queue_;
  bool quitting_ = false;
  std::string last_step_ = "start";
  pc::KeyPair move_ = pc::keys::Down;
  Seen at_;  // the highlighted element when the step was planned
  std::int64_t goto_row_ = 0, goto_col_ = 0;
  std::int64_t edit_row_ = 0, edit_col_ = 0;
  engine::Element edit_value_;
  bool edit_refused_ = false;
  // Accepted Edits, oldest first: where, and what the cell held before (none when the
  // source could not be read then).
  struct Undoable {
    std::int64_t row = 0, col = 0;
    std::optional<engine::Element> before;
  };
  std::vector<Undoable> undoable_;
  std::optional<Undoable> undo_;
};

}  // namespace fit_storm
