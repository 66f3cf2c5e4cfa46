// What the dataset reader tests share: a scratch folder, the value pattern the files are
// written with, and the engine's blocks read back as numbers.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "array_plane.hpp"
#include "kind_values.hpp"
#include "matrix.hpp"

namespace dataset_tests {

// A fresh folder, removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "matview-ds-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// The value stored at row-major position k: small enough for every type, negative for the
// signed ones, so a wrong element or a lost sign shows.
inline double pattern_value(std::int64_t k, bool is_signed) {
  const auto base = static_cast<double>(k % 97);
  return is_signed ? base - 40.0 : base;
}

inline std::vector<double> pattern(std::int64_t count, bool is_signed) {
  std::vector<double> values(static_cast<std::size_t>(count));
  for (std::int64_t k = 0; k < count; ++k)
    values[static_cast<std::size_t>(k)] = pattern_value(k, is_signed);
  return values;
}

// Element i of a block of the kind, as a double (the real part of a complex).
inline double element(engine::Kind kind, const std::vector<std::byte>& block, std::size_t i) {
  return sources::load_element(kind, block.data() + i * engine::element_size(kind));
}

// The values' bytes in native order, one after the other.
template <typename T>
std::vector<std::byte> bytes_of(std::initializer_list<T> values) {
  std::vector<std::byte> out(values.size() * sizeof(T));
  std::memcpy(out.data(), std::data(values), out.size());
  return out;
}

// One value of the kind, in native order, for write_cell.
inline std::vector<std::byte> cell_bytes(engine::Kind kind, double value) {
  std::vector<std::byte> bytes(engine::element_size(kind));
  sources::store_element(kind, bytes.data(), 0, value);
  return bytes;
}

// Reads the block through the source and checks every cell against the pattern of a
// row-major array whose plane starts at flat position plane_start and has plane_cols columns.
inline void expect_block_matches_pattern(const engine::Matrix& matrix, std::int64_t row,
                                         std::int64_t col, std::int64_t rows, std::int64_t cols,
                                         std::int64_t plane_start, std::int64_t plane_cols,
                                         bool is_signed) {
  auto* source = std::get<engine::BlockSource*>(matrix.access);
  std::vector<std::byte> block(static_cast<std::size_t>(rows * cols) *
                               engine::element_size(matrix.kind));
  const engine::SourceResult result = source->read_block(row, col, rows, cols, block.data());
  ASSERT_TRUE(result.ok) << result.message;
  for (std::int64_t c = 0; c < cols; ++c) {
    for (std::int64_t r = 0; r < rows; ++r) {
      const std::int64_t k = plane_start + (row + r) * plane_cols + (col + c);
      EXPECT_EQ(element(matrix.kind, block, static_cast<std::size_t>(r + c * rows)),
                pattern_value(k, is_signed))
          << "cell (" << row + r << ", " << col + c << ")";
    }
  }
}

}  // namespace dataset_tests
