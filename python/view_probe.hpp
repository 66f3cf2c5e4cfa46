// For tests: what view would show of a buffer, without a screen. The buffer is taken as
// view takes it and every element is read through the matrix's own access (its memory, or
// its block source's read_block) and decoded as the viewer decodes it.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

namespace pymatview {

// _view_values(a, read_only=None) -> {"type": numpy's name of the kind, "note": the header
// note, "read_only": bool, "values": rows of Python int, float, complex or bool}.
PyObject* view_values(PyObject* self, PyObject* args, PyObject* kwargs);

}  // namespace pymatview
