// A storm of random keys on the fit layout, with the whole screen compared with the data
// before every step: memory of every layout and kind, a block source, a sparse source
// whose writes change a mirror cell and redraw, .npy files of the other byte order (bytes
// swapped on each read and write), memory of every element kind holding each kind's
// extremes, and a source of 2^31 - 1 x 2^31 - 1 elements whose reads fail for some
// rectangles; each from several terminal sizes, resized on the way.
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "element.hpp"
#include "engine.hpp"
#include "machine_test.hpp"
#include "open_file.hpp"
#include "storm_keys.hpp"

namespace fit_storm {
namespace {

// Keys sent in each session from one starting size.
constexpr int kKeysPerSession = 700;
// Five starting sizes, columns first, from 40 x 12 up to 240 x 64.
constexpr Terminal kStarts[] = {{80, 25}, {160, 50}, {100, 30}, {40, 12}, {240, 64}};

// (2^31 - 1) x (2^31 - 1) I4 elements computed on demand, writes kept in a map; a read
// fails when the rectangle holds a column whose index is 63 modulo 64.
class FlakySource : public engine::BlockSource {
 public:
  engine::SourceResult read_block(std::int64_t row, std::int64_t col, std::int64_t rows,
                                  std::int64_t cols, void* out) override {
    // The buffer is column-major, cell (r, c) at r + c * rows. It is filled even when the read
    // then reports failure.
    auto* cells = static_cast<std::int32_t*>(out);
    for (std::int64_t c = 0; c < cols; ++c)
      for (std::int64_t r = 0; r < rows; ++r) cells[r + c * rows] = value(row + r, col + c);
    // Fails when columns col .. col + cols - 1 reach one that is 63 modulo 64. For example col 60
    // with 4 columns gives 60 + 4 = 64 > 63 (column 63 is inside), while 3 columns give 63 and
    // succeed.
    if (col % 64 + cols > 63) return engine::SourceResult::failure("The disk is unplugged");
    return engine::SourceResult::success();
  }
  // Stores each written value by position, so later reads return it instead of the computed value.
  engine::SourceResult write_cell(std::int64_t row, std::int64_t col, const void* v) override {
    std::int32_t x;
    std::memcpy(&x, v, sizeof x);
    written_[{row, col}] = x;
    return engine::SourceResult::success();
  }

