#include <matview/dc.hpp>
#include <string_view>

#include "demo_data.hpp"
#include "screen.hpp"

namespace demo {
namespace {

void set_title(Data& d, std::string_view text) {
  text.copy(d.title, sizeof d.title);
}

// Element (r, c) = r + c, column by column.
void build_real(Data& d) {
  d.kind = 1;
  d.column_count = kRealCols;
  d.row_count = kRealRows;
  set_title(d, "  REAL*4    ");
  for (int c = 1; c <= kRealCols; ++c) {
    for (int r = 1; r <= kRealRows; ++r) {
      d.real_matrix[(r - 1) + (c - 1) * kRealRows] = static_cast<float>(r + c);
    }
  }
}

void build_integer(Data& d) {
  d.kind = 3;
  d.column_count = kIntegerCols;
  d.row_count = kIntegerRows;
  set_title(d, "  INTEGER*2 ");
  for (int c = 1; c <= kIntegerCols; ++c) {
    for (int r = 1; r <= kIntegerRows; ++r) {
      d.integer_matrix[(r - 1) + (c - 1) * kIntegerRows] = static_cast<std::int16_t>(r + c);
    }
  }
}

// Characters only: the menu takes the attributes the screen was cleared with.
void write_menu() {
  const std::uint8_t page = 0;
  const std::uint8_t left = 10;
  const std::uint8_t first_row = 10;
  const std::uint8_t second_row = 11;
  Vsetcur(first_row, left, page);
  Vputs(" View A Real or Integer Matrix ?`");
  Vsetcur(second_row, left, page);
  Vputs(" Press : R-Real /  I-Integer / Q- Quit :`");
}

}  // namespace

void run_menu(Data& d) {
  Vcls();
  for (;;) {
    write_menu();
    Kgetkey(d.key_scan, d.key_char);
    if (d.key_char == 'Q' || d.key_char == 'q') return;
    if (d.key_char == 'R' || d.key_char == 'r') build_real(d);
    if (d.key_char == 'I' || d.key_char == 'i') build_integer(d);
    // Any other key opens the viewer on whatever the last R or I left, edits included.
    dcview(d.real_matrix, reinterpret_cast<double*>(d.real_matrix), d.integer_matrix,
           reinterpret_cast<std::int32_t*>(d.integer_matrix), d.row_count, d.column_count, d.kind,
           d.title);
  }
}

}  // namespace demo
