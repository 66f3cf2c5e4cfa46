// A C++ host of the matrix viewer that includes only the C++ header: a 12 x 5 INTEGER*4
// matrix, column-major with indexes from 1, shown in the viewer; the host prints a few
// elements after the viewer returns, so that an edit made there shows in its own output.
#include <array>
#include <cstdint>
#include <iostream>
#include <matview/dc.hpp>

int main() {
  constexpr std::int16_t rows = 12, cols = 5, kind = 4;
  std::array<std::int32_t, rows * cols> matrix{};  // element (i, j) at (i - 1) + (j - 1) * rows
  for (int j = 1; j <= cols; ++j) {
    for (int i = 1; i <= rows; ++i)
      matrix[static_cast<std::size_t>((i - 1) + (j - 1) * rows)] = 100 * i + j;
  }
  std::cout << " C++ host: an INTEGER*4 matrix of " << rows << " rows, " << cols << " columns"
            << std::endl;
  dcview(nullptr, nullptr, nullptr, matrix.data(), rows, cols, kind, "C++ HOST I4 ");
  std::cout << " A(1,1) = " << matrix[0] << "\n A(12,5) = " << matrix.back() << std::endl;
  return 0;
}
