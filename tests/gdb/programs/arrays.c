/* Arrays of every kind gdb's matview command reads, at a breakpoint in stop_here. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

/* The arrays sit at file scope, so gdb reads each one by name from any frame, while p, none and
   scalar exist only in main's frame. */
double m[50][40];
float f[6];
int16_t h[3][4];
int32_t cube[2][3][4];
unsigned int u[4];

/* noinline and the empty asm with a memory clobber keep this call in place, so a breakpoint here
   stops with every array already filled. */
__attribute__((noinline)) void stop_here(void) {
  __asm__ volatile("" ::: "memory");
}

int main(void) {
  double* p = malloc(6 * 5 * sizeof *p);
  double* none = NULL;
  int scalar = 7;
  /* Element (i, j) is 1000 i + j: row 2 starts 2000.0, 2001.0, and m[2][3] prints as 2003.00. */
  for (int i = 0; i < 50; i++)
    for (int j = 0; j < 40; j++) m[i][j] = 1000.0 * i + j;
  for (int k = 0; k < 6; k++) f[k] = (float)k + 0.25f;
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 4; j++) h[i][j] = (int16_t)(-10 * i - j);
  for (int i = 0; i < 2; i++)
    for (int j = 0; j < 3; j++)
      for (int k = 0; k < 4; k++) cube[i][j][k] = 100 * i + 10 * j + k;
  /* Read as 6 rows of 5, row 1 holds 5, 6, 7, so p[7] is row 1, column 2, the cell the gdb test
     sets to 77. */
  for (int k = 0; k < 30; k++) p[k] = k;
  stop_here();
  printf("after %.2f %.2f %.2f %d\n", m[2][3], p[7], p[8], (int)h[1][2]);
  free(p);
  return none != NULL || scalar != 7;
}
