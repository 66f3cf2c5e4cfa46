// dcview: the view engine with column-major strides, 16-bit counts, labels from 1 and the
// classic layout (or the fit layout when the environment asks for it).
#include <string>
#include <string_view>

#include "classic_view.hpp"
#include "dc.hpp"
#include "dc_cell.hpp"
#include "engine.hpp"
#include "host_entry.hpp"

void dcview(float* MATR4, double* MATR8, std::int16_t* MATI2, std::int32_t* MATI4,
            const std::int16_t& NROWS, const std::int16_t& NCOLS, const std::int16_t& KIND,
            const char* TITLE) {
  const console::PublicEntry entry(console::EntryKind::Viewer, "dcview");
  if (!entry.proceed()) return;
  const std::string_view title(TITLE, 12);
  const bool known = KIND >= 1 && KIND <= 4;
  if (!known || NROWS < 1 || NCOLS < 1) {
    dc::detail::run_classic(nullptr, KIND, NROWS, NCOLS, title);
    return;
  }
  engine::Matrix matrix = dc::detail::column_major(MATR4, MATR8, MATI2, MATI4, KIND, NROWS, NCOLS);
  matrix.title = std::string(title);
  engine::view(matrix, {engine::layout_from_environment()});
}
