#include "terminal/glyphs.hpp"

#include <array>

#include "pc/cp437.hpp"

namespace term {

namespace {

// One table row; both members are plain data, so the whole table can be constexpr.
struct Fallback {
  // Printable ASCII when line_drawing is false; otherwise it is an ACS letter and is not printed
  // as itself.
  char character;
  bool line_drawing;
};

// The stand-ins, code by code: box lines, blocks, arrows and a few signs as curses's
// line-drawing characters (single and double lines alike), letters with accents as the
// plain letter, everything else as the nearest ASCII sign.
constexpr std::array<Fallback, 256> kFallbacks = {{
    {' ', false}, {'o', false}, {'o', false},  {'*', false},  {'`', true},  {'*', false},
    {'*', false}, {'~', true},  {'0', true},   {'o', false},  {'0', true},  {'o', false},
    {'o', false}, {'!', false}, {'!', false},  {'*', false},  {'>', false}, {'<', false},
    {'|', false}, {'!', false}, {'P', false},  {'S', false},  {'_', false}, {'|', false},
    {'-', true},  {'.', true},  {'+', true},   {',', true},   {'L', false}, {'-', false},
    {'-', true},  {'.', true},  {' ', false},  {'!', false},  {'"', false}, {'#', false},
    {'$', false}, {'%', false}, {'&', false},  {'\'', false}, {'(', false}, {')', false},
    {'*', false}, {'+', false}, {',', false},  {'-', false},  {'.', false}, {'/', false},
    {'0', false}, {'1', false}, {'2', false},  {'3', false},  {'4', false}, {'5', false},
    {'6', false}, {'7', false}, {'8', false},  {'9', false},  {':', false}, {';', false},
    {'<', false}, {'=', false}, {'>', false},  {'?', false},  {'@', false}, {'A', false},
    {'B', false}, {'C', false}, {'D', false},  {'E', false},  {'F', false}, {'G', false},
    {'H', false}, {'I', false}, {'J', false},  {'K', false},  {'L', false}, {'M', false},
    {'N', false}, {'O', false}, {'P', false},  {'Q', false},  {'R', false}, {'S', false},
    {'T', false}, {'U', false}, {'V', false},  {'W', false},  {'X', false}, {'Y', false},
    {'Z', false}, {'[', false}, {'\\', false}, {']', false},  {'^', false}, {'_', false},
    {'`', false}, {'a', false}, {'b', false},  {'c', false},  {'d', false}, {'e', false},
    {'f', false}, {'g', false}, {'h', false},  {'i', false},  {'j', false}, {'k', false},
    {'l', false}, {'m', false}, {'n', false},  {'o', false},  {'p', false}, {'q', false},
    {'r', false}, {'s', false}, {'t', false},  {'u', false},  {'v', false}, {'w', false},
    {'x', false}, {'y', false}, {'z', false},  {'{', false},  {'|', false}, {'}', false},
    {'~', false}, {'^', false}, {'C', false},  {'u', false},  {'e', false}, {'a', false},
    {'a', false}, {'a', false}, {'a', false},  {'c', false},  {'e', false}, {'e', false},
    {'e', false}, {'i', false}, {'i', false},  {'i', false},  {'A', false}, {'A', false},
    {'E', false}, {'a', false}, {'A', false},  {'o', false},  {'o', false}, {'o', false},
    {'u', false}, {'u', false}, {'y', false},  {'O', false},  {'U', false}, {'c', false},
    {'}', true},  {'Y', false}, {'P', false},  {'f', false},  {'a', false}, {'i', false},
    {'o', false}, {'u', false}, {'n', false},  {'N', false},  {'a', false}, {'o', false},
    {'?', false}, {'-', false}, {'-', false},  {'%', false},  {'%', false}, {'!', false},
    {'<', false}, {'>', false}, {'a', true},   {'a', true},   {'h', true},  {'x', true},
    {'u', true},  {'u', true},  {'u', true},   {'k', true},   {'k', true},  {'u', true},
    {'x', true},  {'k', true},  {'j', true},   {'j', true},   {'j', true},  {'k', true},
    {'m', true},  {'v', true},  {'w', true},   {'t', true},   {'q', true},  {'n', true},
    {'t', true},  {'t', true},  {'m', true},   {'l', true},   {'v', true},  {'w', true},
    {'t', true},  {'q', true},  {'n', true},   {'v', true},   {'v', true},  {'w', true},
    {'w', true},  {'m', true},  {'m', true},   {'l', true},   {'l', true},  {'n', true},
    {'n', true},  {'j', true},  {'l', true},   {'0', true},   {'0', true},  {'0', true},
    {'0', true},  {'0', true},  {'a', false},  {'B', false},  {'G', false}, {'{', true},
    {'S', false}, {'s', false}, {'u', false},  {'t', false},  {'F', false}, {'T', false},
    {'O', false}, {'d', false}, {'8', false},  {'f', false},  {'e', false}, {'n', false},
    {'=', false}, {'g', true},  {'z', true},   {'y', true},   {'(', false}, {')', false},
    {'/', false}, {'~', false}, {'f', true},   {'.', false},  {'.', false}, {'v', false},
    {'n', false}, {'2', false}, {'~', true},   {' ', false},
}};

}  // namespace

Glyph glyph_for(std::uint8_t code) {
  // Any uint8_t from 0 to 255 is a valid index into the 256 rows, so there is no range check and
  // every code gets a result. The table is positional, with row n belonging to code n. Inserting
  // or dropping a row shifts every later code, and a short initializer still compiles, leaving the
  // last rows as {'\0', false}.
  const Fallback& fallback = kFallbacks[code];
  // The table plays no part in the Unicode glyph, so changing a row changes only what terminals
  // without UTF-8 get.
  return Glyph{pc::cp437_to_unicode(code), fallback.character, fallback.line_drawing};
}

}  // namespace term
