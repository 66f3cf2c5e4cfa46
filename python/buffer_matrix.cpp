/*
 * Takes a Python object's buffer, checks that it has one or two dimensions, a supported item
 * format and no suboffsets, and records its shape and strides; matrix() then describes that memory
 * to the engine without copying. Once held_ is set, the destructor releases the view. Byte-swapped
 * items are read through a SwappedBufferSource built over the same memory access.
 */
#include "buffer_matrix.hpp"

#include <bit>
#include <string>

#include "buffer_format.hpp"
#include "python_errors.hpp"

namespace pymatview {

namespace {

constexpr const char* kSupported =
    "matview views arrays of one or two dimensions of int8, int16, int32, int64, uint8, uint16, "
    "uint32, uint64, float16, float32, float64, complex64, complex128 or bool (buffer formats "
    "'b' 'B' 'h' 'H' 'i' 'I' 'l' 'L' 'q' 'Q' 'e' 'f' 'd' 'Zf' 'Zd' '?') in either byte order";

// A missing format is reported as 'B', the same way items_of_format reads it.
std::string describe_format(const char* format) {
  return format == nullptr ? std::string("'B'") : "'" + std::string(format) + "'";
}

// The other byte order than this machine's, as a note for the header.
constexpr const char* kSwappedNote =
    std::endian::native == std::endian::little ? "big-endian" : "little-endian";

}  // namespace

BorrowedBuffer::~BorrowedBuffer() {
  if (held_) PyBuffer_Release(&view_);
}

bool BorrowedBuffer::take(PyObject* object, std::optional<bool> want_writable) {
  if (PyObject_CheckBuffer(object) == 0) {
    PyErr_Format(PyExc_TypeError,
                 "matview views objects with the buffer protocol (a numpy array, memoryview, "
                 "array.array), not %s",
                 type_name(object).c_str());
    return false;
  }
  // RECORDS asks for strides, the format and a writable buffer; the _RO variant leaves out the
  // writable request.
  const int read_only_flags = PyBUF_RECORDS_RO;
  const int writable_flags = PyBUF_RECORDS;
  bool got = false;
  // With no wish, or a wish to write, the writable request comes first. Only an explicit true
  // turns its failure into an error; otherwise the error is cleared and a read-only request
  // follows.
  if (want_writable.value_or(true)) {
    got = PyObject_GetBuffer(object, &view_, writable_flags) == 0;
    if (got) {
      writable_ = true;
    } else if (want_writable.has_value()) {
      // The caller asked for editing: say why it cannot be had.
      PyObject* type = nullptr;
      PyObject* value = nullptr;
      PyObject* traceback = nullptr;
      PyErr_Fetch(&type, &value, &traceback);
      const std::string why = value != nullptr ? text_of(value) : std::string();
      Py_XDECREF(type);
      Py_XDECREF(value);
      Py_XDECREF(traceback);
      PyErr_Format(PyExc_ValueError,
                   "read_only=False asks to edit, but the buffer is read-only (%s)", why.c_str());
      return false;
    } else {
      PyErr_Clear();
    }
  }
  if (!got) {
    if (PyObject_GetBuffer(object, &view_, read_only_flags) != 0) return false;
    writable_ = false;
  }
  // From here on the destructor releases the view, so every later false return still gives the
  // buffer back.
  held_ = true;

  if (view_.ndim < 1 || view_.ndim > 2) {
    PyErr_Format(PyExc_TypeError, "%s; this one has %d dimensions", kSupported,
                 static_cast<int>(view_.ndim));
    return false;
  }
  const auto items = items_of_format(view_.format, view_.itemsize);
  if (!items) {
    PyErr_Format(PyExc_TypeError, "%s; this one has format %s (%zd-byte items)", kSupported,
                 describe_format(view_.format).c_str(), view_.itemsize);
    return false;
  }
  if (view_.suboffsets != nullptr) {
    PyErr_SetString(PyExc_TypeError,
                    "matview views buffers whose elements lie at strides from one base; this "
                    "one is made of pointers (suboffsets)");
    return false;
  }
  kind_ = items->kind;
  // Exporters may leave out the shape of one dimension and the strides of C order (ctypes
  // arrays do, whatever is asked for).
  const Py_ssize_t extents[2] = {
      view_.shape != nullptr ? view_.shape[0] : view_.len / view_.itemsize,
      view_.ndim == 2 ? view_.shape[1] : 1};
  // Each extent must be from 1 to engine::kMaxCount. A one-dimensional buffer with no shape, len
  // 24 and itemsize 8, gives extents {3, 1}.
  for (const Py_ssize_t extent : extents) {
    if (extent < 1) {
      PyErr_SetString(PyExc_ValueError, "the array is empty: there is nothing to view");
      return false;
    }
    if (extent > engine::kMaxCount) {
      PyErr_Format(PyExc_ValueError,
                   "the array has %zd elements along an axis; matview views at most %lld", extent,
                   static_cast<long long>(engine::kMaxCount));
      return false;
    }
  }
  rows_ = extents[0];
  cols_ = extents[1];
  // Strides are in bytes. Without them the layout is C order: a 3 x 4 matrix of 8-byte items gets
  // a row stride of 4 x 8 = 32 and a column stride of 8.
  if (view_.strides != nullptr) {
    row_stride_ = view_.strides[0];
    col_stride_ = view_.ndim == 2 ? view_.strides[1] : view_.itemsize;
  } else {
    row_stride_ = cols_ * view_.itemsize;
    col_stride_ = view_.itemsize;
  }
  // The swapped source is given the memory access and the writable flag, so it has to be built
  // after the strides are set.
  if (items->swapped) swapped_ = std::make_unique<SwappedBufferSource>(kind_, memory(), writable_);
  return true;
}

engine::MemoryAccess BorrowedBuffer::memory() const {
  engine::MemoryAccess access;
  access.base = static_cast<std::byte*>(view_.buf);
  access.row_stride = row_stride_;
  access.col_stride = col_stride_;
  return access;
}

engine::Matrix BorrowedBuffer::matrix() const {
  engine::Matrix matrix;
  matrix.kind = kind_;
  matrix.rows = rows_;
  matrix.cols = cols_;
  // A swapped buffer is read through its source instead of raw memory, and the header notes the
  // stored order.
  if (swapped_) {
    matrix.access = static_cast<engine::BlockSource*>(swapped_.get());
    matrix.note = kSwappedNote;
  } else {
    matrix.access = memory();
  }
  matrix.type_names = engine::TypeNames::Numpy;
  matrix.read_only = !writable_;
  matrix.first_row_label = 0;
  matrix.first_col_label = 0;
  return matrix;
}

}  // namespace pymatview
