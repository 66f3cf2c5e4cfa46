/*
 * Builds the read-only second matrix for a comparison, either from a dict of source keywords
 * parsed like a view call or from an object's buffer with its mask. It then checks the tolerances
 * and shapes before wiring that matrix into the view options. The ComparedMatrix must outlive the
 * view, since options keeps only a pointer to its matrix.
 */
#include "compared_matrix.hpp"

#include <optional>
#include <string>

#include "compare.hpp"
#include "python_errors.hpp"

namespace pymatview {

namespace {

bool take_source(PyObject* keywords, SourceMatrix& source) {
  static const char* names[] = {kSourceKeywords[0],  kSourceKeywords[1],
                                kSourceKeywords[2],  kSourceKeywords[3],
                                kSourceKeywords[4],  kSourceKeywords[5],
                                kSourceKeywords[6],  kSourceKeywords[7],
                                kSourceKeywords[8],  kSourceKeywords[9],
                                kSourceKeywords[10], kSourceKeywords[11],
                                kSourceKeywords[12], nullptr};
  // Keyword parsing needs an argument tuple, so an empty one is made and the dict is passed as the
  // keywords.
  PyObject* no_arguments = PyTuple_New(0);
  if (no_arguments == nullptr) return false;
  SourceArguments a;
  // The writer may be left out: this side is never written.
  const int parsed = PyArg_ParseTupleAndKeywords(
      no_arguments, keywords, "iLLO|OspLLssOO:compare_with", const_cast<char**>(names), &a.kind,
      &a.rows, &a.cols, &a.read_block, &a.write_cell, &a.title, &a.read_only, &a.first_row_label,
      &a.first_col_label, &a.note, &a.type_names, &a.row_names, &a.column_names);
  Py_DECREF(no_arguments);
  if (parsed == 0) return false;
  // Whatever writer was passed is discarded here.
  a.write_cell = Py_None;
  return source.build(a);
}

bool check_tolerance(double value, const char* name) {
  if (value >= 0) return true;  // false for NaN too
  PyObject* number = PyFloat_FromDouble(value);
  if (number == nullptr) return false;
  PyErr_Format(PyExc_ValueError, "%s must be 0 or more, not %R", name, number);
  Py_DECREF(number);
  return false;
}

}  // namespace

bool ComparedMatrix::take(PyObject* object) {
  if (PyDict_Check(object)) {
    if (!take_source(object, source_)) return false;
    matrix_ = source_.matrix();
  } else {
    // Asks for a read-only buffer, and the title is the object's type name.
    if (!buffer_.take(object, false)) return false;
    matrix_ = buffer_.matrix();
    if (!mask_.take(object, matrix_)) return false;
    matrix_.mask = mask_.access();
    matrix_.title = type_name(object);
  }
  // Both branches end read-only, whatever the source or buffer allowed.
  matrix_.read_only = true;
  return true;
}

bool compare_options(PyObject* with, double rtol, double atol, const engine::Matrix& viewed,
                     ComparedMatrix& compared, engine::ViewOptions& options) {
  if (with == Py_None) return true;
  if (!check_tolerance(rtol, "rtol") || !check_tolerance(atol, "atol")) return false;
  if (!compared.take(with)) return false;
  // shape_mismatch returns a message when the shapes differ, and that message becomes the
  // ValueError.
  if (const std::optional<std::string> why = fit::shape_mismatch(viewed, compared.matrix())) {
    PyErr_SetString(PyExc_ValueError, why->c_str());
    return false;
  }
  options.compare_with = &compared.matrix();
  options.rtol = rtol;
  options.atol = atol;
  return true;
}

}  // namespace pymatview
