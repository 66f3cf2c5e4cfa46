/*
 * Runs views headlessly for tests. One armed script sits in a process-wide static, filled from
 * Python strings by arm_script. run_scripted takes the script out and builds a fresh pc::Machine
 * of the script's size. Its key source throws KeysRanOut once the keys are used up, which
 * run_scripted treats as the normal end. A machine stop or any other C++ exception becomes a
 * Python exception. On every path the final screen text goes into a second static that last_screen
 * returns.
 */
#include "scripted_view.hpp"

#include <cstring>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "pc/cp437.hpp"
#include "pc/keys.hpp"
#include "pc/machine.hpp"
#include "python_errors.hpp"

namespace pymatview {

namespace {

// A plain tag type, not derived from std::exception, caught first in run_scripted as the normal
// end of a script.
struct KeysRanOut {};

// Carries the machine's stop message out of the stop handler.
struct Stopped : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class ScriptedKeys final : public pc::KeySource {
 public:
  explicit ScriptedKeys(std::deque<pc::KeyPair> keys) : keys_(std::move(keys)) {}
  pc::KeyPair next_key() override {
    if (keys_.empty()) throw KeysRanOut{};
    const pc::KeyPair key = keys_.front();
    keys_.pop_front();
    return key;
  }

 private:
  std::deque<pc::KeyPair> keys_;
};

struct Script {
  std::deque<pc::KeyPair> keys;
  int columns = 80;
  int rows = 25;
};

// At most one script is armed at a time; arming again replaces it.
std::optional<Script>& armed() {
  static std::optional<Script> script;
  return script;
}

std::string& screen() {
  static std::string text;
  return text;
}

// Names are looked up in the table first, then as F1 to F10, then as C-a to C-z; anything else
// gives none.
std::optional<pc::KeyPair> named_key(std::string_view name) {
  struct Named {
    std::string_view name;
    pc::KeyPair key;
  };
  static constexpr Named kNames[] = {
      {"Enter", pc::keys::Enter},
      {"Esc", pc::keys::Esc},
      {"Backspace", pc::keys::Backspace},
      {"Tab", pc::keys::Tab},
      {"Up", pc::keys::Up},
      {"Down", pc::keys::Down},
      {"Left", pc::keys::Left},
      {"Right", pc::keys::Right},
      {"PgUp", pc::keys::PgUp},
      {"PgDn", pc::keys::PgDn},
      {"Home", pc::keys::Home},
      {"End", pc::keys::End},
      {"CtrlLeft", pc::keys::CtrlLeft},
      {"CtrlRight", pc::keys::CtrlRight},
      {"Insert", pc::keys::Insert},
      {"Delete", pc::keys::Delete},
  };
  for (const Named& named : kNames) {
    if (named.name == name) return named.key;
  }
  // Example: "F10" gives n = 10, while "F11", "F0" and "Fx" give none. A lone "F" is too short for
  // this branch and ends as none.
  if (name.size() >= 2 && name[0] == 'F') {
    int n = 0;
    for (const char c : name.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + (c - '0');
    }
    if (n >= 1 && n <= 10) return pc::keys::function_key(n);
    return std::nullopt;
  }
  // Ctrl and a letter: the letter's scan code with the control character.
  if (name.size() == 3 && name.substr(0, 2) == "C-" && name[2] >= 'a' && name[2] <= 'z') {
    // Example: "C-c" gives the scan code of 'c' with control byte 'c' - 'a' + 1 = 3.
    const auto letter = pc::key_for_char(name[2]);
    return pc::KeyPair{letter->scan, static_cast<std::uint8_t>(name[2] - 'a' + 1)};
  }
  return std::nullopt;
}

std::string read_screen(const pc::Machine& machine) {
  const std::uint8_t page = machine.active_page();
  std::string text;
  for (int row = 0; row < machine.rows(); ++row) {
    std::string line;
    for (int column = 0; column < machine.columns(); ++column) {
      line += pc::cp437_to_utf8(static_cast<std::uint8_t>(machine.cell(page, row, column)));
    }
    // An all-blank row becomes "": npos + 1 wraps to 0, which erases the whole line.
    line.erase(line.find_last_not_of(' ') + 1);
    if (row > 0) text += '\n';
    text += line;
  }
  return text;
}

}  // namespace

bool arm_script(PyObject* keys, int columns, int rows) {
  PyObject* iterator = PyObject_GetIter(keys);
  if (iterator == nullptr) return false;
  std::deque<pc::KeyPair> script;
  while (PyObject* item = PyIter_Next(iterator)) {
    Py_ssize_t size = 0;
    const char* text = PyUnicode_Check(item) ? PyUnicode_AsUTF8AndSize(item, &size) : nullptr;
    if (text == nullptr) {
      Py_DECREF(item);
      Py_DECREF(iterator);
      if (!PyErr_Occurred()) PyErr_SetString(PyExc_TypeError, "a key script holds strings");
      return false;
    }
    const std::string_view entry(text, static_cast<std::size_t>(size));
    bool ok = true;
    // Only entries longer than two characters count as names, so "<>" is typed as '<' then '>'.
    // "<Foo>" is rejected with ValueError.
    if (entry.size() > 2 && entry.front() == '<' && entry.back() == '>') {
      const auto key = named_key(entry.substr(1, entry.size() - 2));
      if (key) {
        script.push_back(*key);
      } else {
        ok = false;
      }
    } else {
      for (const char c : entry) {
        const auto key = pc::key_for_char(c);
        if (!key) {
          ok = false;
          break;
        }
        script.push_back(*key);
      }
    }
    if (!ok) {
      PyErr_Format(PyExc_ValueError, "no key for %R in a key script", item);
      Py_DECREF(item);
      Py_DECREF(iterator);
      return false;
    }
    Py_DECREF(item);
  }
  Py_DECREF(iterator);
  if (PyErr_Occurred()) return false;
  // The armed script is replaced only after every item has converted. A bad script returns earlier
  // and leaves any previously armed script in place.
  armed() = Script{std::move(script), columns, rows};
  return true;
}

bool script_armed() {
  return armed().has_value();
}

void disarm_script() {
  armed().reset();
}

bool run_scripted(const engine::Matrix& matrix, const engine::ViewOptions& options) {
  return run_scripted([&] { engine::view(matrix, options); });
}

bool run_scripted(const std::function<void()>& work) {
  // Expects an armed script. It is cleared before the work runs, so a later view never reuses it,
  // even when this one fails.
  Script script = std::move(*armed());
  armed().reset();
  ScriptedKeys keys(std::move(script.keys));
  pc::Machine machine;
  // The size a terminal would report, which the fit layout takes.
  machine.set_terminal_size(script.rows, script.columns);
  const pc::ScopedMachine scope(machine);
  machine.set_key_source(&keys);
  // Throwing from the stop handler unwinds the work out of the engine and into the catch below.
  machine.set_stop_handler([](const std::string& message) { throw Stopped(message); });
  bool ok = true;
  try {
    work();
  } catch (const KeysRanOut&) {
    // The script is done: the screen shows what the keys led to.
  } catch (const Stopped& stop) {
    PyErr_Format(PyExc_RuntimeError, "the viewer stopped: %s", stop.what());
    ok = false;
  } catch (...) {
    set_from_current_cpp_exception();
    ok = false;
  }
  // The screen is read on every path, failures included.
  screen() = read_screen(machine);
  return ok;
}

const std::string& last_screen() {
  return screen();
}

}  // namespace pymatview
