// Headless viewer sessions: the capturing fixture and matrices to view.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "dc.hpp"
#include "screen_capture.hpp"

namespace viewer_testing {

// The element kind of an array type: 1 R4, 2 R8, 3 I2, 4 I4.
template <typename T>
constexpr std::int16_t kind_of() {
  if constexpr (std::is_same_v<T, float>) return 1;
  if constexpr (std::is_same_v<T, double>) return 2;
  if constexpr (std::is_same_v<T, std::int16_t>) return 3;
  return 4;
}

// The fixture: a capturing machine test that can run the viewer.
class ViewerTest : public CaptureTest {
 protected:
  // Runs the viewer on a column-major array; the other three array arguments are null, so
  // touching them would crash.
  template <typename T>
  void view(T* data, std::int16_t rows, std::int16_t cols, const char* title = "  TEST TITLE") {
    const std::int16_t kind = kind_of<T>();
    float* r4 = nullptr;
    double* r8 = nullptr;
    std::int16_t* i2 = nullptr;
    std::int32_t* i4 = nullptr;
    if constexpr (std::is_same_v<T, float>) r4 = data;
    if constexpr (std::is_same_v<T, double>) r8 = data;
    if constexpr (std::is_same_v<T, std::int16_t>) i2 = data;
    if constexpr (std::is_same_v<T, std::int32_t>) i4 = data;
    dcview(r4, r8, i2, i4, rows, cols, kind, title);
  }
};

// Column-major arrays filled with row + column, as the demo builds them.
template <typename T>
std::vector<T> sum_matrix(int nrows, int ncols) {
  std::vector<T> m(static_cast<std::size_t>(nrows) * ncols);
  for (int c = 1; c <= ncols; ++c)
    for (int r = 1; r <= nrows; ++r)
      m[static_cast<std::size_t>(r - 1) + static_cast<std::size_t>(c - 1) * nrows] =
          static_cast<T>(r + c);
  return m;
}

}  // namespace viewer_testing
