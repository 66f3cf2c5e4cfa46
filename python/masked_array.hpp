// The mask of a numpy masked array, viewed in place beside its data: one byte per element
// (numpy's bool), with strides of its own.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <optional>

#include "engine.hpp"

namespace pymatview {

// Holds the mask's buffer for as long as it lives.
class MaskBuffer {
 public:
  MaskBuffer() = default;
  ~MaskBuffer();
  MaskBuffer(const MaskBuffer&) = delete;
  MaskBuffer& operator=(const MaskBuffer&) = delete;

  // Takes the mask of `object` when it is a numpy.ma.MaskedArray with a mask array (nomask:
  // none), checked against the matrix of its data. Sets a Python exception and returns false
  // when the mask cannot be read as one flag per element.
  bool take(PyObject* object, const engine::Matrix& data);

  // The mask as the engine reads it; none for an object without one.
  std::optional<engine::MemoryAccess> access() const;

 private:
  Py_buffer view_{};
  bool held_ = false;
};

}  // namespace pymatview
