/*
 * Checks the arguments of a callable-backed view and fills matrix_, with a PythonBlockSource owned
 * in source_ as its access. Any bad argument sets a Python exception and returns false before
 * matrix_'s size or access is set.
 */
#include "source_matrix.hpp"

#include <optional>

#include "source_options.hpp"

namespace pymatview {

bool SourceMatrix::build(const SourceArguments& arguments) {
  const std::optional<engine::Kind> element_kind = source_kind(arguments.kind);
  const std::optional<engine::TypeNames> names = source_type_names(arguments.type_names);
  if (!element_kind || !names) return false;
  const long long rows = arguments.rows;
  const long long cols = arguments.cols;
  // Example: rows = 0 or cols = kMaxCount + 1 raises ValueError naming both values.
  if (rows < 1 || rows > engine::kMaxCount || cols < 1 || cols > engine::kMaxCount) {
    PyErr_Format(PyExc_ValueError, "rows and cols are 1 to %lld, not %lld and %lld",
                 static_cast<long long>(engine::kMaxCount), rows, cols);
    return false;
  }
  if (PyCallable_Check(arguments.read_block) == 0) {
    PyErr_SetString(PyExc_TypeError, "read_block must be callable");
    return false;
  }
  // Without a writer the matrix can only be looked at.
  if (arguments.write_cell != Py_None && PyCallable_Check(arguments.write_cell) == 0) {
    PyErr_SetString(PyExc_TypeError, "write_cell must be callable or None");
    return false;
  }
  if (!source_names(arguments.row_names, rows, "row_names", matrix_.row_names) ||
      !source_names(arguments.column_names, cols, "column_names", matrix_.column_names)) {
    return false;
  }
  source_ = std::make_unique<PythonBlockSource>(*element_kind, arguments.read_block,
                                                arguments.write_cell);
  matrix_.kind = *element_kind;
  matrix_.type_names = *names;
  matrix_.rows = rows;
  matrix_.cols = cols;
  // matrix_ reads through source_, which this object owns, so the matrix is usable only while the
  // SourceMatrix lives.
  matrix_.access = static_cast<engine::BlockSource*>(source_.get());
  // The matrix is read-only when that was asked for or when there is no writer.
  matrix_.read_only = arguments.read_only != 0 || arguments.write_cell == Py_None;
  matrix_.first_row_label = arguments.first_row_label;
  matrix_.first_col_label = arguments.first_col_label;
  matrix_.title = arguments.title;
  matrix_.note = arguments.note;
  return true;
}

}  // namespace pymatview
