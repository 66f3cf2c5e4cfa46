#include "masked_array.hpp"

#include <cstring>

namespace pymatview {

namespace {

// A new reference to numpy.ma when numpy is loaded, else none (and then no object is a
// masked array). numpy is never imported here.
PyObject* loaded_numpy_ma() {
  PyObject* modules = PySys_GetObject("modules");  // borrowed
  if (modules == nullptr) return nullptr;
  PyObject* module = PyMapping_GetItemString(modules, "numpy.ma");
  if (module == nullptr) PyErr_Clear();
  return module;
}

// A new reference to numpy.ma.getmask(object) when object is a masked array; none (no
// error) for any other object; none with an error set when asking failed.
PyObject* mask_of(PyObject* object, bool& failed) {
  failed = false;
  PyObject* ma = loaded_numpy_ma();
  if (ma == nullptr) return nullptr;
  PyObject* masked_type = PyObject_GetAttrString(ma, "MaskedArray");
  PyObject* mask = nullptr;
  const int is_masked = masked_type != nullptr ? PyObject_IsInstance(object, masked_type) : -1;
  if (is_masked == 1) mask = PyObject_CallMethod(ma, "getmask", "O", object);
  PyObject* nomask = mask != nullptr ? PyObject_GetAttrString(ma, "nomask") : nullptr;
  failed = is_masked < 0 || (is_masked == 1 && (mask == nullptr || nomask == nullptr));
  if (mask != nullptr && mask == nomask) Py_CLEAR(mask);
  Py_XDECREF(nomask);
  Py_XDECREF(masked_type);
  Py_DECREF(ma);
  if (failed) Py_CLEAR(mask);
  return mask;
}

}  // namespace

MaskBuffer::~MaskBuffer() {
  if (held_) PyBuffer_Release(&view_);
}

bool MaskBuffer::take(PyObject* object, const engine::Matrix& data) {
  bool failed = false;
  PyObject* mask = mask_of(object, failed);
  if (failed) return false;
  if (mask == nullptr) return true;
  const int got = PyObject_GetBuffer(mask, &view_, PyBUF_RECORDS_RO);
  Py_DECREF(mask);
  if (got != 0) return false;
  held_ = true;
  const bool one_byte_flags =
      view_.itemsize == 1 && view_.format != nullptr &&
      (std::strcmp(view_.format, "?") == 0 || std::strcmp(view_.format, "=?") == 0);
  const Py_ssize_t rows = view_.ndim >= 1 ? view_.shape[0] : 0;
  const Py_ssize_t cols = view_.ndim == 2 ? view_.shape[1] : 1;
  if (!one_byte_flags || view_.suboffsets != nullptr || view_.ndim < 1 || view_.ndim > 2 ||
      rows != data.rows || cols != data.cols) {
    PyErr_SetString(PyExc_TypeError,
                    "matview views a masked array's mask as one bool per element of the data; "
                    "this mask is not one (a structured dtype or another shape)");
    return false;
  }
  return true;
}

std::optional<engine::MemoryAccess> MaskBuffer::access() const {
  if (!held_) return std::nullopt;
  engine::MemoryAccess access;
  access.base = static_cast<std::byte*>(view_.buf);
  access.row_stride = view_.strides[0];
  access.col_stride = view_.ndim == 2 ? view_.strides[1] : 1;
  return access;
}

}  // namespace pymatview
