// Test helpers for the file readers: a private folder of files per test, and reading or
// editing a cell of an opened matrix the way the engine does (memory or block source).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "kind_values.hpp"
#include "matrix.hpp"
#include "open_file.hpp"

namespace source_test {

class FileFolder : public ::testing::Test {
 public:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    std::replace(name.begin(), name.end(), '/', '-');
    folder = std::filesystem::temp_directory_path() /
             ("matview-sources-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  std::string path(const std::string& name) const { return (folder / name).string(); }
  std::string write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(path(name), std::ios::binary);
    out << bytes;
    return path(name);
  }
  std::string read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  // Names in the folder (a failed save must leave no temporary file behind).
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      found.push_back(entry.path().filename().string());
    }
    return found;
  }

  std::filesystem::path folder;
};

// Cell (i, j) from 0, as the engine would read it, converted to double.
inline double cell(const engine::Matrix& matrix, std::int64_t i, std::int64_t j) {
  if (const auto* memory = std::get_if<engine::MemoryAccess>(&matrix.access)) {
    return sources::load_element(matrix.kind,
                                 memory->base + i * memory->row_stride + j * memory->col_stride);
  }
  unsigned char element[16] = {};
  auto* source = std::get<engine::BlockSource*>(matrix.access);
  const engine::SourceResult result = source->read_block(i, j, 1, 1, element);
  EXPECT_TRUE(result.ok) << result.message;
  return sources::load_element(matrix.kind, element);
}

// The whole matrix read as one block (memory: cell by cell), row by row.
inline std::vector<std::vector<double>> cells(const engine::Matrix& matrix) {
  std::vector<std::vector<double>> rows(static_cast<std::size_t>(matrix.rows));
  if (std::holds_alternative<engine::MemoryAccess>(matrix.access)) {
    for (std::int64_t i = 0; i < matrix.rows; ++i) {
      for (std::int64_t j = 0; j < matrix.cols; ++j)
        rows[static_cast<std::size_t>(i)].push_back(cell(matrix, i, j));
    }
    return rows;
  }
  const std::size_t size = engine::element_size(matrix.kind);
  std::vector<unsigned char> block(static_cast<std::size_t>(matrix.rows * matrix.cols) * size);
  const auto result = std::get<engine::BlockSource*>(matrix.access)
                          ->read_block(0, 0, matrix.rows, matrix.cols, block.data());
  EXPECT_TRUE(result.ok) << result.message;
  for (std::int64_t i = 0; i < matrix.rows; ++i) {
    for (std::int64_t j = 0; j < matrix.cols; ++j) {
      rows[static_cast<std::size_t>(i)].push_back(sources::load_element(
          matrix.kind, block.data() + static_cast<std::size_t>(i + j * matrix.rows) * size));
    }
  }
  return rows;
}

// An accepted Edit of cell (i, j): a store into memory or one write_cell.
inline engine::SourceResult edit(const engine::Matrix& matrix, std::int64_t i, std::int64_t j,
                                 double value) {
  unsigned char element[16] = {};
  sources::store_element(matrix.kind, element, 0, value);
  if (const auto* memory = std::get_if<engine::MemoryAccess>(&matrix.access)) {
    std::memcpy(memory->base + i * memory->row_stride + j * memory->col_stride, element,
                engine::element_size(matrix.kind));
    return engine::SourceResult::success();
  }
  return std::get<engine::BlockSource*>(matrix.access)->write_cell(i, j, element);
}

// The FileError message of opening the file, or "" when it opened.
inline std::string open_error(const std::string& path, const sources::FileOptions& options = {}) {
  try {
    sources::open_file(path, options);
  } catch (const sources::FileError& error) {
    return error.what();
  }
  return "";
}

}  // namespace source_test
