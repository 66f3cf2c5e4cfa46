/* A host that checks the signal handlers it gets back from the viewer: before and after one
 * dcview call it prints whether SIGTSTP and SIGWINCH have their default actions. */
#include <matview/matview.h>
#include <signal.h>
#include <stdio.h>

static void print_dispositions(const char* when) {
  struct sigaction suspend, resize;
  sigaction(SIGTSTP, NULL, &suspend);
  sigaction(SIGWINCH, NULL, &resize);
  printf("%s: SIGTSTP %s, SIGWINCH %s\n", when,
         suspend.sa_handler == SIG_DFL ? "default" : "caught",
         resize.sa_handler == SIG_DFL ? "default" : "caught");
}

int main(void) {
  float a[2] = {1.5f, 2.5f};
  const int16_t rows = 2, cols = 1, kind = 1;
  print_dispositions("before");
  dcview(a, NULL, NULL, NULL, &rows, &cols, &kind, "SIGNAL HOST ");
  print_dispositions("after");
  return 0;
}
