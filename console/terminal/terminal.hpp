// The terminal frontend: owns the user's terminal for the life of the program and shows the
// emulated PC in it. The active display page is presented whenever the program is about to
// wait for a key (the terminal is the machine's key source) and once more at the end.
//
//   int main() {
//     term::Terminal terminal;   // takes the terminal, makes the machine (mode 3, or 7)
//     ...                        // the console primitives work on the machine
//   }                            // presents once more, gives the terminal back
//
// The terminal comes back as it was on every way out: normal end, the orderly stop (its
// message then shows on the shell's screen, exit status 0), SIGINT, SIGTERM, SIGHUP,
// SIGQUIT and crashes (the signal then ends the process as it would have). Redirected
// standard input or output is left to its redirection: the screen and keys then go through
// the controlling terminal. When there is no terminal at all (none, or TERM unset, unknown,
// "dumb" or without cursor addressing), or the input ends, the program ends with a message on
// standard error and status kNoTerminalStatus.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "pc/machine.hpp"

namespace term {

class CursesScreen;
class TerminalStreams;

class Terminal final : public pc::KeySource {
 public:
  static constexpr int kNoTerminalStatus = 1;

  // Takes the terminal and makes a machine for it, in video mode 3 on a colour terminal
  // and 7 on one without colours, installed as the current machine for the terminal's life.
  Terminal();
  // Takes the terminal for a machine the caller made and keeps. A mode-7 machine, or a
  // terminal without colours, is shown in monochrome.
  explicit Terminal(pc::Machine& machine);
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  pc::Machine& machine() { return *machine_; }

  // Shows the active page now.
  void present();
  // Presents, then waits for the next key the terminal knows.
  pc::KeyPair next_key() override;
  // Presents, then answers at once whether a key (or a resize the machine asked to hear
  // of) is there; the key is kept for next_key.
  bool key_ready() override;
  bool can_poll() const override { return true; }

  // For code that shows the console only now and then (a host calling the viewer): takes
  // the terminal for the current machine on first use, and gives it back on detach. With a
  // terminal already taken, attach_if_needed returns that one and detach leaves it alone.
  static Terminal& attach_if_needed();
  // As attach_if_needed, but a library must not end its host: without a terminal, returns
  // nullptr and says why in one sentence, with nothing touched.
  static Terminal* attach_if_possible(std::string& why);
  static void detach();
  // The terminal taken now, if any.
  static Terminal* active();

 private:
  struct NoExit {};
  Terminal(pc::Machine& machine, NoExit, std::string& why);
  // Takes the terminal; on failure the reason, with nothing taken.
  std::string start();
  void take_keyboard();
  void give_back();
  // Gives the terminal back when the program calls exit() with a terminal still taken.
  static void give_back_at_exit();
  [[noreturn]] void stop(const std::string& message);
  [[noreturn]] void input_ended();

  std::unique_ptr<TerminalStreams> streams_;
  std::unique_ptr<CursesScreen> screen_;
  std::unique_ptr<pc::Machine> own_machine_;
  std::optional<pc::ScopedMachine> scope_;
  pc::Machine* machine_ = nullptr;
  pc::KeySource* previous_key_source_ = nullptr;
  // The key key_ready found, until next_key delivers it.
  std::optional<pc::KeyPair> ready_key_;
};

}  // namespace term
