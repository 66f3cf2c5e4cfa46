// Shorter attribute changes for the current curses terminal. Many terminal types switch the
// character set back from line drawing (ESC(B) in every attribute change and reset, so a
// highlight costs ESC(B ESC[0;7m ... ESC(B ESC[m. A display that never draws with the
// line-drawing set has no use for that switch.
#pragma once

namespace term {

// Drops the switch back from line drawing from the terminal type's reset (sgr0) and
// attribute change (sgr). Only for a display that never uses the line-drawing set; call
// once after curses has loaded the terminal type, before anything is drawn.
void drop_charset_switch_from_attribute_changes();

}  // namespace term
