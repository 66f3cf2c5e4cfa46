// A Python buffer (numpy array, memoryview, array.array, np.memmap) as a matrix the engine
// views in place: the buffer's own memory with its own strides, nothing copied. Items in the
// other byte order are viewed through a source that reverses their bytes in and out.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <memory>
#include <optional>

#include "engine.hpp"
#include "swapped_buffer_source.hpp"

namespace pymatview {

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

  // The matrix over the buffer: one column for one dimension, labels from 0, numpy's type
  // names. It reads the buffer's memory (or a source the buffer holds) while the buffer
  // lives.
  engine::Matrix matrix() const;

 private:
  engine::MemoryAccess memory() const;

  Py_buffer view_{};
  bool held_ = false;
  bool writable_ = false;
  engine::Kind kind_ = engine::Kind::R8;
  std::int64_t rows_ = 0, cols_ = 0, row_stride_ = 0, col_stride_ = 0;
  // Set for items in the other byte order.
  std::unique_ptr<SwappedBufferSource> swapped_;
};

}  // namespace pymatview
