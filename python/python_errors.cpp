/*
 * Turns Python objects and pending exceptions into one-line std::strings. Each Python error raised
 * along the way is cleared, so callers are left with a string and no stray exception.
 * set_from_current_cpp_exception maps the C++ exception in flight to a Python one.
 */
#include "python_errors.hpp"

#include <exception>
#include <new>
#include <stdexcept>

namespace pymatview {

namespace {

// A string that cannot be encoded gives "", and its error is cleared.
std::string utf8_of(PyObject* text) {
  Py_ssize_t size = 0;
  const char* bytes = PyUnicode_AsUTF8AndSize(text, &size);
  if (bytes == nullptr) {
    PyErr_Clear();
    return {};
  }
  return std::string(bytes, static_cast<std::size_t>(size));
}

// Example: "a\nb\tc" becomes "a b c"; each break becomes one space, so the length is unchanged.
std::string one_line(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  }
  return text;
}

}  // namespace

std::string text_of(PyObject* object) {
  PyObject* text = PyObject_Str(object);
  if (text == nullptr) {
    PyErr_Clear();
    return {};
  }
  std::string result = one_line(utf8_of(text));
  Py_DECREF(text);
  return result;
}

std::string type_name(PyObject* object) {
  PyObject* name = PyType_GetName(Py_TYPE(object));
  if (name == nullptr) {
    PyErr_Clear();
    return "object";
  }
  std::string result = utf8_of(name);
  Py_DECREF(name);
  return result;
}

std::string take_exception_message() {
  PyObject* type = nullptr;
  PyObject* value = nullptr;
  PyObject* traceback = nullptr;
  PyErr_Fetch(&type, &value, &traceback);
  if (type == nullptr) return {};
  // Normalizing makes value an exception instance, so str gives its message. Example:
  // ValueError("") yields "ValueError", while KeyError('x') yields "'x'".
  PyErr_NormalizeException(&type, &value, &traceback);
  std::string name = "Error";
  if (PyObject* qualified = PyType_GetName(reinterpret_cast<PyTypeObject*>(type))) {
    name = utf8_of(qualified);
    Py_DECREF(qualified);
  } else {
    PyErr_Clear();
  }
  const std::string detail = value != nullptr ? text_of(value) : std::string();
  Py_XDECREF(type);
  Py_XDECREF(value);
  Py_XDECREF(traceback);
  return detail.empty() ? name : detail;
}

// Must be called inside a catch block, since the bare throw rethrows the exception being handled.
// bad_alloc becomes MemoryError.
void set_from_current_cpp_exception() {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    PyErr_NoMemory();
  } catch (const std::exception& error) {
    PyErr_SetString(PyExc_RuntimeError, error.what());
  } catch (...) {
    PyErr_SetString(PyExc_RuntimeError, "the viewer failed");
  }
}

}  // namespace pymatview
