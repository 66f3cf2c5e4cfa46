#include "quit_prompt.hpp"

#include "grid_view.hpp"
#include "screen.hpp"
#include "window.hpp"

namespace fit {

void QuitPrompt::draw() {
  Vcuron();
  grid_.prompt(grid_.quit_question(), false);
}

ViewStep QuitPrompt::handle_key(pc::KeyPair key) {
  // The screen is laid out again after the question.
  if (key.character == 0 && key.scan == pc::keys::Resize.scan) return ViewStep::stay();
  const bool yes = key.character == 'Y' || key.character == 'y';
  Wprint(grid_.grid_window(), yes ? "Y`" : "N`");
  grid_.clear_prompt();
  Vcuroff();
  return yes ? ViewStep::quit() : ViewStep::close();
}

}  // namespace fit
