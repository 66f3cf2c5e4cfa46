/*
 * Implements the module's Python entry points. view borrows a buffer and any mask, and view_source
 * builds a SourceMatrix from callables. Both then pass through compare_options and run_view, which
 * forces the common display options and runs either a scripted headless view or the terminal
 * viewer. script_next_view arms that headless run, and last_screen_text returns the text
 * last_screen holds. Each function returns None on success, or null with a Python exception set.
 */
#include "view_calls.hpp"

#include <optional>
#include <string>

#include "buffer_matrix.hpp"
#include "call_support.hpp"
#include "compared_matrix.hpp"
#include "front_door.hpp"
#include "masked_array.hpp"
#include "python_block_source.hpp"
#include "python_errors.hpp"
#include "scripted_view.hpp"
#include "source_matrix.hpp"

namespace pymatview {

namespace {

// Runs the viewer on the terminal (or under an armed test script). The GIL stays held: the
// viewer reads and writes the memory of Python objects and calls back into Python. Returns
// false with a Python exception set.
bool run_view(const engine::Matrix& matrix, engine::ViewOptions options) {
  // The turn guard lasts for the whole run; if it cannot be entered, the viewer never starts.
  const ViewerTurn turn;
  if (!turn.entered()) return false;
  // These three settings are forced for every view started from Python and override whatever the
  // caller put in options.
  options.layout = engine::Layout::Fit;
  options.quit_question = engine::kQuitMatviewQuestion;
  options.number_format = engine::NumberFormat::Auto;
  // An armed script takes precedence: the view runs headless and the terminal is never touched.
  if (script_armed()) return run_scripted(matrix, options);
  flush_python_streams();
  // C++ exceptions must not cross into the interpreter, so any exception the viewer throws becomes
  // a Python exception here.
  try {
    std::string error;
    // A nonzero status becomes a RuntimeError carrying the engine's message.
    if (host::view_on_terminal(matrix, options, &error) != 0) {
      PyErr_SetString(PyExc_RuntimeError, error.c_str());
      return false;
    }
  } catch (...) {
    set_from_current_cpp_exception();
    return false;
  }
  return true;
}

}  // namespace

PyObject* view(PyObject*, PyObject* args, PyObject* kwargs) {
  const ScriptUse script_use;
  static const char* keywords[] = {"a",    "title", "read_only", "overview", "compare_with",
                                   "rtol", "atol",  nullptr};
  PyObject* object = nullptr;
  PyObject* title = Py_None;
  PyObject* read_only = Py_None;
  int overview = 0;
  PyObject* compare_with = Py_None;
  double rtol = 0;
  double atol = 0;
  // Only a is required; after "|", title, read_only and compare_with are any objects, overview a
  // truth value and rtol and atol doubles, each defaulting to the values above.
  if (PyArg_ParseTupleAndKeywords(args, kwargs, "O|OOpOdd:view", const_cast<char**>(keywords),
                                  &object, &title, &read_only, &overview, &compare_with, &rtol,
                                  &atol) == 0) {
    return nullptr;
  }
  std::optional<bool> want_writable;
  // read_only is checked before the buffer is taken, so a bad value fails without borrowing
  // anything.
  if (!writable_wish(read_only, want_writable)) return nullptr;
  std::string title_text;
  if (title != Py_None) {
    auto text = utf8_argument(title, "title");
    if (!text) return nullptr;
    title_text = std::move(*text);
  }

  BorrowedBuffer buffer;
  if (!buffer.take(object, want_writable)) return nullptr;
  // buffer, mask and compared are locals declared before run_view, so whatever they hold stays
  // alive until the view ends.
  engine::Matrix matrix = buffer.matrix();
  MaskBuffer mask;
  if (!mask.take(object, matrix)) return nullptr;
  matrix.mask = mask.access();
  // With no title given, the header shows the object's type name.
  matrix.title = title != Py_None ? title_text : type_name(object);
  engine::ViewOptions options;
  options.overview = overview != 0;
  ComparedMatrix compared;
  // compare_options may fill compared and change options, and compared must outlive run_view
  // below.
  if (!compare_options(compare_with, rtol, atol, matrix, compared, options)) return nullptr;
  if (!run_view(matrix, options)) return nullptr;
  Py_RETURN_NONE;
}

PyObject* view_source(PyObject*, PyObject* args, PyObject* kwargs) {
  const ScriptUse script_use;
  // The first thirteen keywords come from kSourceKeywords in SourceArguments' field order, so the
  // format string and the address list below must keep that same order.
  static const char* keywords[] = {kSourceKeywords[0],
                                   kSourceKeywords[1],
                                   kSourceKeywords[2],
                                   kSourceKeywords[3],
                                   kSourceKeywords[4],
                                   kSourceKeywords[5],
                                   kSourceKeywords[6],
                                   kSourceKeywords[7],
                                   kSourceKeywords[8],
                                   kSourceKeywords[9],
                                   kSourceKeywords[10],
                                   kSourceKeywords[11],
                                   kSourceKeywords[12],
                                   "overview",
                                   "compare_with",
                                   "rtol",
                                   "atol",
                                   nullptr};
  SourceArguments a;
  int overview = 0;
  PyObject* compare_with = Py_None;
  double rtol = 0;
  double atol = 0;
  // "iLLOO" makes kind, rows, cols, read_block and write_cell required. After "|", title, note and
  // type_names are C strings, read_only and overview truth values, the labels long long, the names
  // and compare_with objects, and rtol and atol doubles.
  if (PyArg_ParseTupleAndKeywords(
          args, kwargs, "iLLOO|spLLssOOpOdd:_view_source", const_cast<char**>(keywords), &a.kind,
          &a.rows, &a.cols, &a.read_block, &a.write_cell, &a.title, &a.read_only,
          &a.first_row_label, &a.first_col_label, &a.note, &a.type_names, &a.row_names,
          &a.column_names, &overview, &compare_with, &rtol, &atol) == 0) {
    return nullptr;
  }
  SourceMatrix source;
  // The callables in a are borrowed from args and kwargs, which keep them alive for this call, as
  // build requires of its caller.
  if (!source.build(a)) return nullptr;
  engine::ViewOptions options;
  options.overview = overview != 0;
  ComparedMatrix compared;
  if (!compare_options(compare_with, rtol, atol, source.matrix(), compared, options)) {
    return nullptr;
  }
  if (!run_view(source.matrix(), options)) return nullptr;
  Py_RETURN_NONE;
}

PyObject* script_next_view(PyObject*, PyObject* args, PyObject* kwargs) {
  static const char* keywords[] = {"keys", "columns", "rows", nullptr};
  PyObject* keys = nullptr;
  int columns = 80;
  int rows = 25;
  if (PyArg_ParseTupleAndKeywords(args, kwargs, "O|ii:_script_next_view",
                                  const_cast<char**>(keywords), &keys, &columns, &rows) == 0) {
    return nullptr;
  }
  // Both sizes must lie from 1 to 1000, so columns=0 or rows=1001 raise ValueError before anything
  // is armed.
  if (columns < 1 || rows < 1 || columns > 1000 || rows > 1000) {
    PyErr_SetString(PyExc_ValueError, "columns and rows are 1 to 1000");
    return nullptr;
  }
  if (!arm_script(keys, columns, rows)) return nullptr;
  Py_RETURN_NONE;
}

PyObject* last_screen_text(PyObject*, PyObject*) {
  const std::string& text = last_screen();
  // The string is built from its explicit length, so it does not depend on a terminating zero.
  return PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size()));
}

}  // namespace pymatview
