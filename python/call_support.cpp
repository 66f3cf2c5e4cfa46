/*
 * Helpers that each view call wraps around the viewer: str arguments as UTF-8, read_only as a
 * writable wish, flushing sys streams, disarming the test script, and a file-wide flag that lets
 * one viewer run at a time.
 */
#include "call_support.hpp"

#include "python_errors.hpp"
#include "scripted_view.hpp"

namespace pymatview {

namespace {
bool viewing = false;
}  // namespace

std::optional<std::string> utf8_argument(PyObject* text, const char* what) {
  if (!PyUnicode_Check(text)) {
    PyErr_Format(PyExc_TypeError, "%s must be a str, not %s", what, type_name(text).c_str());
    return std::nullopt;
  }
  Py_ssize_t size = 0;
  const char* bytes = PyUnicode_AsUTF8AndSize(text, &size);
  if (bytes == nullptr) return std::nullopt;
  return std::string(bytes, static_cast<std::size_t>(size));
}

void flush_python_streams() {
  for (const char* name : {"stdout", "stderr"}) {
    PyObject* stream = PySys_GetObject(name);  // borrowed
    // A missing or None stream is skipped, and a failing flush is cleared, so flushing never
    // leaves an exception set.
    if (stream == nullptr || stream == Py_None) continue;
    PyObject* result = PyObject_CallMethod(stream, "flush", nullptr);
    if (result == nullptr) {
      PyErr_Clear();
    } else {
      Py_DECREF(result);
    }
  }
}

ScriptUse::~ScriptUse() {
  disarm_script();
}

ViewerTurn::ViewerTurn() : entered_(!viewing) {
  if (entered_) {
    viewing = true;
  } else {
    PyErr_SetString(PyExc_RuntimeError, "matview is viewing already; a view cannot open another");
  }
}

// Only the turn that set the flag clears it, so a refused nested turn leaves the outer viewer's
// flag up.
ViewerTurn::~ViewerTurn() {
  if (entered_) viewing = false;
}

bool writable_wish(PyObject* read_only, std::optional<bool>& want_writable) {
  if (read_only == Py_None) return true;
  const int flag = PyObject_IsTrue(read_only);
  if (flag < 0) return false;
  want_writable = flag == 0;
  return true;
}

}  // namespace pymatview
