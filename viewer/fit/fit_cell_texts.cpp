#include "fit_cell_texts.hpp"

#include <bit>

#include "fit_layout.hpp"

namespace fit {
namespace {

// The value's bits: the matrix has one kind, so they name the value (complex values have
// two parts and are not remembered).
std::uint64_t bits_of(const engine::Element& value) {
  switch (engine::family_of(value.kind)) {
    case engine::Family::Float:
    case engine::Family::Complex:
      return std::bit_cast<std::uint64_t>(value.real);
    case engine::Family::Unsigned:
      return value.unsigned_;
    case engine::Family::Signed:
    case engine::Family::Bool:
      break;
  }
  return static_cast<std::uint64_t>(value.integer);
}

}  // namespace

void CellTexts::reset(engine::Kind kind, int cell_width) {
  kind_ = kind;
  width_ = static_cast<std::size_t>(cell_width);
  if (!keys_) keys_ = std::make_unique_for_overwrite<std::uint64_t[]>(kSlots);
  if (!texts_ || texts_width_ != width_) {
    texts_ = std::make_unique_for_overwrite<char[]>(kSlots * width_);
    texts_width_ = width_;
  }
  used_.assign(kSlots, false);
  next_.assign(kSets, 0);
}

void CellTexts::append(std::string& line, const std::optional<engine::Element>& value) {
  if (!value || width_ == 0 || value->masked ||
      engine::family_of(kind_) == engine::Family::Complex) {
    append_cell(line, kind_, static_cast<int>(width_), value);
    return;
  }
  // The top bits of the product: they depend on every bit of the value.
  const std::uint64_t key = bits_of(*value);
  const std::size_t set =
      static_cast<std::size_t>(((key ^ (key >> 29)) * 0x9E3779B97F4A7C15ULL) >> (64 - kSetBits));
  std::size_t slot = set * kWays;
  const std::size_t last = slot + kWays;
  while (slot < last && !(used_[slot] && keys_[slot] == key)) ++slot;
  if (slot == last) {
    slot = set * kWays + next_[set];
    next_[set] = static_cast<std::uint8_t>((next_[set] + 1) % kWays);
    std::string text;
    append_cell(text, kind_, static_cast<int>(width_), value);
    text.resize(width_, ' ');
    text.copy(&texts_[slot * width_], width_);
    keys_[slot] = key;
    used_[slot] = true;
  }
  const std::size_t at = slot * width_;
  line.append(&texts_[at], width_);
}

}  // namespace fit
