// The terminal probe: draws known cells with the console primitives and shows every key pair
// it receives, so that end-to-end tests and the byte benchmark can watch the terminal
// frontend from outside. `--quiet` leaves the key line out (for byte counts). `--lazy` takes
// the terminal only when a key is wanted (Terminal::attach_if_needed), and Ctrl+D gives it
// back (Terminal::detach): the probe then prints "DETACHED" on the shell's screen and reads a
// line in the terminal's own line mode before it goes on.
//
// Screen: row 0 "PROBE READY"; rows 2-4 a single-line box at columns 2-11 and a double-line
// box at columns 20-29; row 6 the arrows 18h-1Bh at columns 2-5 and the guillemets AEh AFh
// at columns 10-11; row 8 "REVERSE" (70h) at column 2, "BLUE" (1Fh) at 12, "RED" (4Eh) at 20,
// "BLINK" (87h) at 28, "UNDER" (01h) at 36; row 10 the codes 01h-06h at columns 2-7;
// row 20 "KEY ss cc #n" for the n-th key (scan and character code in hex); row 24
// "LAST ROW", with the cursor at (24, 9) after every key.
//
// Commands are Ctrl keys that no test needs as keys: Ctrl+E hides the cursor (Vcuroff),
// Ctrl+R shows it (Vcuron), Ctrl+T sets a shape that starts below its end; Ctrl+X makes an
// orderly stop, Ctrl+K calls exit(3), Ctrl+B aborts, Ctrl+G reads past a heap block (a
// sanitizer report in a sanitizer build, nothing otherwise); Ctrl+W changes two cells (12, 40-41),
// Ctrl+F every cell of the screen; Ctrl+P polls the keyboard (Kcheckkey) every 10 ms, row 14
// counting "POLLING n", until a key waits, then shows "POLLED" and reads that key as the
// next one; Ctrl+Q ends the program normally.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>

#include "pc/machine.hpp"
#include "screen.hpp"
#include "stop.hpp"
#include "terminal/terminal.hpp"

namespace {

constexpr std::uint8_t kPage = 0;
constexpr std::uint8_t kNormal = 0x07;
constexpr std::uint8_t kKeyRow = 20;
constexpr std::uint8_t kLastRow = 24;
constexpr std::uint8_t kCursorColumn = 9;

void put(std::uint8_t attribute, std::string_view text, std::uint8_t row, std::uint8_t column) {
  Vputsat(attribute, text, row, column, kPage);
}

void put_code(std::uint8_t attribute, std::uint8_t code, std::uint8_t row, std::uint8_t column) {
  Vputcat(attribute, code, row, column, kPage);
}

void draw_box(std::uint8_t left, const std::uint8_t (&parts)[6]) {
  // parts: top-left, horizontal, top-right, vertical, bottom-left, bottom-right
  put_code(kNormal, parts[0], 2, left);
  put_code(kNormal, parts[2], 2, static_cast<std::uint8_t>(left + 9));
  put_code(kNormal, parts[4], 4, left);
  put_code(kNormal, parts[5], 4, static_cast<std::uint8_t>(left + 9));
  for (std::uint8_t i = 1; i < 9; ++i) {
    put_code(kNormal, parts[1], 2, static_cast<std::uint8_t>(left + i));
    put_code(kNormal, parts[1], 4, static_cast<std::uint8_t>(left + i));
  }
  put_code(kNormal, parts[3], 3, left);
  put_code(kNormal, parts[3], 3, static_cast<std::uint8_t>(left + 9));
}

void draw_screen() {
  Vcls();
  put(kNormal, "PROBE READY", 0, 0);
  draw_box(2, {0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9});
  draw_box(20, {0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC});
  for (std::uint8_t i = 0; i < 4; ++i) {
    put_code(kNormal, static_cast<std::uint8_t>(0x18 + i), 6, static_cast<std::uint8_t>(2 + i));
  }
  put_code(kNormal, 0xAE, 6, 10);
  put_code(kNormal, 0xAF, 6, 11);
  put(0x70, "REVERSE", 8, 2);
  put(0x1F, "BLUE", 8, 12);
  put(0x4E, "RED", 8, 20);
  put(0x87, "BLINK", 8, 28);
  put(0x01, "UNDER", 8, 36);
  for (std::uint8_t i = 0; i < 6; ++i) {
    put_code(kNormal, static_cast<std::uint8_t>(1 + i), 10, static_cast<std::uint8_t>(2 + i));
  }
  put(kNormal, "LAST ROW", kLastRow, 0);
}

void show_key(std::int16_t scan, std::int16_t character, int count) {
  char line[40];
  std::snprintf(line, sizeof line, "KEY %02X %02X #%d", scan, character, count);
  Vscroll(0, kNormal, kKeyRow, 0, kKeyRow, 79);
  put(kNormal, line, kKeyRow, 0);
}

void change_two_cells(bool& flip) {
  flip = !flip;
  put(kNormal, flip ? "AB" : "ab", 12, 40);
}

void change_every_cell(bool& flip) {
  flip = !flip;
  const std::string row(80, flip ? 'X' : 'O');
  for (std::uint8_t r = 0; r < 25; ++r) put(flip ? 0x1E : 0x2F, row, r, 0);
}

void read_past_a_block() {
#if defined(__SANITIZE_ADDRESS__)
  auto* block = new volatile char[4];
  // The index comes from a volatile, so the compiler cannot see the fault ahead of time.
  volatile std::size_t past_the_end = 4;
  const char byte = block[past_the_end];
  delete[] block;
  std::printf("%d", byte);
#endif
}

void poll_until_a_key_waits() {
  for (int turn = 1;; ++turn) {
    std::int16_t waiting = 0;
    Kcheckkey(waiting);
    if (waiting != 0) break;
    char line[40];
    std::snprintf(line, sizeof line, "POLLING %d", turn);
    Vscroll(0, kNormal, 14, 0, 14, 79);
    put(kNormal, line, 14, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  Vscroll(0, kNormal, 14, 0, 14, 79);
  put(kNormal, "POLLED", 14, 0);
}

int run(bool quiet, bool lazy) {
  draw_screen();
  bool two_cells = false;
  bool every_cell = false;
  for (int count = 1;; ++count) {
    Vsetcur(kLastRow, kCursorColumn, kPage);
    if (lazy) term::Terminal::attach_if_needed();
    std::int16_t scan = 0;
    std::int16_t character = 0;
    Kgetkey(scan, character);
    if (!quiet) show_key(scan, character, count);
    switch (character) {
      case 0x04:
        if (lazy) {
          term::Terminal::detach();
          std::cout << "DETACHED" << std::endl;
          std::string line;
          if (!std::getline(std::cin, line)) return 1;
        }
        break;
      case 0x05:
        Vcuroff();
        break;
      case 0x12:
        Vcuron();
        break;
      case 0x14:
        pc::Machine::current().set_cursor_shape(0x0706);
        break;
      case 0x18:
        console::orderly_stop("Probe stop requested.");
      case 0x0B:
        std::exit(3);
      case 0x02:
        std::abort();
      case 0x07:
        read_past_a_block();
        break;
      case 0x17:
        change_two_cells(two_cells);
        break;
      case 0x06:
        change_every_cell(every_cell);
        break;
      case 0x10:
        poll_until_a_key_waits();
        break;
      case 0x11:
        return 0;
      default:
        break;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool quiet = false;
  bool lazy = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option(argv[i]);
    quiet = quiet || option == "--quiet";
    lazy = lazy || option == "--lazy";
  }
  if (lazy) return run(quiet, true);
  term::Terminal terminal;
  return run(quiet, false);
}
