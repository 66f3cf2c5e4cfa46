// C++ matrix types, at a breakpoint in stop_here: Eigen's dense objects, std containers,
// row tables, pointers to arrays and members across an array of structures.
#include <Eigen/Dense>
#include <array>
#include <cstdio>
#include <vector>

struct Part {
  int id;
  double x;
  float y;
};

// noinline and the empty asm keep the call in place, so a breakpoint here stops with main's locals
// all built.
__attribute__((noinline)) void stop_here() {
  asm volatile("" ::: "memory");
}

int main() {
  Eigen::MatrixXd md(3, 4);  // element (i, j) is 10 i + j in every matrix
  Eigen::Matrix<float, 2, 3, Eigen::RowMajor> mf;
  Eigen::Matrix<double, Eigen::Dynamic, 3, Eigen::RowMajor> mr(2, 3);
  Eigen::Array<int, 3, 2> ai;
  Eigen::VectorXd vx(4);
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 4; j++) md(i, j) = 10 * i + j;
  for (int i = 0; i < 2; i++)
    for (int j = 0; j < 3; j++) {
      mf(i, j) = static_cast<float>(10 * i + j);
      mr(i, j) = 10 * i + j;
    }
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 2; j++) ai(i, j) = 10 * i + j;
  for (int i = 0; i < 4; i++) vx(i) = 10 * i;
  double raw[12];
  for (int k = 0; k < 12; k++) raw[k] = k;
  // raw is read column by column as 3 x 4: element (i, j) is raw[i + 3 j], so (2, 1) is 5.
  Eigen::Map<Eigen::MatrixXd> map(raw, 3, 4);
  // Each column starts 4 doubles after the one before, though only 2 are used: (1, 2) is raw[4 * 2
  // + 1] = 9.
  Eigen::Map<Eigen::MatrixXd, 0, Eigen::OuterStride<>> outer(raw, 2, 3, Eigen::OuterStride<>(4));
  // Row-major with 3 doubles between neighbours in a row: (0, 1) is raw[3].
  Eigen::Map<Eigen::Matrix<double, 2, 2, Eigen::RowMajor>, 0, Eigen::InnerStride<3>> inner(raw);
  // Rows 1 to 2 and columns 1 to 3 of md, so the block's (0, 0) is md(1, 1) = 11.
  Eigen::Block<Eigen::MatrixXd> block = md.block(1, 1, 2, 3);
  Eigen::Block<Eigen::Matrix<double, Eigen::Dynamic, 3, Eigen::RowMajor>> row_block =
      mr.block(0, 1, 2, 2);
  // With these nested containers, element (i, j) is again 10 i + j, as in the matrices.
  std::array<std::array<double, 3>, 2> aa{{{0, 1, 2}, {10, 11, 12}}};
  std::vector<std::vector<double>> vv{{0, 1}, {10, 11}, {20, 21}};
  // Rows of unequal length, 2 and 1.
  std::vector<std::vector<double>> ragged{{0, 1}, {10}};
  std::vector<bool> vb{true, false};
  double r0[3] = {0, 1, 2}, r1[3] = {10, 11, 12};
  // table reaches the rows through pointers to separate arrays, so table[1][2] is r1[2] = 12.
  double* rows[2] = {r0, r1};
  double** table = rows;
  // The same raw read as rows of 4: pa[1][0] is raw[4].
  double(*pa)[4] = reinterpret_cast<double(*)[4]>(raw);
  Part parts[4] = {{1, 0.5, 1.5f}, {2, 10.5, 11.5f}, {3, 20.5, 21.5f}, {4, 30.5, 31.5f}};
  stop_here();
  // With the values above this prints 23, 10, 5, 12, 21, 12 and 20.5.
  std::printf("after %g %g %g %g %g %g %g\n", md(2, 3), static_cast<double>(mf(1, 0)), raw[5],
              aa[1][2], vv[2][1], table[1][2], parts[2].x);
  return static_cast<int>(vb.size() + ragged.size() + vx.size() + ai.size() + map.size() +
                          outer.size() + inner.size() + block.size() + row_block.size() +
                          pa[0][0]) -
         36;
}
