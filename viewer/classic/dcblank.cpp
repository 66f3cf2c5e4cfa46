// dcblank: fills a line buffer with blanks.
#include "dc.hpp"

void dcblank(char* buffer, const std::int16_t& count) {
  for (int i = 0; i < count; ++i) buffer[i] = ' ';
}
