// The question on quitting with unsaved edits, in a window over the screen the viewer left.
#pragma once

#include <string>

namespace cli {

// Asks "Save the changes to NAME? (Y/N)" until Y or N is pressed; true for Y.
bool ask_to_save(const std::string& name);
// Shows a failed save's reason until a key is pressed.
void show_save_failure(const std::string& reason);

}  // namespace cli
