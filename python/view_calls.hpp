// The module's functions: view a buffer, view a block source of Python callables, and the
// test hooks that run the next view headless.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

namespace pymatview {

PyObject* view(PyObject* self, PyObject* args, PyObject* kwargs);
PyObject* view_source(PyObject* self, PyObject* args, PyObject* kwargs);
PyObject* script_next_view(PyObject* self, PyObject* args, PyObject* kwargs);
PyObject* last_screen_text(PyObject* self, PyObject* args);

}  // namespace pymatview
