// The emulated PC under the console primitives: a 1 MiB real-mode address space with the
// BIOS data area and text display memory, the video and keyboard services, the retrace
// status port, DOS memory blocks and the orderly stop. Everything above the primitives is
// written as if it ran on the PC; no address, however wild, reaches outside this machine.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pc/address_space.hpp"
#include "pc/colour_plane.hpp"
#include "pc/dos_arena.hpp"
#include "pc/keys.hpp"

namespace pc {

// Where key presses come from: the terminal frontend, or a script in tests. next_key blocks
// until a key is there; a source that can deliver no more keys never returns normally.
// key_ready answers at once whether next_key would return without waiting; a source that
// cannot tell says no, so long work polling it simply runs to its end.
class KeySource {
 public:
  virtual ~KeySource() = default;
  virtual KeyPair next_key() = 0;
  virtual bool key_ready() { return false; }
  // Whether key_ready tells: a source that cannot is never waited on for news while idle.
  virtual bool can_poll() const { return false; }
};

// Receives the orderly stop: the message the program showed, then it must end the process
// with status 0 (the frontend) or leave by throwing (tests). It must not return.
using StopHandler = std::function<void(const std::string& message)>;

// The console line that follows the message of an orderly stop.
inline constexpr std::string_view kStopLine = "Stop - Program terminated.";

// The orderly stop on the console: the message, then kStopLine, each on a line of its own,
// flushed to standard output.
void print_stop(const std::string& message);

// Display memory segments and the layout of a text page.
inline constexpr std::uint16_t kColourSegment = 0xB800;
inline constexpr std::uint16_t kMonoSegment = 0xB000;
inline constexpr std::uint16_t kPageParagraphs = 0x100;
inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;
inline constexpr int kPages = 8;
inline constexpr std::uint16_t kHiddenCursor = 0x2000;
// Text modes of other sizes: at most 255 columns and rows, and a page within the 32 KiB of
// display memory from the mode's segment (240 x 64 takes 30,720 bytes).
inline constexpr int kMaxModeColumns = 255;
inline constexpr int kMaxModeRows = 255;
inline constexpr int kDisplayBytes = 0x8000;

// Byte offset of screen cell (row, column) from the start of its display page: one word per
// cell (character, then attribute), rows one after another. The one place that lays cells out.
// A text mode of another width (Machine::columns) lays its rows out the same way.
constexpr std::uint16_t cell_offset(int row, int column, int columns = kColumns) {
  return static_cast<std::uint16_t>(row * columns * 2 + column * 2);
}

class Machine {
 public:
  static constexpr std::uint32_t kMemorySize = 1u << 20;

  // A fresh machine in video mode 3 (colour) or 7 (monochrome): every cell of every page a
  // blank of attribute 07h, every cursor at (0, 0) with the mode's usual shape.
  explicit Machine(std::uint8_t mode = 3);
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // The machine the primitives work on. Without an installed one, a default colour machine.
  static Machine& current();

  // Memory. A segment:offset pair names byte (segment x 16 + offset) modulo 1 MiB.
  static std::uint32_t linear(std::uint16_t segment, std::uint16_t offset) {
    return ((std::uint32_t{segment} << 4) + offset) & (kMemorySize - 1);
  }
  std::uint8_t byte(std::uint32_t address) const {
    return memory_.data()[address & (kMemorySize - 1)];
  }
  void set_byte(std::uint32_t address, std::uint8_t value) {
    memory_.data()[address & (kMemorySize - 1)] = value;
  }
  std::uint16_t word(std::uint16_t segment, std::uint16_t offset) const;
  void set_word(std::uint16_t segment, std::uint16_t offset, std::uint16_t value);

  // Video services (interrupt 10h).
  void set_cursor_shape(std::uint16_t shape);                                 // 01h
  void set_cursor(std::uint8_t page, std::uint8_t row, std::uint8_t column);  // 02h
  void get_cursor(std::uint8_t page, std::uint8_t& row, std::uint8_t& column,
                  std::uint16_t& shape) const;  // 03h
  void scroll_up(std::uint8_t lines, std::uint8_t attribute, std::uint8_t top, std::uint8_t left,
                 std::uint8_t bottom, std::uint8_t right);  // 06h
  std::uint16_t read_cell(std::uint8_t page) const;         // 08h: character low, attribute high
  void write_cell(std::uint8_t page, std::uint8_t character, std::uint8_t attribute,
                  std::uint16_t count);                                                   // 09h
  void video_state(std::uint8_t& mode, std::uint8_t& columns, std::uint8_t& page) const;  // 0Fh

