// The C and Fortran 77 entry points: arguments by pointer, and each routine reads and writes
// only the width it documents, so a result delivered into a wider variable keeps that
// variable's high bytes.
#include <matview/matview.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "machine_test.hpp"

extern "C" {
void wopen_(uint16_t*, const int16_t*, const int16_t*, const int16_t*, const int16_t*,
            const int16_t*, const int16_t*, const char*, const int16_t*, const int16_t*,
            const int16_t*, std::size_t);
void wprint_(const uint16_t*, const char*, std::size_t);
void wsetcp_(const uint16_t*, int16_t*, int16_t*);
void wclose_(const uint16_t*);
int16_t wgeti2_(const uint16_t*, int16_t*);
void dcview_(float*, double*, int16_t*, int32_t*, const int16_t*, const int16_t*, const int16_t*,
             const char*, std::size_t);
}

namespace {

using testing_support::MachineTest;

// A 16-bit slot inside a 32-bit variable whose high bytes are marked.
struct Wide {
  std::uint32_t value = 0xABCD0000u;
  std::int16_t* low() { return reinterpret_cast<std::int16_t*>(&value); }
  std::uint16_t* ulow() { return reinterpret_cast<std::uint16_t*>(&value); }
  std::uint16_t high() const { return static_cast<std::uint16_t>(value >> 16); }
};

class CInterface : public MachineTest {
 protected:
  // Opens a window of 17 rows and 78 columns at row 3, as the viewer's grid window.
  std::uint16_t open_grid(Wide& wid) {
    const std::int16_t attr = 7, top = 3, left = 0, rows = 17, cols = 78, style = 1, zero = 0;
    Wopen(wid.ulow(), &attr, &attr, &top, &left, &rows, &cols, "", &style, &zero, &zero);
    return *wid.ulow();
  }
};

TEST_F(CInterface, SixteenBitOutputsLeaveTheHighBytesAlone) {
  Wide wid;
  const std::uint16_t id = open_grid(wid);
  EXPECT_EQ(wid.high(), 0xABCD);
  EXPECT_GT(id, 8);

  Wide row, column;
  *row.low() = 30;
  *column.low() = 5;
  Wsetcp(&id, row.low(), column.low());
  EXPECT_EQ(row.value, 0xABCD0011u) << "row limited to 17, high bytes kept";
  EXPECT_EQ(column.value, 0xABCD0005u);
  EXPECT_EQ(cursor(), std::make_pair(3 + 17, 5));

  press({"42", pc::keys::Enter});
  Wide status;
  EXPECT_EQ(WgetI2(&id, status.low()), 42);
  EXPECT_EQ(status.value, 0xABCD0000u);
  press({pc::keys::Esc});
  EXPECT_EQ(Wgeti4(&id, status.low()), 0);
  EXPECT_EQ(status.value, 0xABCD0001u);
  Wclose(&id);
  expect_all_keys_read();
}

TEST_F(CInterface, SixteenBitInputsReadOnlyTheirLowBytes) {
  Wide wid;
  const std::uint16_t id = open_grid(wid);
  // Row 2 in the low 16 bits, garbage above: the window takes row 2.
  std::uint32_t row = 0x7FFF0002u, column = 0x00010003u;
  Wsetcp(&id, reinterpret_cast<std::int16_t*>(&row), reinterpret_cast<std::int16_t*>(&column));
  EXPECT_EQ(cursor(), std::make_pair(3 + 2, 3));
  EXPECT_EQ(row, 0x7FFF0002u);
  Wclose(&id);
}

TEST_F(CInterface, FortranNamesReadTextsWithinTheirHiddenLength) {
  Wide wid;
  const std::int16_t attr = 7, top = 5, left = 10, rows = 3, cols = 30, style = 2, zero = 0;
  // A CHARACTER*5 title with no terminator: read within its five characters only.
  const auto title = std::make_unique<char[]>(5);
  std::memcpy(title.get(), "TITLE", 5);
  wopen_(wid.ulow(), &attr, &attr, &top, &left, &rows, &cols, title.get(), &style, &zero, &zero, 5);
  const std::uint16_t id = *wid.ulow();
  EXPECT_EQ(text_at(5, 10, 20), "╔══ TITLE ═");

  const auto text = std::make_unique<char[]>(8);
  std::memcpy(text.get(), "abcdefgh", 8);
  wprint_(&id, text.get(), 3);
  EXPECT_EQ(text_at(6, 11, 14), "abc ");

  std::int16_t row = 2, column = 4, status = -9;
  wsetcp_(&id, &row, &column);
  press({"7", pc::keys::Enter});
  EXPECT_EQ(wgeti2_(&id, &status), 7);
  EXPECT_EQ(status, 0);
  wclose_(&id);
  EXPECT_EQ(row_text(5), std::string(80, ' '));
}

TEST_F(CInterface, FortranViewerCallPadsAShortTitle) {
  std::int16_t matrix[2] = {11, 22};
  const std::int16_t rows = 2, cols = 1, kind = 3;
  const auto title = std::make_unique<char[]>(4);
  std::memcpy(title.get(), "ABCD", 4);
  press({"q", "y"});
  dcview_(nullptr, nullptr, matrix, nullptr, &rows, &cols, &kind, title.get(), 4);
  expect_all_keys_read();
  EXPECT_EQ(row_text(0), std::string(80, ' ')) << "the caller's screen is back";
}

}  // namespace
