#include "terminal/terminal.hpp"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "terminal/curses_screen.hpp"

namespace term {

namespace {

// The machine knows the terminal's size, so a program can ask for a mode that fills it.
void tell_terminal_size(const CursesScreen& screen, pc::Machine& machine) {
  int rows = 0;
  int columns = 0;
  screen.size(rows, columns);
  machine.set_terminal_size(rows, columns);
}

Terminal*& active_terminal() {
  static Terminal* terminal = nullptr;
  return terminal;
}

std::unique_ptr<Terminal>& lazy_terminal() {
  static std::unique_ptr<Terminal> terminal;
  return terminal;
}

[[noreturn]] void fail(const std::string& reason) {
  std::fprintf(stderr, "%s The program needs a terminal and stops.\n", reason.c_str());
  std::fflush(stderr);
  std::exit(Terminal::kNoTerminalStatus);
}

}  // namespace

Terminal::Terminal() {
  start();
  own_machine_ = std::make_unique<pc::Machine>(screen_->has_colours() ? 3 : 7);
  machine_ = own_machine_.get();
  scope_.emplace(*machine_);
  previous_key_source_ = machine_->key_source();
  machine_->set_key_source(this);
  machine_->set_stop_handler([this](const std::string& message) { stop(message); });
  tell_terminal_size(*screen_, *machine_);
}

Terminal::Terminal(pc::Machine& machine) : machine_(&machine) {
  start();
  previous_key_source_ = machine_->key_source();
  machine_->set_key_source(this);
  machine_->set_stop_handler([this](const std::string& message) { stop(message); });
}

void Terminal::start() {
  if (active_terminal() != nullptr) throw std::logic_error("the terminal is taken already");
  // The user's locale decides between Unicode glyphs and the ASCII stand-ins.
  std::setlocale(LC_ALL, "");
  std::string error;
  screen_ = CursesScreen::open(error);
  if (!screen_) fail(error);
  active_terminal() = this;
  static const bool registered = std::atexit(give_back_at_exit) == 0;
  (void)registered;
}

void Terminal::give_back_at_exit() {
  if (Terminal* terminal = active_terminal()) {
    terminal->present();
    terminal->give_back();
  }
}

Terminal::~Terminal() {
  present();
  give_back();
  machine_->set_key_source(previous_key_source_);
  machine_->set_stop_handler(nullptr);
  scope_.reset();
  if (active_terminal() == this) active_terminal() = nullptr;
}

void Terminal::give_back() {
  if (screen_) screen_->close();
}

void Terminal::present() {
  if (screen_) screen_->present(*machine_);
}

pc::KeyPair Terminal::next_key() {
  tell_terminal_size(*screen_, *machine_);
  if (const auto key = screen_->read_key(*machine_)) {
    if (*key == pc::keys::Resize) tell_terminal_size(*screen_, *machine_);
    return *key;
  }
  input_ended();
}

void Terminal::stop(const std::string& message) {
  present();
  give_back();
  std::printf("%s\n%s\n", message.c_str(), std::string(pc::kStopLine).c_str());
  std::fflush(stdout);
  std::exit(0);
}

void Terminal::input_ended() {
  give_back();
  std::fprintf(stderr, "The terminal's input has ended; the program stops.\n");
  std::fflush(stderr);
  std::exit(kNoTerminalStatus);
}

Terminal& Terminal::attach_if_needed() {
  if (Terminal* terminal = active_terminal()) return *terminal;
  // The machine first: made before the terminal, it is still there when the terminal is
  // given back at the program's exit.
  pc::Machine& machine = pc::Machine::current();
  auto& lazy = lazy_terminal();
  lazy = std::make_unique<Terminal>(machine);
  return *lazy;
}

void Terminal::detach() {
  lazy_terminal().reset();
}

Terminal* Terminal::active() {
  return active_terminal();
}

}  // namespace term
