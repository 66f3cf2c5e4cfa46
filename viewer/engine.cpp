// The engine's entry: checks the matrix and hands it to the layout asked for.
#include "engine.hpp"

#include <cstdlib>
#include <cstring>
#include <string>

#include "classic_view.hpp"
#include "fit_view.hpp"

namespace engine {

Layout layout_from_environment() {
  const char* value = std::getenv("MATVIEW_LAYOUT");
  return value != nullptr && std::strcmp(value, "fit") == 0 ? Layout::Fit : Layout::Classic;
}

void view(const Matrix& matrix, const ViewOptions& options) {
  const auto code = static_cast<std::int16_t>(matrix.kind);
  const bool known = code >= 1 && code <= static_cast<int>(Kind::Bool);
  const bool empty = !known || matrix.rows < 1 || matrix.cols < 1;
  constexpr std::int64_t kClassicLargest = 32767;
  // The classic screens have 16-bit counts: a larger matrix gets the fit layout rather
  // than a view that cannot reach its end.
  // The further element kinds exist only in the fit layout.
  const bool classic = options.layout == Layout::Classic && classic_kind(matrix.kind) &&
                       matrix.rows <= kClassicLargest && matrix.cols <= kClassicLargest;
  if (classic || empty) {
    std::string title = matrix.title.substr(0, 12);
    title.resize(12, ' ');
    const auto clip = [](std::int64_t count) {
      return static_cast<std::int16_t>(count < -32768 ? -32768 : count > 32767 ? 32767 : count);
    };
    dc::detail::run_classic(empty ? nullptr : &matrix, code, clip(matrix.rows), clip(matrix.cols),
                            title);
    return;
  }
  fit::run_fit(matrix, options.quit_question, options.number_format, options.overview,
               options.compare_with, {options.rtol, options.atol});
}

}  // namespace engine
