// The fit layout's cell texts, remembered by value: a redraw that shows values it showed
// before (paging back and forth, a screen laid out again) copies their texts instead of
// formatting them anew. A fixed table of sets of a few slots each keeps the memory bounded;
// a value whose slots other values took is simply formatted again.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "element.hpp"
#include "engine.hpp"
#include "numtext.hpp"

namespace fit {

class CellTexts {
 public:
  // Forgets every text: the next texts are of this kind and width.
  void reset(engine::Kind kind, int cell_width);
  // Appends the cell's text, cell_width characters, as append_cell writes it.
  void append(std::string& line, const std::optional<engine::Element>& value);

 private:
  static constexpr std::size_t kWays = 4;
  static constexpr int kSetBits = 11;
  static constexpr std::size_t kSets = std::size_t{1} << kSetBits;
  static constexpr std::size_t kSlots = kWays * kSets;
  engine::Kind kind_ = engine::Kind::R8;
  std::size_t width_ = 0;
  // A slot's key and text are read only once it is used: they are allocated once and never
  // cleared, so the pages of slots the screen never needs are not touched (a small matrix
  // starts without them).
  std::unique_ptr<std::uint64_t[]> keys_;
  std::vector<bool> used_;
  std::vector<std::uint8_t> next_;  // per set: the way a new text takes
  std::unique_ptr<char[]> texts_;   // slot k's text at k x width_
  std::size_t texts_width_ = 0;     // the width texts_ was allocated for
};

}  // namespace fit
