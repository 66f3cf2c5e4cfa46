// Python objects and exceptions as one-line texts, for messages on the viewer's prompt line
// and in the exceptions the module raises.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <string>

namespace pymatview {

// str(object) on one line (line breaks become spaces); "" when str fails.
std::string text_of(PyObject* object);

// The name of the object's type ("list", "ndarray").
std::string type_name(PyObject* object);

// The pending Python exception as one line, cleared: its message, or its type's name when
// the message is empty.
std::string take_exception_message();

// Sets a Python exception for a C++ exception caught at the module's boundary.
void set_from_current_cpp_exception();

}  // namespace pymatview
