// Remembered cell texts read exactly as freshly formatted ones, also after their slots were
// taken by other values and after the width changed.
#include "fit_cell_texts.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "fit_layout.hpp"

namespace {

using fit::CellTexts;

// The reference text that each remembered text must equal.
std::string fresh(engine::Kind kind, int width, const std::optional<numtext::Value>& value) {
  return fit::cell_text(kind, width, value);
}

TEST(FitCellTexts, ManyValuesTwiceReadAsFormatted) {
  struct Case {
    engine::Kind kind;
    int width;
  };
  // Two real kinds and two integer kinds, each with its own cell width.
  for (const Case c : {Case{engine::Kind::R8, 15}, Case{engine::Kind::R4, 15},
                       Case{engine::Kind::I2, 8}, Case{engine::Kind::I4, 13}}) {
    CellTexts texts;
    texts.reset(c.kind, c.width);
    // More values than the table holds, twice: evicted slots must not keep old texts.
    for (int pass = 0; pass < 2; ++pass) {
      // Covers -20000 to 19999 in steps of 3. The I4 product stays within int32: 19999 * 100003 is
      // 1,999,959,997. The I2 cast fits int16.
      for (std::int32_t i = -20000; i < 20000; i += 3) {
        std::optional<numtext::Value> value;
        switch (c.kind) {
          case engine::Kind::R8:
            value = numtext::Value(static_cast<double>(i) / 7);
            break;
          case engine::Kind::R4:
            value = numtext::Value(static_cast<float>(i) / 7);
            break;
          case engine::Kind::I2:
            value = numtext::Value(static_cast<std::int16_t>(i));
            break;
          case engine::Kind::I4:
            value = numtext::Value(i * 100003);
            break;
          default:
            break;
        }
        // The "x" prefix checks that append adds to the line rather than replacing it.
        std::string line = "x";
        texts.append(line, value ? std::optional(fit::element_of(c.kind, *value)) : std::nullopt);
        std::string expected = "x";
        expected += fresh(c.kind, c.width, value);
        ASSERT_EQ(line, expected) << i;
      }
    }
    std::string line;
    // An element with no value appends exactly width spaces.
    texts.append(line, std::nullopt);
    EXPECT_EQ(line, std::string(static_cast<std::size_t>(c.width), ' '));
  }
}

TEST(FitCellTexts, AResetToAnotherWidthForgetsTheOldTexts) {
  CellTexts texts;
  texts.reset(engine::Kind::R8, 15);
  std::string narrow;
  texts.append(narrow, fit::element_of(engine::Kind::R8, 1.5));
  // The same 1.5 after the reset must come back in the 20-wide form, not as the remembered 15-wide
  // text.
  texts.reset(engine::Kind::R8, 20);
  std::string wide;
  texts.append(wide, fit::element_of(engine::Kind::R8, 1.5));
  EXPECT_EQ(wide, fresh(engine::Kind::R8, 20, numtext::Value(1.5)));
  EXPECT_EQ(wide.size(), 20u);
}

}  // namespace
