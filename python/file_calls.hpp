// The module's functions for matrix files: view_file and the command line of
// `python3 -m matview`.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

namespace pymatview {

// Makes matview.FileError (an OSError and a ValueError) and adds it to the module.
bool add_file_error(PyObject* module);

PyObject* view_file(PyObject* self, PyObject* args, PyObject* kwargs);
// _main(arguments) -> (exit status, standard output text, standard error text).
PyObject* main_entry(PyObject* self, PyObject* args);

}  // namespace pymatview
