// A Python buffer (numpy array, memoryview, array.array, np.memmap) as a matrix the engine
// views in place: the buffer's own memory with its own strides, nothing copied.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <optional>

#include "engine.hpp"

namespace pymatview {

// The element kind of a buffer item format with its item size: f4, f8, i2 or i4 in native
// byte order. Nothing for any other format.
std::optional<engine::Kind> kind_of_format(const char* format, Py_ssize_t itemsize);

// Holds the buffer of an object for as long as it lives, writable when the object allows it.
class BorrowedBuffer {
 public:
  BorrowedBuffer() = default;
  ~BorrowedBuffer();
  BorrowedBuffer(const BorrowedBuffer&) = delete;
  BorrowedBuffer& operator=(const BorrowedBuffer&) = delete;

  // Takes the buffer of `object`. Sets a Python exception and returns false when the object
  // has none, or has one the viewer cannot show (TypeError naming what it can show).
  // want_writable: nothing tries a writable buffer first and settles for a read-only one;
  // true insists on a writable one (ValueError otherwise); false asks for a read-only one.
  bool take(PyObject* object, std::optional<bool> want_writable);

  // The matrix over the buffer: one column for one dimension, labels from 0.
  engine::Matrix matrix() const;

 private:
  Py_buffer view_{};
  bool held_ = false;
  bool writable_ = false;
  engine::Kind kind_ = engine::Kind::R8;
};

}  // namespace pymatview
