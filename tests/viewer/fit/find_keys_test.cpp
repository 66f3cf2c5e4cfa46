// The Find keys in the running viewer: / with a query, n and N, the wrap and "Not found",
// M, m and A, Esc stopping a long scan with the highlight left where it was, and the
// statistics window.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

#include "engine_session.hpp"

namespace engine_testing {
namespace {

using pc::keys::Enter;
using pc::keys::Esc;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::string trimmed(std::string s) {
  s.erase(0, s.find_first_not_of(' '));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The highlighted element's place as the header says it: "R: 2 C: 3".
std::string place(const Shot& s) {
  const std::string header = s.inside(1);
  const std::size_t at = header.rfind("R: ");
  return at == std::string::npos ? "" : trimmed(header.substr(at));
}

std::string prompt_line(const Shot& s) {
  return trimmed(s.inside(20));
}

class FindKeys : public EngineTest {};

TEST_F(FindKeys, FindNextPreviousWrapAndNotFound) {
  // 3 x 4, row-major:  0 1 7 0 / 7 nan 2 7 / 0 -9 7 5
  std::vector<double> v = {0, 1, 7, 0, 7, kNaN, 2, 7, 0, -9, 7, 5};
  script({"/7", Enter, Snap, "n",      Snap,  "n",  Snap,   "n",   Snap, "n",
          Snap, "N",   Snap, "/> 100", Enter, Snap, "/nan", Enter, Snap, "QY"});
  run(memory_matrix(engine::Kind::R8, 3, 4, v.data(), 32, 8));
  EXPECT_EQ(place(shot(0)), "R: 1 C: 3");
  EXPECT_EQ(place(shot(1)), "R: 2 C: 1");
  EXPECT_EQ(place(shot(2)), "R: 2 C: 4");
  EXPECT_EQ(place(shot(3)), "R: 3 C: 3");
  EXPECT_EQ(prompt_line(shot(3)), "");
  EXPECT_EQ(place(shot(4)), "R: 1 C: 3");
  EXPECT_EQ(prompt_line(shot(4)), "wrapped");
  EXPECT_EQ(place(shot(5)), "R: 3 C: 3");
  EXPECT_EQ(prompt_line(shot(5)), "wrapped");
  EXPECT_EQ(place(shot(6)), "R: 3 C: 3");
  EXPECT_EQ(prompt_line(shot(6)), "Not found");
  EXPECT_EQ(place(shot(7)), "R: 2 C: 2");
}

TEST_F(FindKeys, ARefusedQueryStaysInTheFieldAndEscLeavesIt) {
  std::vector<double> v = {1, 2, 3, 4};
  script({"/abc", Enter, Snap, Esc, Snap, "n", Snap, "QY"});
  run(memory_matrix(engine::Kind::R8, 2, 2, v.data(), 16, 8));
  EXPECT_NE(prompt_line(shot(0)).find("Not a number: abc"), std::string::npos);
  EXPECT_EQ(place(shot(1)), "R: 1 C: 1");
  EXPECT_EQ(prompt_line(shot(2)), "Nothing to find again: / finds");
}

TEST_F(FindKeys, LargestSmallestAndLargestAbsoluteIgnoreNaN) {
  std::vector<double> v = {kNaN, 1, 7, 0, -9, 3};
  script({"M", Snap, "m", Snap, "A", Snap, "QY"});
  run(memory_matrix(engine::Kind::R8, 2, 3, v.data(), 24, 8));
  EXPECT_EQ(place(shot(0)), "R: 1 C: 3");
  EXPECT_EQ(place(shot(1)), "R: 2 C: 2");
  EXPECT_EQ(place(shot(2)), "R: 2 C: 2");
}

// Keys that come while a scan runs, as a person types them: Esc after a while.
class LateEsc final : public pc::KeySource {
 public:
  explicit LateEsc(pc::KeySource& rest) : rest_(rest) {}
  bool key_ready() override { return armed_ && std::chrono::steady_clock::now() >= due_; }
  pc::KeyPair next_key() override {
    if (key_ready()) {
      armed_ = false;
      stopped_at = std::chrono::steady_clock::now();
      return Esc;
    }
    return rest_.next_key();
  }
  void arm(std::chrono::milliseconds after) {
    armed_ = true;
    due_ = std::chrono::steady_clock::now() + after;
  }
  std::chrono::steady_clock::time_point stopped_at;

 private:
  pc::KeySource& rest_;
  bool armed_ = false;
  std::chrono::steady_clock::time_point due_;
};

// A block source far too large to scan: every read takes a while.
class EndlessZeros final : public engine::BlockSource {
 public:
  engine::SourceResult read_block(std::int64_t, std::int64_t, std::int64_t rows, std::int64_t cols,
                                  void* out) override {
    std::fill_n(static_cast<double*>(out), rows * cols, 0.0);
    return engine::SourceResult::success();
  }
  engine::SourceResult write_cell(std::int64_t, std::int64_t, const void*) override {
    return engine::SourceResult::failure("no");
  }
};

TEST_F(FindKeys, EscStopsALongScanAndTheHighlightStays) {
  EndlessZeros zeros;
  engine::Matrix m;
  m.kind = engine::Kind::R8;
  m.rows = engine::kMaxCount;
  m.cols = engine::kMaxCount;
  m.access = &zeros;
  LateEsc late(keys);
  machine().set_key_source(&late);
  // Esc comes 300 ms into the scan that "/1" Enter starts.
  script({pc::keys::Down, "/1", Enter, Snap, "QY"});
  late.arm(std::chrono::milliseconds(300));
  const auto start = std::chrono::steady_clock::now();
  run(m);
  const auto end_of_scan = late.stopped_at;
  EXPECT_GT(end_of_scan, start);
  EXPECT_EQ(place(shot(0)), "R: 2 C: 1");
  EXPECT_EQ(prompt_line(shot(0)), "Stopped");
  machine().set_key_source(&keys);
}

TEST_F(FindKeys, StatisticsWindowShowsColumnRowAndMatrix) {
  std::vector<double> v = {1, 2, kNaN, 4, 0, 6};
  script({pc::keys::Right, "S", Snap, "x", Snap, "QY"});
  run(memory_matrix(engine::Kind::R8, 2, 3, v.data(), 24, 8));
  const std::string screen = shot(0).joined();
  EXPECT_NE(screen.find("Column 2"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Row 1"), std::string::npos);
  EXPECT_NE(screen.find("Matrix"), std::string::npos);
  EXPECT_NE(screen.find("R 2 C 3"), std::string::npos);  // the matrix's max, 6
  EXPECT_NE(screen.find("2.6"), std::string::npos);      // its mean, 13 / 5
  EXPECT_EQ(shot(1).joined().find("Statistics"), std::string::npos);
}

}  // namespace
}  // namespace engine_testing
