// The plane of an N-D array that at= picks, chosen as every matview reader chooses it.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

namespace pymatview {

// _plane(shape, at) -> (leading indexes, header note); ValueError naming the mistake.
PyObject* plane(PyObject* self, PyObject* args);

}  // namespace pymatview
