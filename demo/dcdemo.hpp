// The demo's main routine: a two-line menu that builds a sample 32-bit float matrix (R) or
// 16-bit integer matrix (I) and opens the viewer on it, until Q.
#pragma once

// Runs the menu loop on the current machine; returns after Q or q in the menu.
void dcdemo();
