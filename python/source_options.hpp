// What _view_source takes beyond a block source's shape: which of the engine's kinds the
// elements are, and how the header names that type (the debugger command passes numpy's
// names for C and C++ programs, Fortran's for Fortran ones).
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine.hpp"

namespace pymatview {

// The kind numbered `number` (1 float32 ... 14 bool, as engine::Kind numbers them), or
// nullopt with a ValueError set.
std::optional<engine::Kind> source_kind(int number);

// "classic", "numpy" or "fortran"; nullopt with a ValueError set for anything else.
std::optional<engine::TypeNames> source_type_names(const char* text);

// Names heading the rows or columns: None for numbers, else a sequence of `count` str.
// False with a Python error set otherwise.
bool source_names(PyObject* names, std::int64_t count, const char* what,
                  std::vector<std::string>& out);

}  // namespace pymatview
