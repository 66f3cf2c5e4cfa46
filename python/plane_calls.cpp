/*
 * Backs _plane. Both arguments are read as int64 vectors and passed to sources::make_plane with
 * "at" as the argument's name. The result is (tuple of leading indexes, note), or a ValueError
 * carrying make_plane's error after "the array ".
 */
#include "plane_calls.hpp"

#include <cstdint>
#include <vector>

#include "array_plane.hpp"

namespace pymatview {

namespace {

// The integers of a Python sequence; false with a Python exception set.
bool integers(PyObject* sequence, std::vector<std::int64_t>& values) {
  // Any iterable works. The loop stops at the first item that is not an int or does not fit in
  // long long; the final PyErr_Occurred check catches that and also an error from PyIter_Next
  // itself.
  PyObject* iterator = PyObject_GetIter(sequence);
  if (iterator == nullptr) return false;
  while (PyObject* item = PyIter_Next(iterator)) {
    const long long value = PyLong_AsLongLong(item);
    Py_DECREF(item);
    if (value == -1 && PyErr_Occurred()) break;
    values.push_back(value);
  }
  Py_DECREF(iterator);
  return PyErr_Occurred() == nullptr;
}

}  // namespace

PyObject* plane(PyObject* /*self*/, PyObject* args) {
  PyObject* shape_object = nullptr;
  PyObject* at_object = nullptr;
  if (PyArg_ParseTuple(args, "OO", &shape_object, &at_object) == 0) return nullptr;
  std::vector<std::int64_t> shape;
  std::vector<std::int64_t> at;
  if (!integers(shape_object, shape) || !integers(at_object, at)) return nullptr;
  const sources::PlaneOrError chosen = sources::make_plane(shape, at, "at");
  if (!chosen.plane) {
    PyErr_SetString(PyExc_ValueError, ("the array " + chosen.error).c_str());
    return nullptr;
  }
  PyObject* leading = PyTuple_New(static_cast<Py_ssize_t>(chosen.plane->leading.size()));
  if (leading == nullptr) return nullptr;
  for (std::size_t k = 0; k < chosen.plane->leading.size(); ++k) {
    PyObject* index = PyLong_FromLongLong(chosen.plane->leading[k]);
    if (index == nullptr) {
      Py_DECREF(leading);
      return nullptr;
    }
    // PyTuple_SetItem steals index, so no decref follows.
    PyTuple_SetItem(leading, static_cast<Py_ssize_t>(k), index);
  }
  // "N" hands leading to the result without adding a reference.
  return Py_BuildValue("(Ns)", leading, sources::plane_note(*chosen.plane).c_str());
}

}  // namespace pymatview
