// Raw terminal bytes through the frontend's own key decoding: a curses screen of type
// xterm-256color reads them from a pipe, the curses input adapter turns them into PC key
// pairs. Scripts built of whole keys (printable characters and the xterm sequences of the
// named keys, written out here key by key) must decode to exactly those keys; any other
// bytes must decode without a crash or a hang, never to more keys than bytes.
#include <curses.h>
#include <unistd.h>

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pc/keys.hpp"
#include "terminal/curses_input.hpp"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

struct NamedKey {
  const char* bytes;
  pc::KeyPair pair;
};

// What an xterm sends for the named keys, in both cursor-key modes where they differ.
const NamedKey kNamedKeys[] = {
    {"\x1bOA", pc::keys::Up},
    {"\x1b[A", pc::keys::Up},
    {"\x1bOB", pc::keys::Down},
    {"\x1b[B", pc::keys::Down},
    {"\x1bOC", pc::keys::Right},
    {"\x1b[C", pc::keys::Right},
    {"\x1bOD", pc::keys::Left},
    {"\x1b[D", pc::keys::Left},
    {"\x1bOH", pc::keys::Home},
    {"\x1b[H", pc::keys::Home},
    {"\x1bOF", pc::keys::End},
    {"\x1b[F", pc::keys::End},
    {"\x1b[5~", pc::keys::PgUp},
    {"\x1b[6~", pc::keys::PgDn},
    {"\x1b[2~", pc::keys::Insert},
    {"\x1b[3~", pc::keys::Delete},
    {"\x1b[1;5D", pc::keys::CtrlLeft},
    {"\x1b[1;5C", pc::keys::CtrlRight},
    {"\x1bOP", pc::keys::function_key(1)},
    {"\x1bOQ", pc::keys::function_key(2)},
    {"\x1bOR", pc::keys::function_key(3)},
    {"\x1bOS", pc::keys::function_key(4)},
    {"\x1b[15~", pc::keys::function_key(5)},
    {"\x1b[17~", pc::keys::function_key(6)},
    {"\x1b[18~", pc::keys::function_key(7)},
    {"\x1b[19~", pc::keys::function_key(8)},
    {"\x1b[20~", pc::keys::function_key(9)},
    {"\x1b[21~", pc::keys::function_key(10)},
    {"\r", pc::keys::Enter},
    {"\t", pc::keys::Tab},
    {"\x7f", pc::keys::Backspace},
};

// Decodes bytes as the frontend does: a curses screen of its own for each script (curses
// may drop what follows a broken character, which must not spill into the next script),
// reading from a pipe that already holds all the bytes.
std::vector<pc::KeyPair> decode(const std::string& bytes) {
  int fds[2];
  check(pipe(fds) == 0);
  check(write(fds[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
  FILE* in = fdopen(fds[0], "r");
  FILE* out = std::fopen("/dev/null", "w");
  check(in != nullptr && out != nullptr);
  SCREEN* screen = newterm("xterm-256color", out, in);
  check(screen != nullptr);
  set_term(screen);
  noecho();
  set_escdelay(0);  // every byte is in the pipe before decoding starts
  WINDOW* pad = newpad(1, 1);
  check(pad != nullptr);
  keypad(pad, TRUE);
  wtimeout(pad, 0);
  std::vector<pc::KeyPair> keys;
  {
    term::CursesInput input(pad);
    for (;;) {
      const term::Input next = input.read();
      if (next.kind != term::Input::Kind::Key) break;
      keys.push_back(next.key);
    }
  }
  delwin(pad);
  endwin();
  delscreen(screen);
  std::fclose(in);
  std::fclose(out);
  close(fds[1]);
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool locale_set = std::setlocale(LC_ALL, "C.UTF-8") != nullptr;
  check(locale_set);
  // Small enough for the pipe to hold at once.
  if (size == 0 || size > 2048) return 0;
  if ((data[0] & 1) != 0) {
    // A script of whole keys: each byte names a named key or a printable character.
    std::string bytes;
    std::vector<pc::KeyPair> expected;
    for (std::size_t i = 1; i < size; ++i) {
      const std::size_t pick = data[i] % (std::size(kNamedKeys) + 95);
      if (pick < std::size(kNamedKeys)) {
        bytes += kNamedKeys[pick].bytes;
        expected.push_back(kNamedKeys[pick].pair);
      } else {
        const char c = static_cast<char>(0x20 + pick - std::size(kNamedKeys));
        bytes += c;
        const auto pair = pc::key_for_char(c);
        check(pair.has_value() && pair->character == static_cast<std::uint8_t>(c));
        expected.push_back(*pair);
      }
    }
    check(decode(bytes) == expected);
  } else {
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::vector<pc::KeyPair> keys = decode(bytes);
    check(keys.size() <= bytes.size());
    for (const pc::KeyPair& key : keys) check(key.scan != 0 || key.character != 0);
  }
  return 0;
}
