// The matrix model every reader, front door and layout shares: the element kinds, a matrix
// in memory (strides) or behind a block source, its labels and names. Nothing here draws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// The element kinds. The first four are numbered as KIND of dcview and are the only ones the
// classic layout shows; the fit layout and the front doors show and edit all of them.
enum class Kind : int {
  R4 = 1,  // 32-bit float
  R8 = 2,  // 64-bit float
  I2 = 3,  // 16-bit signed integer
  I4 = 4,  // 32-bit signed integer
  I1 = 5,  // 8-bit signed integer
  I8 = 6,  // 64-bit signed integer
  U1 = 7,  // 8-bit unsigned integer
  U2 = 8,
  U4 = 9,
  U8 = 10,
  F2 = 11,   // 16-bit (half) float
  C8 = 12,   // complex of two 32-bit floats, real part first
  C16 = 13,  // complex of two 64-bit floats
  Bool = 14  // one byte, 0 or 1
};

// Bytes of one element of the kind: 4, 8, 2, 4 for the classic four.
std::size_t element_size(Kind kind);

// True for R4, R8, I2 and I4, the kinds of dcview and the classic layout.
constexpr bool classic_kind(Kind kind) {
  return kind == Kind::R4 || kind == Kind::R8 || kind == Kind::I2 || kind == Kind::I4;
}

// How the fit layout's header names the element type: dcview's kind names (R4, I2...),
// numpy's (float64, int16, complex128, bool...) or Fortran's (REAL(8), INTEGER(2),
// COMPLEX(8), LOGICAL...).
enum class TypeNames { Classic, Numpy, Fortran };

// Largest row or column count the engine takes: 2^31 - 1.
inline constexpr std::int64_t kMaxCount = 2147483647;

// Elements in memory: element (i, j), counted from 0, at base + i * row_stride + j *
// col_stride bytes. Column-major, row-major, strided slices and reversed axes are all strides.
struct MemoryAccess {
  std::byte* base = nullptr;
  std::int64_t row_stride = 0;  // bytes per row step
  std::int64_t col_stride = 0;  // bytes per column step
};

// The answer of a block source: ok, or a failure with one short line for the prompt line.
// A successful write may also carry a note for the prompt line (a mirror cell changed too).
struct SourceResult {
  bool ok = true;
  std::string message;
  static SourceResult success(std::string note = {}) { return {true, std::move(note)}; }
  static SourceResult failure(std::string why) { return {false, std::move(why)}; }
};

// What a source still loading in the background has so far: the rows it shows now, a note
// for the header while it loads ("counting rows..."), and whether the load has ended.
struct LoadState {
  std::int64_t rows = 0;
  std::string note;
  bool done = true;
  // While loading: whether the rows are still being counted (End and GoTo wait for them),
  // and whether the values shown so far are final. Values not final (entries of a sparse
  // file still arriving) make Edit, Quit and every pass over the values wait for the end.
  bool counting = true;
  bool values_final = true;
};

// Elements somewhere else (a file, a dataset, another process): the engine asks for the
// visible rectangle once per redraw and writes one cell per accepted Edit.
class BlockSource {
 public:
  virtual ~BlockSource() = default;
  // Reads rows [row, row + rows) and columns [col, col + cols), counted from 0, into out:
  // rows * cols elements of the matrix's kind, native byte order, column-major (cell (r, c)
  // of the block at out + (r + c * rows) * element_size). On failure out may be partly
  // written; the engine then shows the message and draws no values.
  virtual SourceResult read_block(std::int64_t row, std::int64_t col, std::int64_t rows,
                                  std::int64_t cols, void* out) = 0;
  // Writes one element (element_size bytes of the kind, native order) at (row, col).
  // On failure nothing has changed.
  virtual SourceResult write_cell(std::int64_t row, std::int64_t col, const void* value) = 0;
  // For a source still loading: what it has now (the fit layout asks before each key). A
  // source of fixed size has nothing to say: the matrix's rows are all there.
  virtual std::optional<LoadState> load_state() { return std::nullopt; }
  // Waits until the source has more than `row` rows or its load has ended, at most about
  // the given milliseconds.
  virtual void wait_for_row(std::int64_t row, int milliseconds) {
    (void)row;
    (void)milliseconds;
  }
};

// A matrix as the engine views it. The engine keeps no pointer to it after view returns.
struct Matrix {
  Kind kind = Kind::R8;
  std::int64_t rows = 0;  // 1 .. kMaxCount
  std::int64_t cols = 0;  // 1 .. kMaxCount
  std::variant<MemoryAccess, BlockSource*> access;
  // Edit says so on the prompt line and stores nothing.
  bool read_only = false;
  // The index shown for the first row and column; GoTo takes these labels.
  std::int64_t first_row_label = 1;
  std::int64_t first_col_label = 1;
  // Shown in the header (the classic layout shows exactly 12 characters, blank-padded).
  std::string title;
  // Fit layout: a short note after the counts in the header ("converted from u1", "raw:
  // scale_factor"); empty for none.
  std::string note;
  // Fit layout: names heading the columns (a CSV header row); empty for numbers. When
  // given, one per column.
  std::vector<std::string> column_names;
  // Fit layout: names heading the rows (a CSV first column of text); empty for numbers.
  // When given, one per row.
  std::vector<std::string> row_names;
  // Fit layout: how the header names the type.
  TypeNames type_names = TypeNames::Classic;
  // Fit layout, memory matrices only: the mask of a masked array, one byte per element at
  // base + i * row_stride + j * col_stride (strides of its own), nonzero where the element
  // is masked: it shows as "--", has no exact value and Edit refuses it. None: no mask.
  std::optional<MemoryAccess> mask;
};

}  // namespace engine
