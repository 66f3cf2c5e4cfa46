#include "terminal/terminal.hpp"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "terminal/curses_screen.hpp"
#include "terminal/terminal_streams.hpp"

namespace term {

namespace {

// The machine knows the terminal's size, so a program can ask for a mode that fills it.
void tell_terminal_size(const CursesScreen& screen, pc::Machine& machine) {
  int rows = 0;
  int columns = 0;
  screen.size(rows, columns);
  machine.set_terminal_size(rows, columns);
  machine.set_terminal_colours(screen.colours());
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
  if (std::string why = start(); !why.empty()) fail(why);
  own_machine_ = std::make_unique<pc::Machine>(screen_->has_colours() ? 3 : 7);
  machine_ = own_machine_.get();
  scope_.emplace(*machine_);
  take_keyboard();
}

Terminal::Terminal(pc::Machine& machine) : machine_(&machine) {
  if (std::string why = start(); !why.empty()) fail(why);
  take_keyboard();
}

Terminal::Terminal(pc::Machine& machine, NoExit, std::string& why) : machine_(&machine) {
  why = start();
  if (why.empty()) take_keyboard();
}

void Terminal::take_keyboard() {
  previous_key_source_ = machine_->key_source();
  machine_->set_key_source(this);
  machine_->set_stop_handler([this](const std::string& message) { stop(message); });
  tell_terminal_size(*screen_, *machine_);
}

std::string Terminal::start() {
  if (active_terminal() != nullptr) throw std::logic_error("the terminal is taken already");
  std::string why;
  streams_ = TerminalStreams::find(why);
  if (!streams_) return why;
  // The user's locale decides between Unicode glyphs and the ASCII stand-ins: its character
  // set is all the terminal needs. The other categories stay as they were, so a host's own
  // number formatting and messages do not change under it (and start-up loads one category).
  std::setlocale(LC_CTYPE, "");
  streams_->take_standard_streams();
  screen_ = CursesScreen::open(why);
  if (!screen_) {
    streams_.reset();
    return why;
  }
  active_terminal() = this;
  static const bool registered = std::atexit(give_back_at_exit) == 0;
  (void)registered;
  return {};
}

void Terminal::give_back_at_exit() {
  if (Terminal* terminal = active_terminal()) {
    terminal->present();
    terminal->give_back();
  }
}

Terminal::~Terminal() {
  if (!screen_) return;  // never took the terminal
  present();
  give_back();
  machine_->set_key_source(previous_key_source_);
  machine_->set_stop_handler(nullptr);
  scope_.reset();
  if (active_terminal() == this) active_terminal() = nullptr;
}

void Terminal::give_back() {
  if (screen_) screen_->close();
  streams_.reset();
}

void Terminal::present() {
  if (!screen_) return;
  screen_->present(*machine_);
  for (const std::string& bytes : machine_->take_terminal_sends()) screen_->send_raw(bytes);
}

bool Terminal::key_ready() {
  if (ready_key_) return true;
  tell_terminal_size(*screen_, *machine_);
  present();
  const std::optional<Input> input = screen_->poll_input();
  if (!input) return false;
  if (input->kind == Input::Kind::Key) {
    ready_key_ = input->key;
  } else if (input->kind == Input::Kind::Resized && machine_->resize_keys()) {
    tell_terminal_size(*screen_, *machine_);
    ready_key_ = pc::keys::Resize;
  }
  // The end of input shows on the next read that waits for a key.
  return ready_key_.has_value();
}

pc::KeyPair Terminal::next_key() {
  if (ready_key_) {
    const pc::KeyPair key = *ready_key_;
    ready_key_.reset();
    return key;
  }
  for (;;) {
    tell_terminal_size(*screen_, *machine_);
    present();
    const Input input = screen_->read_input();
    if (input.kind == Input::Kind::Key) return input.key;
    if (input.kind == Input::Kind::Ended) input_ended();
    // A resize: the next turn presents the whole page again, and a program that lays
    // itself out to the terminal hears of it.
    if (machine_->resize_keys()) {
      tell_terminal_size(*screen_, *machine_);
      return pc::keys::Resize;
    }
  }
}

void Terminal::stop(const std::string& message) {
  present();
  give_back();
  pc::print_stop(message);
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

Terminal* Terminal::attach_if_possible(std::string& why) {
  if (Terminal* terminal = active_terminal()) return terminal;
  pc::Machine& machine = pc::Machine::current();
  auto terminal = std::unique_ptr<Terminal>(new Terminal(machine, NoExit{}, why));
  if (!why.empty()) return nullptr;
  lazy_terminal() = std::move(terminal);
  return lazy_terminal().get();
}

void Terminal::detach() {
  lazy_terminal().reset();
}

Terminal* Terminal::active() {
  return active_terminal();
}

}  // namespace term
