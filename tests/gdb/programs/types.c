/* One array of each element type gdb's matview command reads, holding the limits of the
 * type, at a breakpoint in stop_here; what edits stored is printed after it. */
#include <complex.h>
#include <float.h>
#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>

int8_t i1[3] = {INT8_MIN, -1, INT8_MAX};
uint8_t u1[3] = {0, 1, UINT8_MAX};
int16_t i2[3] = {INT16_MIN, -1, INT16_MAX};
uint16_t u2[3] = {0, 1, UINT16_MAX};
int32_t i4[3] = {INT32_MIN, -1, INT32_MAX};
uint32_t u4[3] = {0, 1, UINT32_MAX};
int64_t i8[2][2] = {{INT64_MIN, -9007199254740993}, {9007199254740993, INT64_MAX}};
uint64_t u8[3] = {0, 9007199254740993u, UINT64_MAX};
float r4[3] = {FLT_MAX, -0.0f, FLT_TRUE_MIN};
double r8[3] = {DBL_MAX, -0.0, DBL_TRUE_MIN};
_Float16 f2[3] = {65504.0f16, -0.0f16, 0x1p-24f16};
float _Complex c8[2];
double _Complex c16[2];
double _Complex grid[2][3];
bool flags[3] = {true, false, true};
long double wide[2];
char text[4] = "abc";

__attribute__((noinline)) void stop_here(void) {
  __asm__ volatile("" ::: "memory");
}

int main(void) {
  c8[0] = CMPLXF(3.0f, -4.0f);
  c8[1] = CMPLXF(-0.5f, 0.25f);
  c16[0] = CMPLX(1e300, -2.5);
  c16[1] = CMPLX(0.1, 7.0);
  for (int i = 0; i < 2; i++)
    for (int j = 0; j < 3; j++) grid[i][j] = CMPLX(i, j);
  stop_here();
  printf("after %lld %llu %d %u %d %.17g%+.17gi %.3g\n", (long long)i8[1][0],
         (unsigned long long)u8[0], (int)i1[1], (unsigned)u2[2], (int)flags[1], creal(c16[1]),
         cimag(c16[1]), (double)f2[1]);
  return (int)wide[0] + text[3];
}
