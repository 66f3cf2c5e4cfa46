/*
 * Bridges engine block reads and cell writes to Python callables. Each call converts its arguments
 * to Python ints and calls the callable. Every Python failure becomes a failed SourceResult with a
 * one-line message, and the pending exception is cleared, so none is left set for the engine.
 * Callers must hold the GIL throughout.
 */
#include "python_block_source.hpp"

#include <cstring>
#include <string>

#include "python_errors.hpp"

namespace pymatview {

namespace {

// Owns one reference.
struct Ref {
  // Releasing in the destructor drops the reference on every return path.
  PyObject* object;
  explicit Ref(PyObject* o) : object(o) {}
  ~Ref() { Py_XDECREF(object); }
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
};

}  // namespace

engine::SourceResult PythonBlockSource::read_block(std::int64_t row, std::int64_t col,
                                                   std::int64_t rows, std::int64_t cols,
                                                   void* out) {
  const Ref result(PyObject_CallFunction(read_block_, "LLLL", static_cast<long long>(row),
                                         static_cast<long long>(col), static_cast<long long>(rows),
                                         static_cast<long long>(cols)));
  if (result.object == nullptr) return engine::SourceResult::failure(take_exception_message());
  // Any object that exports a buffer is accepted; PyBUF_SIMPLE then asks for plain contiguous
  // bytes.
  if (PyObject_CheckBuffer(result.object) == 0) {
    return engine::SourceResult::failure("read_block returned " + type_name(result.object) +
                                         ", not bytes");
  }
  Py_buffer bytes{};
  if (PyObject_GetBuffer(result.object, &bytes, PyBUF_SIMPLE) != 0) {
    return engine::SourceResult::failure(take_exception_message());
  }
  // Example: a 3 x 4 block of an 8-byte kind must be exactly 96 bytes. With 95 or 97 bytes the
  // read fails and out is left untouched.
  const auto expected =
      static_cast<Py_ssize_t>(rows * cols) * static_cast<Py_ssize_t>(engine::element_size(kind_));
  engine::SourceResult answer = engine::SourceResult::success();
  if (bytes.len != expected) {
    answer = engine::SourceResult::failure("read_block returned " + std::to_string(bytes.len) +
                                           " bytes for " + std::to_string(expected));
  } else {
    std::memcpy(out, bytes.buf, static_cast<std::size_t>(expected));
  }
  // The buffer is released on both the mismatch and the copy path.
  PyBuffer_Release(&bytes);
  return answer;
}

engine::SourceResult PythonBlockSource::write_cell(std::int64_t row, std::int64_t col,
                                                   const void* value) {
  // The engine hands over the raw element bytes, and their size comes from the kind.
  const Ref bytes(PyBytes_FromStringAndSize(static_cast<const char*>(value),
                                            static_cast<Py_ssize_t>(engine::element_size(kind_))));
  if (bytes.object == nullptr) return engine::SourceResult::failure(take_exception_message());
  const Ref result(PyObject_CallFunction(write_cell_, "LLO", static_cast<long long>(row),
                                         static_cast<long long>(col), bytes.object));
  if (result.object == nullptr) return engine::SourceResult::failure(take_exception_message());
  // A str result becomes the success note, flattened to one line by text_of; any other result is
  // plain success.
  if (PyUnicode_Check(result.object)) return engine::SourceResult::success(text_of(result.object));
  return engine::SourceResult::success();
}

}  // namespace pymatview
