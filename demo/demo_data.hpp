// The demo's data and its menu loop over them. The program keeps one zero-initialised set
// for its whole run (dcdemo); tests hand the loop a fresh set of their own.
#pragma once

#include <cstdint>

namespace demo {

inline constexpr std::int16_t kRealRows = 87;
inline constexpr std::int16_t kRealCols = 43;
inline constexpr std::int16_t kIntegerRows = 69;
inline constexpr std::int16_t kIntegerCols = 39;

// Before the first R or I everything is zero: kind 0, no rows, no columns, a title of NULs.
// The real matrix is also handed over as the 64-bit array and the integer one as the
// 32-bit array, so both are aligned for the wider element.
struct Data {
  alignas(double) float real_matrix[kRealRows * kRealCols];
  alignas(std::int32_t) std::int16_t integer_matrix[kIntegerRows * kIntegerCols];
  std::int16_t row_count;
  std::int16_t column_count;
  std::int16_t kind;
  char title[12];
  std::int16_t key_scan;
  std::int16_t key_char;
};

// The menu loop: R or I builds its sample matrix, every key but Q opens the viewer on the
// current one, Q returns. The data keep their values from round to round.
void run_menu(Data& data);

}  // namespace demo
