// The demo program: the emulated PC shown in the user's terminal, running the demo's menu.
#include "dcdemo.hpp"
#include "terminal/terminal.hpp"

int main() {
  term::Terminal terminal;
  dcdemo();
  return 0;
}
