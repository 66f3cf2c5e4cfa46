// Helpers of the overview's tests: matrices with known patterns, block sources over them
// (dense and sparse), a key source that also runs checks between keys, and the picture read
// back from display memory and the colour plane as one character a bin.
#pragma once

#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "heat_scale.hpp"
#include "machine_test.hpp"
#include "matrix.hpp"
#include "pc/machine.hpp"
#include "stored_entries.hpp"

namespace overview_testing {

// A dense matrix of doubles, row-major.
struct Dense {
  std::int64_t rows = 0;
  std::int64_t cols = 0;
  std::vector<double> values;
  Dense(std::int64_t r, std::int64_t c, double fill = 0)
      : rows(r), cols(c), values(static_cast<std::size_t>(r * c), fill) {}
  double& at(std::int64_t i, std::int64_t j) {
    return values[static_cast<std::size_t>(i * cols + j)];
  }
  engine::Matrix matrix() {
    engine::Matrix m;
    m.kind = engine::Kind::R8;
    m.rows = rows;
    m.cols = cols;
    m.access = engine::MemoryAccess{reinterpret_cast<std::byte*>(values.data()),
                                    static_cast<std::int64_t>(cols * sizeof(double)),
                                    static_cast<std::int64_t>(sizeof(double))};
    m.title = "TEST";
    return m;
  }
};

// The same values behind a block source; counts the blocks asked for.
class DenseSource : public engine::BlockSource {
 public:
  explicit DenseSource(Dense& d) : d_(d) {}
  engine::SourceResult read_block(std::int64_t row, std::int64_t col, std::int64_t rows,
                                  std::int64_t cols, void* out) override {
    ++reads;
    auto* o = static_cast<double*>(out);
    for (std::int64_t c = 0; c < cols; ++c)
      for (std::int64_t r = 0; r < rows; ++r) o[r + c * rows] = d_.at(row + r, col + c);
    return engine::SourceResult::success();
  }
  engine::SourceResult write_cell(std::int64_t row, std::int64_t col, const void* value) override {
    std::memcpy(&d_.at(row, col), value, sizeof(double));
    return engine::SourceResult::success();
  }
  int reads = 0;

 private:
  Dense& d_;
};

// A sparse source: its stored entries, zero elsewhere.
class SparseSource : public engine::BlockSource, public engine::StoredEntries {
 public:
  std::map<std::pair<std::int64_t, std::int64_t>, double> entries;
  engine::SourceResult read_block(std::int64_t row, std::int64_t col, std::int64_t rows,
                                  std::int64_t cols, void* out) override {
    ++reads;
    auto* o = static_cast<double*>(out);
    for (std::int64_t c = 0; c < cols; ++c)
      for (std::int64_t r = 0; r < rows; ++r) {
        auto at = entries.find({row + r, col + c});
        o[r + c * rows] = at == entries.end() ? 0.0 : at->second;
      }
    return engine::SourceResult::success();
  }
  engine::SourceResult write_cell(std::int64_t row, std::int64_t col, const void* value) override {
    std::memcpy(&entries[{row, col}], value, sizeof(double));
    return engine::SourceResult::success();
  }
  bool visit_stored(
      const std::function<bool(std::int64_t, std::int64_t, double)>& visit) const override {
    for (const auto& [place, value] : entries)
      if (!visit(place.first, place.second, value)) return false;
    return true;
  }
  int reads = 0;
};

// Keys, with checks run where they stand in the script (the screen as the key is asked for).
class CheckedKeys : public pc::KeySource {
 public:
  using Step = std::variant<pc::KeyPair, std::function<void()>>;
  void add(pc::KeyPair key) { steps_.emplace_back(key); }
  void add(const char* text) {
    for (const char* c = text; *c != '\0'; ++c) steps_.emplace_back(*pc::key_for_char(*c));
  }
  void check(std::function<void()> f) { steps_.emplace_back(std::move(f)); }
  pc::KeyPair next_key() override {
    for (;;) {
      if (steps_.empty()) throw testing_support::OutOfKeys();
      Step step = std::move(steps_.front());
      steps_.pop_front();
      if (auto* key = std::get_if<pc::KeyPair>(&step)) return *key;
      std::get<std::function<void()>>(step)();
    }
  }

 private:
  std::deque<Step> steps_;
};

// One character a colour: the scale's steps as hex digits, N a NaN-only bin, # present,
// . absent, blank unseen, ? anything else.
inline char colour_char(pc::Rgb rgb, overview::Scale scale) {
  for (int level = 0; level < overview::kLevels; ++level)
    if (overview::level_colour(level, scale) == rgb) return "0123456789abcdef"[level];
  if (rgb == overview::kNanColour) return 'N';
  if (rgb == overview::kPresentColour) return '#';
  if (rgb == overview::kAbsentColour) return '.';
  if (rgb == 0) return ' ';
  return '?';
}

// The picture's bins as colour characters, two bin rows a screen row, from screen row 1:
// `rows` screen rows of `cols` cells. A cell the box crosses shows its upper bin's colour and
// '+' for the lower one.
inline std::vector<std::string> picture_bins(const pc::Machine& m, int rows, int cols,
                                             overview::Scale scale) {
  std::vector<std::string> out;
  for (int r = 1; r <= rows; ++r) {
    std::string upper;
    std::string lower;
    for (int c = 0; c < cols; ++c) {
      const std::uint16_t cell = m.cell(0, r, c);
      const auto colours = m.colour_plane().at(r, c, m.columns(), cell);
      if (!colours) {
        upper += '-';
        lower += '-';
      } else if ((cell & 0xFF) == 0xDF) {
        upper += colour_char(colours->foreground, scale);
        lower += colour_char(colours->background, scale);
      } else {
        upper += colour_char(colours->background, scale);
        lower += '+';
      }
    }
    out.push_back(upper);
    out.push_back(lower);
  }
  return out;
}

}  // namespace overview_testing
