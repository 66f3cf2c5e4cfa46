/*
 * Turns _view_source's raw keyword values into engine settings: a kind number into an
 * engine::Kind, a type_names string into engine::TypeNames, and an optional sequence of row or
 * column names into UTF-8 strings. Each function fails by returning nullopt or false with a Python
 * exception already set, so its caller only has to return null to Python.
 */
#include "source_options.hpp"

#include <string_view>

#include "call_support.hpp"

namespace pymatview {

std::optional<engine::Kind> source_kind(int number) {
  // Any number from R4's value to Bool's value is accepted, so the cast below only ever receives a
  // number inside that range.
  if (number >= static_cast<int>(engine::Kind::R4) &&
      number <= static_cast<int>(engine::Kind::Bool))
    return static_cast<engine::Kind>(number);
  PyErr_Format(PyExc_ValueError,
               "kind is 1 to 14 (1 float32, 2 float64, 3 int16, 4 int32, 5 int8, 6 int64, "
               "7 uint8, 8 uint16, 9 uint32, 10 uint64, 11 float16, 12 complex64, "
               "13 complex128, 14 bool), not %d",
               number);
  return std::nullopt;
}

std::optional<engine::TypeNames> source_type_names(const char* text) {
  const std::string_view names = text;
  if (names == "classic") return engine::TypeNames::Classic;
  if (names == "numpy") return engine::TypeNames::Numpy;
  if (names == "fortran") return engine::TypeNames::Fortran;
  PyErr_Format(PyExc_ValueError, "type_names is 'classic', 'numpy' or 'fortran', not '%s'", text);
  return std::nullopt;
}

bool source_names(PyObject* names, std::int64_t count, const char* what,
                  std::vector<std::string>& out) {
  out.clear();
  if (names == Py_None) return true;
  // PySequence_List copies any sequence or iterable into a new list, so its length and items can
  // be read by index; this list is released on every path below.
  PyObject* items = PySequence_List(names);
  if (items == nullptr) return false;
  const Py_ssize_t length = PyList_Size(items);
  bool ok = true;
  // A count mismatch, such as 3 names for 4 rows, sets ValueError and skips the loop.
  if (length != count) {
    PyErr_Format(PyExc_ValueError, "%s has %zd names for %lld", what, length,
                 static_cast<long long>(count));
    ok = false;
  }
  out.reserve(static_cast<std::size_t>(ok ? length : 0));
  for (Py_ssize_t i = 0; ok && i < length; ++i) {
    auto text = utf8_argument(PyList_GetItem(items, i), what);
    if (!text)
      ok = false;
    else
      out.push_back(std::move(*text));
  }
  Py_DECREF(items);
  // Names converted before a failing item are dropped, so out is empty whenever false is returned.
  if (!ok) out.clear();
  return ok;
}

}  // namespace pymatview
