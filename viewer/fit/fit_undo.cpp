/*
 * Copies an element's bytes before an Edit stores over it, for the undo journal, and builds the
 * prompt line shown once Undo writes them back.
 */
#include "fit_undo.hpp"

#include <algorithm>

#include "fit_layout.hpp"

namespace fit {

std::optional<ElementBytes> element_copy(const std::byte* at, std::size_t size) {
  if (at == nullptr) return std::nullopt;
  ElementBytes bytes{};
  // At most the array's 16 bytes are copied, and any bytes past a shorter element stay zero.
  std::copy(at, at + std::min(size, bytes.size()), bytes.begin());
  return bytes;
}

std::string undone_text(std::int64_t row_label, std::int64_t col_label,
                        const engine::Element& restored, const std::string& note) {
  std::string text = "Undone: R " + integer_text(row_label, 0) + " C " +
                     integer_text(col_label, 0) + " back to " + exact_text(restored);
  if (!note.empty()) text += ". " + note;
  return text;
}

}  // namespace fit
