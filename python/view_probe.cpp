/*
 * Gives tests the values view would show of a buffer without opening a screen. view_values takes
 * the buffer the way view does. read_all copies every element into one column-major byte block
 * through the matrix's access, and rows_of decodes each element into a Python object, arranged as
 * a list of row lists. The returned dictionary also carries the type name, the note and the
 * read-only flag.
 */
#include "view_probe.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "buffer_matrix.hpp"
#include "call_support.hpp"
#include "element.hpp"

namespace pymatview {

namespace {

// Bool is built from the integer field. Float, and any family the switch does not list, fall
// through to a Python float made from real.
PyObject* python_value(const engine::Element& e) {
  switch (engine::family_of(e.kind)) {
    case engine::Family::Signed:
      return PyLong_FromLongLong(e.integer);
    case engine::Family::Unsigned:
      return PyLong_FromUnsignedLongLong(e.unsigned_);
    case engine::Family::Bool:
      return PyBool_FromLong(static_cast<long>(e.integer));
    case engine::Family::Complex:
      return PyComplex_FromDoubles(e.real, e.imag);
    case engine::Family::Float:
      break;
  }
  return PyFloat_FromDouble(e.real);
}

// Every element of the matrix, column-major, as the engine reads it.
std::optional<std::vector<std::byte>> read_all(const engine::Matrix& matrix) {
  const std::size_t size = engine::element_size(matrix.kind);
  // The block holds rows*cols elements, for example 3x4 float64 gives 96 bytes.
  std::vector<std::byte> block(static_cast<std::size_t>(matrix.rows * matrix.cols) * size);
  // A block source fills the whole matrix in one read_block call from (0,0), and its failure
  // message becomes a RuntimeError.
  if (auto* const* source = std::get_if<engine::BlockSource*>(&matrix.access)) {
    const engine::SourceResult result =
        (*source)->read_block(0, 0, matrix.rows, matrix.cols, block.data());
    if (!result.ok) {
      PyErr_SetString(PyExc_RuntimeError, result.message.c_str());
      return std::nullopt;
    }
    return block;
  }
  // Any access that is not a block source is read as MemoryAccess; std::get throws if the variant
  // holds neither.
  const auto& memory = std::get<engine::MemoryAccess>(matrix.access);
  std::byte* into = block.data();
  // Columns outside and rows inside give the same column-major order that read_block produces, so
  // rows_of indexes both kinds of block alike.
  for (std::int64_t j = 0; j < matrix.cols; ++j) {
    for (std::int64_t i = 0; i < matrix.rows; ++i) {
      const std::byte* at = memory.base + i * memory.row_stride + j * memory.col_stride;
      std::copy(at, at + size, into);
      into += size;
    }
  }
  return block;
}

PyObject* rows_of(const engine::Matrix& matrix, const std::vector<std::byte>& block) {
  const std::size_t size = engine::element_size(matrix.kind);
  PyObject* rows = PyList_New(static_cast<Py_ssize_t>(matrix.rows));
  if (rows == nullptr) return nullptr;
  for (std::int64_t i = 0; i < matrix.rows; ++i) {
    PyObject* row = PyList_New(static_cast<Py_ssize_t>(matrix.cols));
    if (row == nullptr) {
      Py_DECREF(rows);
      return nullptr;
    }
    // PyList_SetItem takes over the row's reference, so a single Py_DECREF(rows) on an error path
    // frees every row and value made so far.
    PyList_SetItem(rows, static_cast<Py_ssize_t>(i), row);
    for (std::int64_t j = 0; j < matrix.cols; ++j) {
      // Element (i, j) sits at i + j*rows; in a 3-row matrix, (1, 2) is element 7, at byte 7*size.
      const auto index = static_cast<std::size_t>(i + j * matrix.rows);
      PyObject* value = python_value(engine::decode_element(matrix.kind, &block[index * size]));
      if (value == nullptr) {
        Py_DECREF(rows);
        return nullptr;
      }
      PyList_SetItem(row, static_cast<Py_ssize_t>(j), value);
    }
  }
  return rows;
}

}  // namespace

PyObject* view_values(PyObject*, PyObject* args, PyObject* kwargs) {
  static const char* keywords[] = {"a", "read_only", nullptr};
  PyObject* object = nullptr;
  PyObject* read_only = Py_None;
  if (PyArg_ParseTupleAndKeywords(args, kwargs, "O|O:_view_values", const_cast<char**>(keywords),
                                  &object, &read_only) == 0) {
    return nullptr;
  }
  std::optional<bool> want_writable;
  if (!writable_wish(read_only, want_writable)) return nullptr;
  BorrowedBuffer buffer;
  if (!buffer.take(object, want_writable)) return nullptr;
  const engine::Matrix matrix = buffer.matrix();
  const auto block = read_all(matrix);
  if (!block) return nullptr;
  PyObject* values = rows_of(matrix, *block);
  if (values == nullptr) return nullptr;
  const std::string_view type = engine::type_name(matrix.kind, matrix.type_names);
  // "N" hands the values list's reference to the dictionary, while "O" adds a reference to the
  // bool. The type is passed with its length because a string_view need not end in a zero.
  return Py_BuildValue("{s:s#,s:s,s:O,s:N}", "type", type.data(),
                       static_cast<Py_ssize_t>(type.size()), "note", matrix.note.c_str(),
                       "read_only", matrix.read_only ? Py_True : Py_False, "values", values);
}

}  // namespace pymatview
