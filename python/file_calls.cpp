/*
 * Implements the module's file entry points. view_file turns its Python arguments into file
 * options, while main_entry runs the command-line parser with a callback; both reach
 * run_file_view, which holds a ViewerTurn and runs the viewer under the test script or on the
 * terminal. Session outcomes become Python exceptions, including FileError, which add_file_error
 * must create first. Each entry holds a ScriptUse, so an armed script is used up whether the call
 * views or fails.
 */
#include "file_calls.hpp"

#include <string>
#include <vector>

#include "call_support.hpp"
#include "file_view.hpp"
#include "matview_command.hpp"
#include "python_errors.hpp"
#include "scripted_view.hpp"

namespace pymatview {

namespace {

// Created once by add_file_error; until then it is null.
PyObject* file_error_type = nullptr;

using file_session::FileViewOutcome;

// Views the file on the terminal, or under an armed test script. The outcome's kind says
// what went wrong; false with a Python exception set when the viewer itself failed.
bool run_file_view(const std::string& path, const sources::FileOptions& options,
                   engine::Layout layout, FileViewOutcome& outcome, bool overview = false,
                   const file_session::CompareFiles* compare = nullptr) {
  // The turn is held across the whole view, so a callback that views again is refused before the
  // screen is touched.
  const ViewerTurn turn;
  if (!turn.entered()) return false;
  if (script_armed()) {
    return run_scripted([&] {
      outcome = file_session::view_file(path, options, layout, file_session::Screen::Current,
                                        overview, compare);
    });
  }
  // Buffered Python output goes out before the terminal viewer takes the screen; the scripted path
  // returns before this.
  flush_python_streams();
  try {
    outcome = file_session::view_file(path, options, layout, file_session::Screen::Terminal,
                                      overview, compare);
  } catch (...) {
    set_from_current_cpp_exception();
    return false;
  }
  return true;
}

std::optional<std::string> path_argument(PyObject* object) {
  PyObject* encoded = nullptr;
  if (PyUnicode_FSConverter(object, &encoded) == 0) return std::nullopt;
  char* bytes = nullptr;
  Py_ssize_t size = 0;
  std::optional<std::string> path;
  if (PyBytes_AsStringAndSize(encoded, &bytes, &size) == 0) {
    path = std::string(bytes, static_cast<std::size_t>(size));
  }
  Py_DECREF(encoded);
  return path;
}

bool indexes_argument(PyObject* object, std::vector<std::int64_t>& at) {
  PyObject* iterator = PyObject_GetIter(object);
  if (iterator == nullptr) return false;
  // Iteration stops at the first item that is not an integer or is negative. PyIter_Next returning
  // null with no error means the end, so PyErr_Occurred alone tells success from failure.
  while (PyObject* item = PyIter_Next(iterator)) {
    const long long value = PyLong_AsLongLong(item);
    Py_DECREF(item);
    if (value == -1 && PyErr_Occurred()) break;
    if (value < 0) {
      PyErr_SetString(PyExc_ValueError, "at takes indexes counted from 0");
      break;
    }
    at.push_back(value);
  }
  Py_DECREF(iterator);
  return PyErr_Occurred() == nullptr;
}

}  // namespace

bool add_file_error(PyObject* module) {
  // FileError derives from both OSError and ValueError, so handlers for either one catch it.
  PyObject* bases = PyTuple_Pack(2, PyExc_OSError, PyExc_ValueError);
  if (bases == nullptr) return false;
  file_error_type = PyErr_NewExceptionWithDoc(
      "matview.FileError",
      "A file that cannot be opened as a matrix, or whose edits cannot be written: the "
      "message is one line naming the file.",
      bases, nullptr);
  Py_DECREF(bases);
  if (file_error_type == nullptr) return false;
  // PyModule_AddObject steals a reference on success, so the extra one keeps file_error_type
  // itself alive; on failure the extra one is dropped.
  Py_INCREF(file_error_type);
  if (PyModule_AddObject(module, "FileError", file_error_type) != 0) {
    Py_DECREF(file_error_type);
    return false;
  }
  return true;
}

PyObject* view_file(PyObject*, PyObject* args, PyObject* kwargs) {
  const ScriptUse script_use;
  static const char* keywords[] = {"path", "read_only", "title", "at", "dataset", nullptr};
  PyObject* path_object = nullptr;
  int read_only = 0;
  PyObject* title = Py_None;
  PyObject* at = Py_None;
  PyObject* dataset = Py_None;
  // read_only is keyword-only ($) and read as a truth value (p); title, at and dataset default to
  // None.
  if (PyArg_ParseTupleAndKeywords(args, kwargs, "O|$pOOO:view_file", const_cast<char**>(keywords),
                                  &path_object, &read_only, &title, &at, &dataset) == 0) {
    return nullptr;
  }
  const auto path = path_argument(path_object);
  if (!path) return nullptr;
  sources::FileOptions options;
  options.read_only = read_only != 0;
  if (title != Py_None) {
    const auto text = utf8_argument(title, "title");
    if (!text) return nullptr;
    options.title = *text;
  }
  if (dataset != Py_None) {
    const auto text = utf8_argument(dataset, "dataset");
    if (!text) return nullptr;
    options.dataset = *text;
  }
  if (at != Py_None && !indexes_argument(at, options.at)) return nullptr;

  FileViewOutcome outcome;
  if (!run_file_view(*path, options, engine::Layout::Fit, outcome)) return nullptr;
  switch (outcome.kind) {
    case FileViewOutcome::Kind::Viewed:
      Py_RETURN_NONE;
    case FileViewOutcome::Kind::FileProblem:
      PyErr_SetString(file_error_type, outcome.message.c_str());
      return nullptr;
    case FileViewOutcome::Kind::LoadStopped:
      PyErr_SetString(PyExc_KeyboardInterrupt, outcome.message.c_str());
      return nullptr;
    case FileViewOutcome::Kind::NoTerminal:
      PyErr_SetString(PyExc_RuntimeError, outcome.message.c_str());
      return nullptr;
    case FileViewOutcome::Kind::Usage:
      PyErr_SetString(PyExc_ValueError, outcome.message.c_str());
      return nullptr;
  }
  // Reached only for a kind value outside the listed cases.
  Py_RETURN_NONE;
}

PyObject* main_entry(PyObject*, PyObject* args) {
  const ScriptUse script_use;
  PyObject* list = nullptr;
  if (PyArg_ParseTuple(args, "O:_main", &list) == 0) return nullptr;
  std::vector<std::string> arguments;
  PyObject* iterator = PyObject_GetIter(list);
  if (iterator == nullptr) return nullptr;
  // A non-str argument stops the reading with a TypeError set, which the check after the loop
  // turns into a failed call.
  while (PyObject* item = PyIter_Next(iterator)) {
    const auto text = utf8_argument(item, "an argument");
    Py_DECREF(item);
    if (!text) break;
    arguments.push_back(*text);
  }
  Py_DECREF(iterator);
  if (PyErr_Occurred()) return nullptr;

  // The view's failure as a Python exception ends the command without an exit status.
  bool failed = false;
  const file_session::CommandEnd end = file_session::run_matview_command(
      arguments, "python3 -m matview", [&](const file_session::CommandLine& line) {
        FileViewOutcome outcome;
        failed = !run_file_view(line.path, line.file,
                                line.classic ? engine::Layout::Classic : engine::Layout::Fit,
                                outcome, line.overview, line.compare ? &*line.compare : nullptr);
        return outcome;
      });
  // When the viewer failed, the Python exception set inside the callback is returned instead of
  // the status tuple.
  if (failed) return nullptr;
  return Py_BuildValue("(iss)", end.status, end.output.c_str(), end.errors.c_str());
}

}  // namespace pymatview
