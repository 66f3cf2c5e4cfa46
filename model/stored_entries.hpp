// A block source that stores only some elements (a sparse file) can name them, so a pass
// over the whole matrix costs its stored entries instead of rows x cols reads.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

class StoredEntries {
 public:
  virtual ~StoredEntries() = default;
  // Calls visit(row, col, value), counted from 0, for every stored element, mirrored ones
  // included (each place once); every other element is zero. Stops when visit returns
  // false, and then returns false.
  virtual bool visit_stored(
      const std::function<bool(std::int64_t row, std::int64_t col, double value)>& visit) const = 0;
};

}  // namespace engine
