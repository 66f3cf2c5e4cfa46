/* A C host of the matrix viewer: a 20 x 6 REAL*4 matrix, column-major with indexes from 1,
 * shown in the viewer; the host prints a few elements after the viewer returns, so that an
 * edit made there shows in the host's own output. */
#include <matview/matview.h>
#include <stdio.h>

enum { ROWS = 20, COLS = 6 };

int main(void) {
  static float matrix[COLS][ROWS]; /* column-major: matrix[j - 1][i - 1] is element (i, j) */
  for (int j = 1; j <= COLS; ++j)
    for (int i = 1; i <= ROWS; ++i) matrix[j - 1][i - 1] = (float)i + (float)j / 10.0f;

  const int16_t nrows = ROWS, ncols = COLS, kind = 1;
  printf(" C host: a REAL*4 matrix of %d rows, %d columns\n", ROWS, COLS);
  fflush(stdout);
  dcview(&matrix[0][0], NULL, NULL, NULL, &nrows, &ncols, &kind, "  C HOST R4 ");
  printf(" A(1,1) = %g\n A(2,1) = %g\n A(20,6) = %g\n", matrix[0][0], matrix[0][1], matrix[5][19]);
  return 0;
}
