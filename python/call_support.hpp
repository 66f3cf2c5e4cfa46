// What every view call of the module does around the viewer: argument texts, Python's
// buffered output, the test script, one view at a time.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <optional>
#include <string>

namespace pymatview {

// A Python str argument as UTF-8; nothing (with a TypeError set) when it is not a str.
std::optional<std::string> utf8_argument(PyObject* text, const char* what);

// A read_only= argument as the buffer asks it: none for None, else whether to be writable.
// False (a Python error set) when its truth cannot be told.
bool writable_wish(PyObject* read_only, std::optional<bool>& want_writable);

// What Python has buffered goes out before the viewer takes the screen.
void flush_python_streams();

// Held for one view call: uses up an armed test script, whether the call views or fails
// before.
struct ScriptUse {
  ScriptUse() = default;
  ~ScriptUse();
  ScriptUse(const ScriptUse&) = delete;
  ScriptUse& operator=(const ScriptUse&) = delete;
};

// Held while a viewer runs. A callback that views again would run a second viewer over the
// first one's screen and state: entered() is then false, with a RuntimeError set.
class ViewerTurn {
 public:
  ViewerTurn();
  ~ViewerTurn();
  ViewerTurn(const ViewerTurn&) = delete;
  ViewerTurn& operator=(const ViewerTurn&) = delete;
  bool entered() const { return entered_; }

 private:
  bool entered_;
};

}  // namespace pymatview
