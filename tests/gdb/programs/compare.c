/* Two arrays of one shape that differ in a few elements, and one of another shape, at a
 * breakpoint in stop_here: what matview EXPR --diff EXPR2 compares. */
#include <math.h>
#include <stdio.h>

double a[3][4];
double b[3][4];
float wide[4][3];

__attribute__((noinline)) void stop_here(void) {
  __asm__ volatile("" ::: "memory");
}

int main(void) {
  double* pa = &a[0][0];
  double* pb = &b[0][0];
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 4; j++) a[i][j] = b[i][j] = 10.0 * i + j;
  b[0][2] = 2.5;           /* differs by 0.5 */
  b[1][3] = 13.001;        /* differs by 0.001: equal within an atol of 0.01 */
  b[2][1] = -21;           /* differs by 42 */
  a[2][3] = b[2][3] = NAN; /* NaN equals NaN */
  for (int k = 0; k < 12; k++) wide[k / 3][k % 3] = (float)k;
  stop_here();
  printf("after %.2f %.2f %.2f\n", a[0][2], b[0][2], pa[0] + pb[0]);
  return 0;
}
