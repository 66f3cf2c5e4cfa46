// PC key pairs (scan code, character code) as the keyboard BIOS reports them, with the
// US-layout scan codes of the printable characters.
#pragma once

#include <cstdint>
#include <optional>

namespace pc {

struct KeyPair {
  std::uint8_t scan = 0;
  std::uint8_t character = 0;
  friend bool operator==(const KeyPair&, const KeyPair&) = default;
};

namespace keys {
inline constexpr KeyPair Enter{0x1C, 0x0D};
inline constexpr KeyPair Esc{0x01, 0x1B};
inline constexpr KeyPair Backspace{0x0E, 0x08};
inline constexpr KeyPair Tab{0x0F, 0x09};
inline constexpr KeyPair Up{0x48, 0};
inline constexpr KeyPair Down{0x50, 0};
inline constexpr KeyPair Left{0x4B, 0};
inline constexpr KeyPair Right{0x4D, 0};
inline constexpr KeyPair PgUp{0x49, 0};
inline constexpr KeyPair PgDn{0x51, 0};
inline constexpr KeyPair Home{0x47, 0};
inline constexpr KeyPair End{0x4F, 0};
inline constexpr KeyPair CtrlLeft{0x73, 0};
inline constexpr KeyPair CtrlRight{0x74, 0};
inline constexpr KeyPair Insert{0x52, 0};
inline constexpr KeyPair Delete{0x53, 0};
// Not a key: the terminal's size changed (delivered only to a machine that asks for it).
// Character 0 and a scan code no key has, so code that does not know it passes it by.
inline constexpr KeyPair Resize{0xFF, 0};
// F1 to F10 have the scan codes 3Bh to 44h.
constexpr KeyPair function_key(int n) {
  return KeyPair{static_cast<std::uint8_t>(0x3A + n), 0};
}
}  // namespace keys

// The key pair of a printable ASCII character (20h-7Eh) on a US keyboard, or nothing.
std::optional<KeyPair> key_for_char(char c);

}  // namespace pc
