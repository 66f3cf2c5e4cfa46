// The matrix a view is compared with: the other side of matview.compare and of the debugger
// command's --diff. It is only read, never written.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "buffer_matrix.hpp"
#include "engine.hpp"
#include "masked_array.hpp"
#include "source_matrix.hpp"

namespace pymatview {

class ComparedMatrix {
 public:
  // Takes `object`: a buffer (read in place) or a dict of _view_source's keywords that
  // describe a matrix (kind, rows, cols, read_block, ...; a write_cell is never called).
  // False with a Python exception set otherwise.
  bool take(PyObject* object);

  const engine::Matrix& matrix() const { return matrix_; }

 private:
  BorrowedBuffer buffer_;
  MaskBuffer mask_;
  SourceMatrix source_;
  engine::Matrix matrix_;
};

// Sets up the comparison of `viewed` with `with` (None: no comparison) in options, within
// numpy's tolerances. False with a ValueError set, before any screen is touched, when a
// tolerance is negative or NaN or the shapes differ (the viewer's own line).
bool compare_options(PyObject* with, double rtol, double atol, const engine::Matrix& viewed,
                     ComparedMatrix& compared, engine::ViewOptions& options);

}  // namespace pymatview
