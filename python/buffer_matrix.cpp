#include "buffer_matrix.hpp"

#include <cstring>
#include <string>

#include "python_errors.hpp"

namespace pymatview {

namespace {

constexpr const char* kSupported =
    "matview views arrays of one or two dimensions of float32, float64, int16 or int32 "
    "(buffer formats 'f', 'd', 'h', 'i') in native byte order";

bool little_endian() {
  const std::uint16_t probe = 1;
  unsigned char first = 0;
  std::memcpy(&first, &probe, 1);
  return first == 1;
}

// Whether a byte-order prefix names this machine's order: native ('@', '='), or '<' / '>' /
// '!' when they happen to match it.
bool native_order(char prefix) {
  switch (prefix) {
    case '@':
    case '=':
      return true;
    case '<':
      return little_endian();
    case '>':
    case '!':
      return !little_endian();
    default:
      return false;
  }
}

std::string describe_format(const char* format) {
  return format == nullptr ? std::string("'B'") : "'" + std::string(format) + "'";
}

}  // namespace

std::optional<engine::Kind> kind_of_format(const char* format, Py_ssize_t itemsize) {
  // A buffer without a format holds unsigned bytes.
  if (format == nullptr) return std::nullopt;
  const char* code = format;
  if (*code != '\0' && std::strchr("@=<>!", *code) != nullptr) {
    if (!native_order(*code)) return std::nullopt;
    ++code;
  }
  if (code[0] == '\0' || code[1] != '\0') return std::nullopt;
  switch (code[0]) {
    case 'f':
      if (itemsize == 4) return engine::Kind::R4;
      break;
    case 'd':
      if (itemsize == 8) return engine::Kind::R8;
      break;
    // Signed integers by their size: 'l' is 4 bytes in the standard sizes ('=l') and 8 in
    // native ones on 64-bit Linux.
    case 'h':
    case 'i':
    case 'l':
    case 'q':
    case 'n':
      if (itemsize == 2) return engine::Kind::I2;
      if (itemsize == 4) return engine::Kind::I4;
      break;
    default:
      break;
  }
  return std::nullopt;
}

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
  const int read_only_flags = PyBUF_RECORDS_RO;
  const int writable_flags = PyBUF_RECORDS;
  bool got = false;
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
  held_ = true;

  if (view_.ndim < 1 || view_.ndim > 2) {
    PyErr_Format(PyExc_TypeError, "%s; this one has %d dimensions", kSupported,
                 static_cast<int>(view_.ndim));
    return false;
  }
  const auto kind = kind_of_format(view_.format, view_.itemsize);
  if (!kind) {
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
  kind_ = *kind;
  for (int d = 0; d < view_.ndim; ++d) {
    const Py_ssize_t extent = view_.shape[d];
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
  return true;
}

engine::Matrix BorrowedBuffer::matrix() const {
  engine::Matrix matrix;
  matrix.kind = kind_;
  matrix.rows = view_.shape[0];
  matrix.cols = view_.ndim == 2 ? view_.shape[1] : 1;
  engine::MemoryAccess access;
  access.base = static_cast<std::byte*>(view_.buf);
  access.row_stride = view_.strides[0];
  access.col_stride = view_.ndim == 2 ? view_.strides[1] : view_.itemsize;
  matrix.access = access;
  matrix.read_only = !writable_;
  matrix.first_row_label = 0;
  matrix.first_col_label = 0;
  return matrix;
}

}  // namespace pymatview
