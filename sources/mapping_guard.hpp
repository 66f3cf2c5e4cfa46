// Touching a file's mapping when another program may cut the file short: a load or store
// beyond the file's new end raises SIGBUS. Checking the size first narrows that window but
// cannot close it, so the access itself runs with a SIGBUS handler that jumps back out.
#pragma once

namespace sources {

// Runs work(context) and returns true, or false when it touched a page the file no longer
// has. `work` must own nothing that needs destroying: it is left by a jump.
bool run_guarded(void (*work)(void* context), void* context);

}  // namespace sources
