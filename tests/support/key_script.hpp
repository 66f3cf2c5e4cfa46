// Key scripts for headless tests: named keys and typed text as the PC key pairs the
// keyboard BIOS reports, one entry type for every test folder.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "pc/keys.hpp"

namespace testing_support {

// The US-layout key pairs that type `text`; throws for a character no key types.
inline std::vector<pc::KeyPair> typed(std::string_view text) {
  std::vector<pc::KeyPair> pairs;
  for (const char c : text) {
    const auto key = pc::key_for_char(c);
    if (!key) throw std::invalid_argument("no key types this character");
    pairs.push_back(*key);
  }
  return pairs;
}

// A key script entry: a named key (pc::keys::Enter, pc::keys::function_key(10), ...) or a
// run of typed characters ("G12").
struct Key {
  Key(pc::KeyPair pair) : pairs{pair} {}                // NOLINT: implicit on purpose
  Key(const char* text) : pairs(typed(text)) {}         // NOLINT: implicit on purpose
  Key(const std::string& text) : pairs(typed(text)) {}  // NOLINT: implicit on purpose
  std::vector<pc::KeyPair> pairs;
};

}  // namespace testing_support
