/* Built with -O2: the pointer a is dead, so optimised out, when use calls stop_here. */
#include <stdio.h>
#include <stdlib.h>
__attribute__((noinline)) void stop_here(void) {
  __asm__ volatile("" ::: "memory");
}
__attribute__((noinline)) static double use(int n) {
  double* a = malloc(4 * sizeof *a);
  a[0] = n;
  double r = a[0] * 2;
  free(a);
  stop_here();
  return r;
}
int main(int argc, char** argv) {
  printf("%g\n", use(argc));
  return argv[0] == NULL;
}
