// A block source whose reads and writes are Python callables, for front doors written in
// Python (the debugger command): the engine asks for the visible rectangle once per redraw.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "engine.hpp"

namespace pymatview {

// read_block(row, col, nrows, ncols) returns a bytes-like object of nrows * ncols elements
// of the kind, native byte order, column-major; write_cell(row, col, value_bytes) stores one
// element and returns None, or a str: a note for the prompt line. An exception from either
// refuses the request with the exception's message. Both are borrowed: the caller keeps
// them alive for the source's life, and holds the GIL whenever the engine runs.
class PythonBlockSource final : public engine::BlockSource {
 public:
  PythonBlockSource(engine::Kind kind, PyObject* read_block, PyObject* write_cell)
      : kind_(kind), read_block_(read_block), write_cell_(write_cell) {}

  engine::SourceResult read_block(std::int64_t row, std::int64_t col, std::int64_t rows,
                                  std::int64_t cols, void* out) override;
  engine::SourceResult write_cell(std::int64_t row, std::int64_t col, const void* value) override;

 private:
  engine::Kind kind_;
  PyObject* read_block_;
  PyObject* write_cell_;
};

}  // namespace pymatview