  // A text mode of another size in the current mode number (3 or 7): columns at 40:4A,
  // rows - 1 at 40:84, the page size at 40:4C (bytes, a multiple of 256). Every page that
  // fits display memory is blanked with attribute 07h, the active page is 0 and every
  // cursor goes to (0, 0), as a mode set does. The size is cut to what display memory and
  // the byte-wide cursor hold; 80 x 25 is the mode the machine starts in.
  void set_text_mode(int columns, int rows);
  // The largest mode size display memory holds for a wished size: columns first.
  static void fitting_mode(int& columns, int& rows);
  int columns() const;
  int rows() const;
  std::uint16_t page_bytes() const;
  // Byte offset of cell (row, column) in a page of the current mode.
  std::uint16_t cell_offset(int row, int column) const {
    return pc::cell_offset(row, column, columns());
  }

  // The terminal the machine is shown on, as its frontend reports it: rows and columns,
  // 0 when no terminal tells (a headless machine).
  void set_terminal_size(int rows, int columns) {
    terminal_rows_ = rows;
    terminal_columns_ = columns;
  }
  int terminal_rows() const { return terminal_rows_; }
  int terminal_columns() const { return terminal_columns_; }
  // A program that lays itself out to the terminal asks for keys::Resize, which the
  // frontend then delivers after the terminal's size changed; others never see it.
  void set_resize_keys(bool wanted) { resize_keys_ = wanted; }
  bool resize_keys() const { return resize_keys_; }
  // The colours the terminal shows, as its frontend reports them: 0 (none), 8, 16, 256 or
  // 2^24 (direct colour); 0 on a headless machine unless a test says otherwise.
  void set_terminal_colours(int colours) { terminal_colours_ = colours; }
  int terminal_colours() const { return terminal_colours_; }
  // Colours of cells beyond their attributes; a new text mode clears it.
  ColourPlane& colour_plane() { return colour_plane_; }
  const ColourPlane& colour_plane() const { return colour_plane_; }

  // Helpers over the BIOS data area and display memory, for the frontend and tests.
  std::uint8_t mode() const;
  std::uint8_t active_page() const;
  std::uint16_t cursor_shape() const;
  // Segment of a display page in the current mode (mode 7: B000h, else B800h, plus the page).
  std::uint16_t page_segment(std::uint8_t page) const;
  // Character (low) and attribute (high) of screen cell (row, column) of a page.
  std::uint16_t cell(std::uint8_t page, int row, int column) const;

  // The colour adapter status port 3DAh: bit 0 alternates on every read, so a retrace
  // wait (bit 0 seen 0, then 1) completes at once. Waits are counted for tests.
  std::uint8_t read_status_port();
  void wait_retrace();
  std::uint64_t retrace_waits() const { return retrace_waits_; }

  // Keyboard service 00h: the next key pair from the key source.
  void set_key_source(KeySource* source) { key_source_ = source; }
  KeySource* key_source() const { return key_source_; }
  KeyPair read_key();
  // Keyboard service 01h: whether a key waits, without taking it (read_key delivers it).
  bool key_waiting();
  // Puts keys back ahead of those still to come, in their order: keys typed during long
  // work that polled the keyboard are read after it as if they had waited all along.
  void keep_keys(const std::vector<KeyPair>& keys);

  // Bytes for the terminal itself, beside the screen (a clipboard sequence): the frontend
  // sends them after its next present; headless, they wait here for whoever takes them.
  void send_to_terminal(std::string bytes) { terminal_sends_.push_back(std::move(bytes)); }
  std::vector<std::string> take_terminal_sends() { return std::exchange(terminal_sends_, {}); }

  // DOS services 48h and 49h.
  DosArena& dos() { return dos_; }

  // The orderly stop after a fatal error. Does not return.
  void set_stop_handler(StopHandler handler) { stop_handler_ = std::move(handler); }
  [[noreturn]] void stop(const std::string& message);

  // The cursor shape saved by Vcuroff: program state, reset with the machine.
  std::uint16_t saved_cursor_shape = 0;

 private:
  // Zero until touched; only the pages written cost host memory.
  AddressSpace memory_;
  DosArena dos_;
  KeySource* key_source_ = nullptr;
  // Keys put back by keep_keys: read before any the source still holds.
  std::deque<KeyPair> kept_keys_;
  std::vector<std::string> terminal_sends_;
  StopHandler stop_handler_;
  std::uint8_t status_port_ = 0;
  std::uint64_t retrace_waits_ = 0;
  int terminal_rows_ = 0;
  int terminal_columns_ = 0;
  bool resize_keys_ = false;
  int terminal_colours_ = 0;
  ColourPlane colour_plane_;
};

// Installs a machine as the current one for its lifetime, and puts the previous one back.
class ScopedMachine {
 public:
  explicit ScopedMachine(Machine& machine);
  ~ScopedMachine();
  ScopedMachine(const ScopedMachine&) = delete;
  ScopedMachine& operator=(const ScopedMachine&) = delete;

 private:
  Machine* previous_;
};

}  // namespace pc
