#include "dcdemo.hpp"

#include "demo_data.hpp"

void dcdemo() {
  // Static: zero when the program starts, and kept for the program's whole run.
  static demo::Data data;
  demo::run_menu(data);
}
