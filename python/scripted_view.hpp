// Views without a terminal, for tests of the module and of the front doors built on it: the
// next view call runs on a fresh emulated machine with scripted keys, and ends (returning
// normally) when the viewer waits for a key after the script. The screen at that moment is
// kept for reading.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <functional>
#include <string>

#include "engine.hpp"

namespace pymatview {

// Arms a script from a list of str: "<Name>" is a named key (Enter, Esc, Backspace, Tab, Up,
// Down, Left, Right, PgUp, PgDn, Home, End, CtrlLeft, CtrlRight, Insert, Delete, F1-F10, or
// C-x for Ctrl and a letter), any other string is typed character by character. Sets a
// Python exception and returns false on a bad script. The view sees a terminal of columns x
// rows.
bool arm_script(PyObject* keys, int columns, int rows);

// Whether a script waits for the next view.
bool script_armed();

// Drops an armed script: a view call that fails before viewing uses it up all the same.
void disarm_script();

// Runs the view under the armed script, which is used up. Sets a Python exception and
// returns false when the viewer failed.
bool run_scripted(const engine::Matrix& matrix, const engine::ViewOptions& options);
// The same for any work on the current machine (a view and the questions after it). A C++
// exception from the work becomes a Python exception.
bool run_scripted(const std::function<void()>& work);

// The screen at the end of the last scripted view: its rows, trailing blanks removed,
// joined with newlines.
const std::string& last_screen();

}  // namespace pymatview
