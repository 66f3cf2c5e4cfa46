// The fit layout's undo journal: every accepted Edit since the matrix was opened, newest
// last, with the element's bytes as they were before it, so Undo can write them back through
// the same store as Edit, again and again back to the first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "element.hpp"
#include "engine.hpp"

namespace fit {

using ElementBytes = std::array<std::byte, 16>;  // the widest element: two doubles

// A copy of the element's bytes at `at` (size of them), or none when at is null.
std::optional<ElementBytes> element_copy(const std::byte* at, std::size_t size);

struct UndoEntry {
  std::int64_t row = 0;     // counted from 1
  std::int64_t column = 0;  // counted from 1
  // The element before the Edit (element_size(kind) bytes, as the cells hold them); none
  // when it was not read (the visible block's read had failed), so it cannot be restored.
  std::optional<ElementBytes> old_bytes;
};

class UndoJournal {
 public:
  // Notes an accepted Edit of (row, column) and the element's bytes before it.
  void record(std::int64_t row, std::int64_t column, const std::optional<ElementBytes>& old) {
    entries_.push_back({row, column, old});
  }
  bool empty() const { return entries_.empty(); }
  // The newest entry; only when not empty.
  const UndoEntry& last() const { return entries_.back(); }
  // Drops the newest entry, once its old value is back (or can never be).
  void drop_last() { entries_.pop_back(); }

 private:
  std::vector<UndoEntry> entries_;
};

// The prompt line after a successful undo: "Undone: R 3 C 2 back to 1.5", the restored
// value's exact text, and the source's note where it gave one (the mirror cell of a
// symmetric matrix restored too).
std::string undone_text(std::int64_t row_label, std::int64_t col_label,
                        const engine::Element& restored, const std::string& note);

}  // namespace fit
