// A matrix whose blocks Python callables read and whose cells they write: what _view_source
// views, and what a view may be compared with. Both take the same keywords.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <memory>

#include "engine.hpp"
#include "python_block_source.hpp"

namespace pymatview {

// _view_source's keywords, in order, that describe the matrix (the view's own options
// follow them).
struct SourceArguments {
  int kind = 0;
  long long rows = 0;
  long long cols = 0;
  PyObject* read_block = nullptr;
  PyObject* write_cell = Py_None;
  const char* title = "";
  int read_only = 0;
  long long first_row_label = 1;
  long long first_col_label = 1;
  const char* note = "";
  const char* type_names = "classic";
  PyObject* row_names = Py_None;
  PyObject* column_names = Py_None;
};

// The keyword names of SourceArguments' fields, in order.
inline constexpr const char* kSourceKeywords[] = {"kind",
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
                                                  "column_names"};

class SourceMatrix {
 public:
  // Checks the arguments and builds the matrix over their callables, which the caller keeps
  // alive. False with a Python exception set when they describe no matrix.
  bool build(const SourceArguments& arguments);

  const engine::Matrix& matrix() const { return matrix_; }

 private:
  std::unique_ptr<PythonBlockSource> source_;
  engine::Matrix matrix_;
};

}  // namespace pymatview