 private:
  std::int32_t value(std::int64_t r, std::int64_t c) const {
    if (const auto at = written_.find({r, c}); at != written_.end()) return at->second;
    // The position term is never negative, so the remainder lies in 0 .. 2000000000 and the value
    // in -1e9 .. 1e9, within int32. With indices below 2^31 the products stay far inside int64.
    return static_cast<std::int32_t>((r * 7919 + c * 104729) % 2000000001 - 1000000000);
  }
  // Only written cells take memory, so a matrix of about 4.6e18 cells costs nothing until it is
  // edited.
  std::map<std::pair<std::int64_t, std::int64_t>, std::int32_t> written_;
};

// Files for the file sources, in a folder of the test's own.
class Folder {
 public:
  // One folder per process id; the destructor removes it and every file written into it.
  Folder()
      : path_(std::filesystem::temp_directory_path() /
              ("matview-fit-storm-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  // Returns the full path of the file it wrote, for open_file.
  std::string write(const std::string& name, const std::string& bytes) const {
    const std::string file = (path_ / name).string();
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }

 private:
  std::filesystem::path path_;
};

// A .npy file of big-endian 8-byte elements (f8 or i8, as the bytes of f's values):
// header dictionary, then the data.
std::string big_endian_npy(std::int64_t rows, std::int64_t cols,
                           const std::function<double(std::int64_t, std::int64_t)>& f,
                           const std::string& descr = ">f8") {
  // Builds the header dictionary with a row-major shape, in the .npy format.
  std::string header = "{'descr': '" + descr + "', 'fortran_order': False, 'shape': (" +
                       std::to_string(rows) + ", " + std::to_string(cols) + "), }";
  while ((10 + header.size() + 1) % 64 != 0) header += ' ';
  header += '\n';
  // The .npy magic prefix, then version 1.0.
  std::string bytes = "\x93NUMPY";
  bytes += '\x01';
  bytes += '\0';
  // The header length, as two bytes with the low byte first.
  bytes += static_cast<char>(header.size() & 0xFF);
  bytes += static_cast<char>(header.size() >> 8);
  bytes += header;
  for (std::int64_t r = 0; r < rows; ++r)
    for (std::int64_t c = 0; c < cols; ++c) {
      const double v = f(r, c);
      unsigned char raw[8];
      // For ">i8" the value is first converted to int64, so f must return whole numbers within
      // int64.
      if (descr == ">i8") {
        const auto i = static_cast<std::int64_t>(v);
        std::memcpy(raw, &i, 8);
      } else {
        std::memcpy(raw, &v, 8);
      }
      // Writes each element's bytes in the reverse of their memory order.
      for (int k = 7; k >= 0; --k) bytes += static_cast<char>(raw[k]);
    }
  return bytes;
}

class FitKeyStorm : public testing_support::MachineTest {
 protected:
  // Sessions from each starting size; the first fault fails the test with the screen.
  void storm(const std::string& name, const engine::Matrix& matrix, std::uint32_t seed,
             int keys_per_session = kKeysPerSession, int narrowest = 0,
             const engine::ViewOptions& options = {engine::Layout::Fit}) {
    // Counts of keys, screens, cells, edits, undos and GoTos, summed over all sessions.
    Figures total;
    for (const Terminal start : kStarts) {
      // Starting sizes narrower than narrowest are skipped.
      if (start.columns < narrowest) continue;
      SCOPED_TRACE(name + " from " + std::to_string(start.columns) + " x " +
                   std::to_string(start.rows));
      machine().set_terminal_size(start.rows, start.columns);
      // Each session has its own seed, so sessions from different sizes send different keys.
      StormKeys keys(machine(), matrix, seed++, keys_per_session);
      keys.narrowest = narrowest;
      // In compare mode the keys also check the marks against the other matrix with the same
      // tolerances as the view.
      if (options.compare_with != nullptr)
        keys.compare_with(*options.compare_with, {options.rtol, options.atol});
      // The storm's keys drive the viewer. StormStop is how they end a session early. The
      // fixture's own key source is put back afterwards, so the machine no longer points at keys
      // once it goes out of scope.
      machine().set_key_source(&keys);
      try {
        engine::view(matrix, options);
      } catch (const StormStop&) {
      }
      machine().set_key_source(&keys_);
      // The failure text holds the first fault found, with the screen.
      if (!keys.failure.empty()) FAIL() << keys.failure;
      EXPECT_TRUE(keys.quit()) << "the viewer left before Quit";
      total += keys.figures;
    }
    // Edits and undos are required only when the matrix can be written. Every run must check at
    // least one GoTo.
    if (!matrix.read_only) {
      EXPECT_GT(total.edits, 0) << "no valid Edit was checked";
      EXPECT_GT(total.undos, 0) << "no undo was checked";
    }
    EXPECT_GT(total.gotos, 0) << "no GoTo was checked";
    std::cout << "fit storm on " << name << ": " << total.keys << " keys, " << total.screens
              << " screens, " << total.cells << " cells compared, " << total.edits << " Edits, "
              << total.undos << " undos and " << total.gotos << " GoTos checked\n";
  }
};

TEST_F(FitKeyStorm, MemoryColumnMajor) {
  const std::int64_t rows = 300;
  const std::int64_t cols = 200;
  std::vector<double> values(static_cast<std::size_t>(rows * cols));
  // Each value carries its row and column, r * 1000 + c, plus 0.25 so none is whole.
  for (std::int64_t c = 0; c < cols; ++c)
    for (std::int64_t r = 0; r < rows; ++r)
      values[static_cast<std::size_t>(r + c * rows)] = static_cast<double>(r * 1000 + c) + 0.25;
  engine::Matrix m;
  m.kind = engine::Kind::R8;
  m.rows = rows;
  m.cols = cols;
  // The strides are 8 bytes between rows and 8 * rows between columns, which makes the layout
  // column-major.
  m.access = engine::MemoryAccess{reinterpret_cast<std::byte*>(values.data()), 8, 8 * rows};
  m.title = "COLUMNS";
  storm("memory, column-major R8", m, 100);
}

TEST_F(FitKeyStorm, MemoryRowMajorLabelsFromZero) {
  const std::int64_t rows = 1000;
  const std::int64_t cols = 37;
  std::vector<std::int32_t> values(static_cast<std::size_t>(rows * cols));
  for (std::int64_t r = 0; r < rows; ++r)
    for (std::int64_t c = 0; c < cols; ++c)
      values[static_cast<std::size_t>(r * cols + c)] =
          static_cast<std::int32_t>((r * 104729 + c * 7) % 200000 - 100000);
  engine::Matrix m;
  m.kind = engine::Kind::I4;
  m.rows = rows;
  m.cols = cols;
  // Here the row stride is a whole row (4 * cols) and the column stride one element: row-major.
  m.access = engine::MemoryAccess{reinterpret_cast<std::byte*>(values.data()), 4 * cols, 4};
  // Labels count from 0 on both axes.
  m.first_row_label = 0;
  m.first_col_label = 0;
  m.title = "ROWS";
  storm("memory, row-major I4 labelled from 0", m, 200);
}

TEST_F(FitKeyStorm, MemoryStrided) {
  // Every second row and third column of a 300 x 120 column-major array.
  const std::int64_t full_rows = 300;
  const std::int64_t full_cols = 120;
  std::vector<float> values(static_cast<std::size_t>(full_rows * full_cols));
  for (std::size_t k = 0; k < values.size(); ++k)
    values[k] = static_cast<float>((static_cast<double>(k % 977) - 488) *
                                   std::pow(10.0, static_cast<double>(k % 13) - 6));
  engine::Matrix m;
  m.kind = engine::Kind::R4;
  m.rows = full_rows / 2;
  m.cols = full_cols / 3;
  // A row stride of two floats skips every second row, and a column stride of three full columns
  // keeps every third, which gives 150 x 40.
  m.access =
      engine::MemoryAccess{reinterpret_cast<std::byte*>(values.data()), 2 * 4, 3 * full_rows * 4};
  m.title = "STRIDED";
  storm("memory, strided R4", m, 300);
}

TEST_F(FitKeyStorm, MemoryReversedWithColumnNames) {
  // Both axes reversed: element (0, 0) is the array's last.
  const std::int64_t rows = 90;
  const std::int64_t cols = 60;
  std::vector<std::int16_t> values(static_cast<std::size_t>(rows * cols));
  for (std::size_t k = 0; k < values.size(); ++k)
    values[k] = static_cast<std::int16_t>(static_cast<std::int64_t>(k * 613 % 65536) - 32768);
  engine::Matrix m;
  m.kind = engine::Kind::I2;
  m.rows = rows;
  m.cols = cols;
  // The base is the array's last element and both strides are negative (one I2 back per row, one
  // column of I2 back per column), so element (r, c) lies r + c * rows elements before the last.
  m.access = engine::MemoryAccess{reinterpret_cast<std::byte*>(values.data() + values.size() - 1),
                                  -2, -2 * rows};
  // One name per column: "t7", "t14", …, "t420".
  for (std::int64_t c = 1; c <= cols; ++c) m.column_names.push_back("t" + std::to_string(c * 7));
  m.title = "REVERSED";
  storm("memory, reversed I2 with column names", m, 400);
}

TEST_F(FitKeyStorm, BlockSourceMatrixMarketArray) {
  Folder folder;
  std::ostringstream text;
  // A Matrix Market array lists its values column after column, hence the column loop outside.
  text << "%%MatrixMarket matrix array real general\n120 90\n";
  for (int c = 0; c < 90; ++c)
    for (int r = 0; r < 120; ++r)
      text << (r * 0.37 - c * 1.1) * std::pow(10.0, (r + c) % 9 - 4) << "\n";
  // Opened with default options; the file's matrix is a block source.
  const auto file = sources::open_file(folder.write("dense.mtx", text.str()), {});
  storm("block source, Matrix Market array R8", file->matrix(), 500);
}

TEST_F(FitKeyStorm, SparseSymmetricMatrixMarket) {
  // A band and a scatter below the diagonal; an Edit off the diagonal changes its mirror.
  Folder folder;
  std::mt19937 random(7);
  std::map<std::pair<int, int>, double> entries;
  const int n = 3000;
  for (int c = 1; c <= n; ++c)
    for (int r = c; r <= std::min(n, c + 12); ++r) entries[{r, c}] = r * 10.0 + c / 16.0;
  for (int k = 0; k < 20000; ++k) {
    const int a = 1 + static_cast<int>(random() % n);
    const int b = 1 + static_cast<int>(random() % n);
    // Scattered entries may repeat a position; the map keeps the last, so the count line uses
    // entries.size(). Dividing by 64 keeps every value exact in binary.
    entries[{std::max(a, b), std::min(a, b)}] = -static_cast<double>(random() % 100000) / 64;
  }
  std::ostringstream text;
  text << "%%MatrixMarket matrix coordinate real symmetric\n"
       << n << " " << n << " " << entries.size() << "\n";
  for (const auto& [at, value] : entries)
    text << at.first << " " << at.second << " " << value << "\n";
  const auto file = sources::open_file(folder.write("sparse.mtx", text.str()), {});
  storm("sparse source, symmetric Matrix Market coordinate R8", file->matrix(), 600);
}

TEST_F(FitKeyStorm, ByteSwappingSourceBigEndianNpy) {
  Folder folder;
  const auto file = sources::open_file(
      folder.write("big.npy", big_endian_npy(400, 150,
                                             [](std::int64_t r, std::int64_t c) {
                                               return static_cast<double>(r * 1000 + c) / 7;
                                             })),
      {});
  // The .npy opens writable, so Edits go through the byte swapping too.
  ASSERT_FALSE(file->matrix().read_only);
  storm("byte-swapping source, big-endian f8 .npy", file->matrix(), 700);
  const auto integers = sources::open_file(
      folder.write("big8.npy", big_endian_npy(
                                   90, 70,
                                   [](std::int64_t r, std::int64_t c) {
                                     // The largest magnitude is 45 * 70 * 1e15 = 3.15e18, below
                                     // 2^63, so the conversion to int64 stays in range.
                                     return static_cast<double>((r - 45) * (c + 1)) * 1e15;
                                   },
                                   ">i8")),
      {});
  ASSERT_EQ(integers->matrix().kind, engine::Kind::I8);
  // Seed 750 and 300 keys per session.
  storm("byte-swapping source, big-endian i8 .npy", integers->matrix(), 750, 300);
}

// Element k of a matrix of the kind: the kind's extremes first (limits, 2^53 + 1, negative
// zero, the smallest subnormal, the largest finite, nan, both infinities), then values
// from random bits of every width.
engine::Element interesting(engine::Kind kind, std::size_t k, std::mt19937_64& random) {
  engine::Element e{.kind = kind};
  // Width in bits: 8 for I1, 64 for I8 and U8.
  const int width = static_cast<int>(8 * engine::element_size(kind));
  const double inf = std::numeric_limits<double>::infinity();
  // Index n below 8 gives one of the specials: negative zero, smallest subnormal, negated largest
  // finite, NaN, both infinities, 2^53 for R8 or 2048 otherwise, and 1/3. Higher indices give
  // random bits of the part's width.
  const auto some_float = [&](engine::Kind part, std::size_t n) {
    // Smallest subnormals: 2^-24 for halves, 2^-149 for floats, 2^-1074 for doubles.
    const double smallest = part == engine::Kind::F2   ? std::ldexp(1.0, -24)
                            : part == engine::Kind::R4 ? std::ldexp(1.0, -149)
                                                       : std::ldexp(1.0, -1074);
    const double largest = part == engine::Kind::F2   ? 65504.0
                           : part == engine::Kind::R4 ? static_cast<double>(FLT_MAX)
                                                      : DBL_MAX;
    const double special[] = {-0.0,
                              smallest,
                              -largest,
                              std::nan(""),
                              inf,
                              -inf,
                              part == engine::Kind::R8 ? 9007199254740992.0 : 2048.0,
                              1.0 / 3};
    if (n < std::size(special)) return special[n];
    for (;;) {
      const std::uint64_t bits = random();
      const double v =
          part == engine::Kind::F2 ? engine::half_to_double(static_cast<std::uint16_t>(bits))
          : part == engine::Kind::R4
              ? static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(bits)))
              : std::bit_cast<double>(bits);
      // Draws again until the bits are finite, so only the specials hold NaN and infinities.
      if (std::isfinite(v)) return v;
    }
  };
  switch (engine::family_of(kind)) {
    case engine::Family::Signed: {
      // The largest value of the width: 127 for 8 bits, so the first special is -128.
      const std::int64_t high = static_cast<std::int64_t>((std::uint64_t{1} << (width - 1)) - 1);
      const std::int64_t special[] = {-high - 1, high, 0, -1, 9007199254740993, -9007199254740993};
      // The ±(2^53 + 1) specials only fit 64 bits, so narrower widths use the first four. The
      // comma sets integer and then returns e.
      if (k < (width == 64 ? 6u : 4u)) return e.integer = special[k], e;
      // Shifting left and then right arithmetically sign-extends the low width bits: with 8 bits,
      // a low byte 0xFF gives -1.
      e.integer = static_cast<std::int64_t>(random() << (64 - width)) >> (64 - width);
      return e;
    }
    case engine::Family::Unsigned: {
      const std::uint64_t special[] = {0,
                                       width == 64 ? UINT64_MAX : (std::uint64_t{1} << width) - 1,
                                       9007199254740993u, 18446744073709551557u};
      // The last two specials are used only at 64 bits; narrower widths use zero and their
      // maximum.
      if (k < (width == 64 ? 4u : 2u)) return e.unsigned_ = special[k], e;
      // Masks the random bits to the width, so the value fits the kind.
      e.unsigned_ = width == 64 ? random() : random() & ((std::uint64_t{1} << width) - 1);
      return e;
    }
    case engine::Family::Bool:
      // (k * 7) % 3 is 0 exactly when k % 3 is 0, so every third element is true.
      e.integer = (k * 7) % 3 == 0 ? 1 : 0;
      return e;
    case engine::Family::Float:
      e.real = some_float(kind, k);
      return e;
    case engine::Family::Complex: {
      // C8's parts are floats, C16's doubles.
      const engine::Kind part = kind == engine::Kind::C8 ? engine::Kind::R4 : engine::Kind::R8;
      e.real = some_float(part, k);
      // The imaginary part is taken from index (k * 5 + 3) % 20, so it pairs the real part with a
      // different special or with random bits.
      e.imag = some_float(part, (k * 5 + 3) % 20);
      return e;
    }
  }
  return e;
}

TEST_F(FitKeyStorm, MemoryOfEveryKind) {
  using engine::Kind;
  std::uint32_t seed = 1000;
  for (const Kind kind : {Kind::I1, Kind::U1, Kind::U2, Kind::U4, Kind::I8, Kind::U8, Kind::F2,
                          Kind::C8, Kind::C16, Kind::Bool}) {
    const std::int64_t rows = 40;
    const std::int64_t cols = 30;
    // Bytes per element, which is also the column stride of this row-major layout.
    const auto size = static_cast<std::int64_t>(engine::element_size(kind));
    std::vector<std::byte> bytes(static_cast<std::size_t>(rows * cols * size));
    // Reseeded for each kind, so every kind's matrix can be reproduced from its seed alone.
    std::mt19937_64 random(seed);
    // Row-major, so the extremes stand together in the first row.
    for (std::int64_t r = 0; r < rows; ++r)
      for (std::int64_t c = 0; c < cols; ++c)
        engine::encode_element(interesting(kind, static_cast<std::size_t>(r * cols + c), random),
                               bytes.data() + (r * cols + c) * size);
    engine::Matrix m;
    m.kind = kind;
    m.rows = rows;
    m.cols = cols;
    m.access = engine::MemoryAccess{bytes.data(), size * cols, size};
    // Type names in numpy's spelling, so the title reads e.g. "complex128".
    m.type_names = engine::TypeNames::Numpy;
    m.title = "KINDS";
    // Complex texts are the widest: on the narrowest terminals wider than the whole grid.
    const bool complex = engine::family_of(kind) == engine::Family::Complex;
    storm("memory, " + std::string(engine::type_name(kind, m.type_names)), m, seed,
          complex ? 200 : 150);
    // Steps of 10 keep the seeds of the five sessions (seed .. seed + 4) apart from the next
    // kind's.
    seed += 10;
  }
}

TEST_F(FitKeyStorm, CompareModeMarksEveryDifference) {
  // A (memory, edited by the storm) against B (a block source): B differs from A's start
  // at every seventh element, a little (within the tolerance) at every fifth, and both
  // hold NaN at every eleventh, where they are equal.
  const std::int64_t rows = 120;
  const std::int64_t cols = 60;
  std::vector<double> a(static_cast<std::size_t>(rows * cols));
  std::vector<double> b(a.size());
  for (std::size_t k = 0; k < a.size(); ++k) {
    a[k] = static_cast<double>(k % 1013) * 0.5 - 200;
    // B is A + 1 at every seventh element, well outside atol. It is A + 1e-9 at every fifth (when
    // not seventh), within atol 1e-6. The NaN line then overwrites both at every eleventh.
    b[k] = k % 7 == 0 ? a[k] + 1 : k % 5 == 0 ? a[k] + 1e-9 : a[k];
    if (k % 11 == 0) a[k] = b[k] = std::nan("");
  }
  engine::Matrix m;
  m.kind = engine::Kind::R8;
  m.rows = rows;
  m.cols = cols;
  // A is row-major in memory.
  m.access = engine::MemoryAccess{reinterpret_cast<std::byte*>(a.data()), 8 * cols, 8};
  m.title = "COMPARED";
  // Reads B row-major into the column-major buffer the block interface expects, and refuses every
  // write.
  class Rows final : public engine::BlockSource {
   public:
    Rows(const std::vector<double>& values, std::int64_t cols) : values_(values), cols_(cols) {}
    engine::SourceResult read_block(std::int64_t row, std::int64_t col, std::int64_t rows_asked,
                                    std::int64_t cols_asked, void* out) override {
      auto* cells = static_cast<double*>(out);
      for (std::int64_t c = 0; c < cols_asked; ++c)
        for (std::int64_t r = 0; r < rows_asked; ++r)
          cells[r + c * rows_asked] =
              values_[static_cast<std::size_t>((row + r) * cols_ + col + c)];
      return engine::SourceResult::success();
    }
    engine::SourceResult write_cell(std::int64_t, std::int64_t, const void*) override {
      return engine::SourceResult::failure("read-only");
    }

   private:
    // Holds a reference to b, which lives until the end of the test, after the view is done.
    const std::vector<double>& values_;
    std::int64_t cols_;
  } source(b, cols);
  engine::Matrix other = m;
  // A copy of m with only the access replaced, so the kind, shape and title match A.
  other.access = &source;
  other.read_only = true;
  engine::ViewOptions options{engine::Layout::Fit};
  options.compare_with = &other;
  // An absolute tolerance of 1e-6 lets the 1e-9 differences pass, while the differences of 1 must
  // be marked.
  options.atol = 1e-6;
  storm("memory compared with a block source", m, 900, kKeysPerSession, 0, options);
}

TEST_F(FitKeyStorm, LargestSourceWithFailingReads) {
  FlakySource source;
  engine::Matrix m;
  m.kind = engine::Kind::I4;
  // Both axes at engine::kMaxCount, the largest count the engine takes.
  m.rows = engine::kMaxCount;
  m.cols = engine::kMaxCount;
  m.access = &source;
  m.title = "FLAKY";
  storm("block source of 2^31 - 1 squared, failing reads", m, 800);
}

}  // namespace
}  // namespace fit_storm
