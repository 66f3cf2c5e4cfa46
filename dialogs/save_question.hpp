// The questions on quitting with unsaved edits, in a window over the screen the viewer left:
// save or not, and when the file on disk is no longer the one opened (deleted, replaced,
// changed, made read-only), whether to save anyway, under another name, or not yet.
#pragma once

#include <optional>
#include <string>

#include "opened_file.hpp"

namespace dialogs {

// Asks "Save the changes to NAME? (Y/N)" until Y or N is pressed; true for Y.
bool ask_to_save(const std::string& name);
// Shows a failed save's reason until a key is pressed.
void show_save_failure(const std::string& reason);

enum class ConflictChoice { SaveAnyway, OtherName, Cancel };
// Says why the file needs a decision and waits for S, A or C (Esc cancels); S only when the
// conflict allows overwriting.
ConflictChoice ask_about_conflict(const sources::SaveConflict& conflict);
// A file name typed into a one-line field that starts with `suggested`; nothing on Esc.
std::optional<std::string> ask_file_name(const std::string& suggested);

struct PutAway {
  bool back_to_viewer = false;         // the user cancelled: the edits are still to be saved
  std::optional<std::string> problem;  // a save that failed before the user said N
};
// The whole exchange for a file with unsaved edits. Without may_return, Cancel asks again
// whether to save.
PutAway save_kept_edits(sources::OpenedFile& file, const std::string& path, bool may_return);

}  // namespace dialogs
