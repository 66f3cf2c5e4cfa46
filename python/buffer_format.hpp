// The buffer protocol's item formats (struct module syntax, as numpy, array.array and
// memoryview export them) as engine element kinds.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <optional>

#include "engine.hpp"

namespace pymatview {

struct BufferItems {
  engine::Kind kind = engine::Kind::R8;
  // The items are stored in the other byte order than this machine's ('>d' on a
  // little-endian machine): each number's bytes are reversed on the way in and out.
  bool swapped = false;
};

// The kind of a buffer's items from their format and size: integer codes (b B h H i I l L q
// Q n N) by their item size, e f d Zf Zd ? by theirs, after an optional byte-order prefix
// (@ = < > !). Nothing for any other format, or a size that does not fit the code. A
// missing format (nullptr) means unsigned bytes.
std::optional<BufferItems> items_of_format(const char* format, Py_ssize_t itemsize);

}  // namespace pymatview
