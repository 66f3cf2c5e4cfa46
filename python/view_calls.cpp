#include "view_calls.hpp"

#include <optional>
#include <string>

#include "buffer_matrix.hpp"
#include "call_support.hpp"
#include "front_door.hpp"
#include "masked_array.hpp"
#include "python_block_source.hpp"
#include "python_errors.hpp"
#include "scripted_view.hpp"
#include "source_options.hpp"

namespace pymatview {

namespace {

// Runs the viewer on the terminal (or under an armed test script). The GIL stays held: the
// viewer reads and writes the memory of Python objects and calls back into Python. Returns
// false with a Python exception set.
bool run_view(const engine::Matrix& matrix, bool overview = false) {
  const ViewerTurn turn;
  if (!turn.entered()) return false;
  engine::ViewOptions options;
  options.layout = engine::Layout::Fit;
  options.quit_question = engine::kQuitMatviewQuestion;
  options.number_format = engine::NumberFormat::Auto;
  options.overview = overview;
  if (script_armed()) return run_scripted(matrix, options);
  flush_python_streams();
  try {
    std::string error;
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
  static const char* keywords[] = {"a", "title", "read_only", "overview", nullptr};
  PyObject* object = nullptr;
  PyObject* title = Py_None;
  PyObject* read_only = Py_None;
  int overview = 0;
  if (PyArg_ParseTupleAndKeywords(args, kwargs, "O|OOp:view", const_cast<char**>(keywords), &object,
                                  &title, &read_only, &overview) == 0) {
    return nullptr;
  }
  std::optional<bool> want_writable;
  if (!writable_wish(read_only, want_writable)) return nullptr;
  std::string title_text;
  if (title != Py_None) {
    auto text = utf8_argument(title, "title");
    if (!text) return nullptr;
    title_text = std::move(*text);
  }

  BorrowedBuffer buffer;
  if (!buffer.take(object, want_writable)) return nullptr;
  engine::Matrix matrix = buffer.matrix();
  MaskBuffer mask;
  if (!mask.take(object, matrix)) return nullptr;
  matrix.mask = mask.access();
  matrix.title = title != Py_None ? title_text : type_name(object);
  if (!run_view(matrix, overview != 0)) return nullptr;
  Py_RETURN_NONE;
}

PyObject* view_source(PyObject*, PyObject* args, PyObject* kwargs) {
  const ScriptUse script_use;
  static const char* keywords[] = {"kind",
                                   "rows",
                                   "cols",
                                   "read_block",
                                   "write_cell",
                                   "title",
                                   "read_only",
                                   "first_row_label",
                                   "first_col_label",
                                   "note",
                                   "type_names",
                                   "row_names",
                                   "column_names",
                                   "overview",
                                   nullptr};
  int kind = 0;
  long long rows = 0;
  long long cols = 0;
  PyObject* read_block = nullptr;
  PyObject* write_cell = nullptr;
  const char* title = "";
  int read_only = 0;
  long long first_row_label = 1;
  long long first_col_label = 1;
  const char* note = "";
  const char* type_names = "classic";
  PyObject* row_names = Py_None;
  PyObject* column_names = Py_None;
  int overview = 0;
  if (PyArg_ParseTupleAndKeywords(
          args, kwargs, "iLLOO|spLLssOOp:_view_source", const_cast<char**>(keywords), &kind, &rows,
          &cols, &read_block, &write_cell, &title, &read_only, &first_row_label, &first_col_label,
          &note, &type_names, &row_names, &column_names, &overview) == 0) {
    return nullptr;
  }
  const std::optional<engine::Kind> element_kind = source_kind(kind);
  const std::optional<engine::TypeNames> names = source_type_names(type_names);
  if (!element_kind || !names) return nullptr;
  if (rows < 1 || rows > engine::kMaxCount || cols < 1 || cols > engine::kMaxCount) {
    PyErr_Format(PyExc_ValueError, "rows and cols are 1 to %lld, not %lld and %lld",
                 static_cast<long long>(engine::kMaxCount), rows, cols);
    return nullptr;
  }
  if (PyCallable_Check(read_block) == 0) {
    PyErr_SetString(PyExc_TypeError, "read_block must be callable");
    return nullptr;
  }
  // Without a writer the matrix can only be looked at.
  if (write_cell != Py_None && PyCallable_Check(write_cell) == 0) {
    PyErr_SetString(PyExc_TypeError, "write_cell must be callable or None");
    return nullptr;
  }
  engine::Matrix matrix;
  if (!source_names(row_names, rows, "row_names", matrix.row_names) ||
      !source_names(column_names, cols, "column_names", matrix.column_names)) {
    return nullptr;
  }
  PythonBlockSource source(*element_kind, read_block, write_cell);
  matrix.kind = *element_kind;
  matrix.type_names = *names;
  matrix.rows = rows;
  matrix.cols = cols;
  matrix.access = static_cast<engine::BlockSource*>(&source);
  matrix.read_only = read_only != 0 || write_cell == Py_None;
  matrix.first_row_label = first_row_label;
  matrix.first_col_label = first_col_label;
  matrix.title = title;
  matrix.note = note;
  if (!run_view(matrix, overview != 0)) return nullptr;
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
  if (columns < 1 || rows < 1 || columns > 1000 || rows > 1000) {
    PyErr_SetString(PyExc_ValueError, "columns and rows are 1 to 1000");
    return nullptr;
  }
  if (!arm_script(keys, columns, rows)) return nullptr;
  Py_RETURN_NONE;
}

PyObject* last_screen_text(PyObject*, PyObject*) {
  const std::string& text = last_screen();
  return PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size()));
}

}  // namespace pymatview
