// A source still counting its rows: the fit layout shows the count so far with the
// source's note, takes a larger count before each key, and End and GoTo wait for the rows
// they need.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

#include "engine_session.hpp"

namespace engine_testing {
namespace {

using pc::keys::End;
using pc::keys::Enter;

// R8 cells row * 10 + column; 1000 more rows each time it is asked, until `total`; a wait
// gives the rows asked for at once.
class CountingSource : public engine::BlockSource {
 public:
  engine::SourceResult read_block(std::int64_t row, std::int64_t col, std::int64_t rows,
                                  std::int64_t cols, void* out) override {
    auto* cells = static_cast<double*>(out);
    for (std::int64_t c = 0; c < cols; ++c)
      for (std::int64_t r = 0; r < rows; ++r)
        cells[r + c * rows] = static_cast<double>((row + r + 1) * 10 + col + c + 1);
    return engine::SourceResult::success();
  }
  engine::SourceResult write_cell(std::int64_t, std::int64_t, const void*) override {
    return engine::SourceResult::success();
  }
  std::optional<engine::LoadState> load_state() override {
    const bool done = counted >= total;
    engine::LoadState state{counted, done ? "" : "counting rows...", done};
    counted = std::min(total, counted + 1000);
    return state;
  }
  void wait_for_row(std::int64_t row, int) override {
    waits.push_back(row);
    counted = std::min(total, std::max(counted, row + 1));
  }
  std::int64_t counted = 1000;
  std::int64_t total = 1000000;
  std::vector<std::int64_t> waits;
};

engine::Matrix counting_matrix(CountingSource& source) {
  engine::Matrix m;
  m.kind = engine::Kind::R8;
  m.rows = source.counted;
  m.cols = 3;
  m.access = &source;
  m.title = "big.csv";
  m.note = "counting rows...";
  return m;
}

TEST_F(EngineTest, TheCountGrowsKeyByKeyAndEndWaitsForTheLastRow) {
  CountingSource source;
  terminal(80, 25);
  script({Snap, pc::keys::Down, Snap, End, Snap, "QY"});
  run(counting_matrix(source));
  // Before the first key: the rows counted when the view began, with the note.
  // The header's count: it grows from one key to the next.
  const auto rows_shown = [&](int k) {
    const std::string header = shot(k).inside(1);
    const std::size_t end = header.find(" Rows");
    const std::size_t begin = header.rfind(' ', end - 1) + 1;
    return std::stoll(header.substr(begin, end - begin));
  };
  EXPECT_GE(rows_shown(0), 2000);
  EXPECT_GT(rows_shown(1), rows_shown(0));
  EXPECT_NE(shot(0).inside(1).find("(counting rows"), std::string::npos) << shot(0).inside(1);
  // End: the last row of the whole file, the note gone.
  ASSERT_FALSE(source.waits.empty());
  EXPECT_NE(shot(2).inside(1).find("1000000 Rows 3 Cols"), std::string::npos) << shot(2).inside(1);
  EXPECT_EQ(shot(2).inside(1).find("counting"), std::string::npos) << shot(2).inside(1);
  EXPECT_NE(shot(2).inside(1).find("R: 1000000 C: 3"), std::string::npos) << shot(2).inside(1);
}

TEST_F(EngineTest, GoToARowNotYetCountedWaitsForIt) {
  CountingSource source;
  terminal(80, 25);
  script({"G500000", Enter, "2", Enter, Snap, "G2000000", Enter, "1", Enter, Snap, "QY"});
  run(counting_matrix(source));
  ASSERT_EQ(source.waits.size(), 2u);
  EXPECT_EQ(source.waits[0], 499999);
  EXPECT_NE(shot(0).inside(1).find("R: 500000 C: 2"), std::string::npos) << shot(0).inside(1);
  EXPECT_NE(shot(0).inside(1).find("= 5000002"), std::string::npos) << shot(0).inside(1);
  // Past the last row once all are counted: out of range, the view where it was.
  EXPECT_NE(shot(1).joined().find("Out of range: 1 to 1000000"), std::string::npos)
      << shot(1).joined();
  EXPECT_NE(shot(1).inside(1).find("R: 500000 C: 2"), std::string::npos) << shot(1).inside(1);
}

// A sparse file still loading: 200 x 4, its rows known; cell values row * 10 + column
// once their entries arrive (the first 20 rows at once, the rest at the end), 0 before.
// The load ends after `waits_to_end` waits of about their milliseconds each.
class ArrivingSource : public engine::BlockSource {
 public:
  engine::SourceResult read_block(std::int64_t row, std::int64_t col, std::int64_t rows,
                                  std::int64_t cols, void* out) override {
    auto* cells = static_cast<double*>(out);
    for (std::int64_t c = 0; c < cols; ++c)
      for (std::int64_t r = 0; r < rows; ++r)
        cells[r + c * rows] =
            done() || row + r < 20 ? static_cast<double>((row + r + 1) * 10 + col + c + 1) : 0;
    return engine::SourceResult::success();
  }
  engine::SourceResult write_cell(std::int64_t row, std::int64_t col, const void*) override {
    writes.push_back({row, col, done()});
    return engine::SourceResult::success();
  }
  std::optional<engine::LoadState> load_state() override {
    engine::LoadState state{200, done() ? "sparse, 800 stored" : "loading 10%; sparse", done()};
    state.counting = false;
    state.values_final = done();
    return state;
  }
  void wait_for_row(std::int64_t, int milliseconds) override {
    ++waits;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::max(milliseconds, 1)));
  }
  bool done() const { return waits >= waits_to_end; }

  struct Write {
    std::int64_t row, col;
    bool after_load;
  };
  std::vector<Write> writes;
  int waits = 0;
  int waits_to_end = 60;
};

engine::Matrix arriving_matrix(ArrivingSource& source) {
  engine::Matrix m;
  m.kind = engine::Kind::R8;
  m.rows = 200;
  m.cols = 4;
  m.access = &source;
  m.title = "big.mtx";
  return m;
}

TEST_F(EngineTest, ArrivingValuesShowWhileEditAndQuitWaitForTheLoad) {
  ArrivingSource source;
  terminal(80, 25);
  // Moving and End need no wait; Edit waits, the value typed meanwhile goes to the prompt.
  script({Snap, End, Snap, "E5", Enter, Snap, "QY"});
  run(arriving_matrix(source));
  EXPECT_NE(shot(0).inside(1).find("200 Rows 4 Cols  (loading 10%; sparse)"), std::string::npos)
      << shot(0).inside(1);
  EXPECT_NE(shot(0).joined().find("14"), std::string::npos);
  EXPECT_EQ(source.waits, 60);
  EXPECT_NE(shot(1).inside(1).find("R: 200 C: 4"), std::string::npos) << shot(1).inside(1);
  // Row 200 has not arrived: it shows 0 (the file stores nothing there yet).
  EXPECT_NE(shot(1).inside(1).find("= 0"), std::string::npos) << shot(1).inside(1);
  ASSERT_EQ(source.writes.size(), 1u);
  EXPECT_TRUE(source.writes[0].after_load);
  EXPECT_EQ(source.writes[0].row, 199);
  EXPECT_NE(shot(2).inside(1).find("(sparse, 800 stored)"), std::string::npos) << shot(2).inside(1);
}

}  // namespace
}  // namespace engine_testing
