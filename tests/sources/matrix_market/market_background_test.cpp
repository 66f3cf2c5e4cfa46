// Matrix Market coordinate files read in the background: the same matrix as a whole read,
// the entries arrived so far while the read goes on (nothing edited or saved meanwhile),
// and a file damaged or changed under the read kept from view and from any save.
#include "market_background.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>

#include "kept_original.hpp"
#include "source_fixture.hpp"

namespace {

using source_test::cell;
using source_test::cells;
using source_test::edit;

class MarketBackground : public source_test::FileFolder {};

engine::BlockSource& source_of(const engine::Matrix& matrix) {
  return *std::get<engine::BlockSource*>(matrix.access);
}

void wait_until_loaded(const engine::Matrix& matrix) {
  source_of(matrix).wait_for_row(engine::kMaxCount, -1);
}

// Holds the read after its first piece until released.
class Gate {
 public:
  sources::LoadProgress pace() {
    return [this](std::uint64_t, std::uint64_t) {
      std::unique_lock<std::mutex> lock(mutex_);
      // Not for ever: a failed test must still end.
      if (++pieces_ == 2) held_.notify_all();
      if (pieces_ > 1) opened_.wait_for(lock, std::chrono::seconds(20), [&] { return open_; });
      return true;
    };
  }
  // Waits until the read is held (its first piece read).
  void wait_held() {
    std::unique_lock<std::mutex> lock(mutex_);
    held_.wait(lock, [&] { return pieces_ > 1; });
  }
  void release() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  std::condition_variable held_;
  int pieces_ = 0;
  bool open_ = false;
};

TEST_F(MarketBackground, ReadsWhatAWholeReadReads) {
  const std::vector<std::string> files = {
      // sorted by column, a comment, a blank line and CRLF line ends
      "%%MatrixMarket matrix coordinate real general\n% kept\n4 3 4\r\n1 1 1.5\n3 1 -2e-3\n\n"
      "2 2 7\n4 3 0.1\n",
      // out of order, with repeats summed
      "%%MatrixMarket matrix coordinate real general\n3 3 5\n3 3 1\n1 2 2\n3 3 0.5\n2 1 4\n"
      "1 2 1",
      "%%MatrixMarket matrix coordinate integer symmetric\n3 3 3\n1 1 9223372036854775807\n"
      "1 3 -5\n3 2 6\n",
      "%%MatrixMarket matrix coordinate real skew-symmetric\n3 3 2\n2 1 1.25\n1 3 4\n",
      "%%MatrixMarket matrix coordinate pattern general\n2 3 2\n2 3\n1 1\n",
  };
  for (const std::string& text : files) {
    SCOPED_TRACE(text);
    const std::string path = write("a.mtx", text);
    const auto whole = sources::open_file(path, {});
    for (const int first_wait : {0, 1000}) {
      const auto background = sources::open_market_in_background(path, {}, first_wait);
      const engine::Matrix& matrix = background->matrix();
      wait_until_loaded(matrix);
      const auto state = source_of(matrix).load_state();
      ASSERT_TRUE(state && state->done);
      EXPECT_EQ(state->note, whole->matrix().note);
      EXPECT_EQ(matrix.kind, whole->matrix().kind);
      EXPECT_EQ(matrix.read_only, whole->matrix().read_only);
      EXPECT_EQ(cells(matrix), cells(whole->matrix()));
      if (matrix.kind == engine::Kind::I8) {
        EXPECT_EQ(cell(matrix, 0, 0), 9223372036854775807.0);
      }
    }
  }
}

// Entries row by row along the columns: "i j i.j" for a rows x cols matrix, every cell.
std::string numbered_entries(int rows, int cols, bool shuffled) {
  std::vector<std::string> lines;
  for (int j = 1; j <= cols; ++j)
    for (int i = 1; i <= rows; ++i)
      lines.push_back(std::to_string(i) + " " + std::to_string(j) + " " + std::to_string(i) + "." +
                      std::to_string(j) + "\n");
  if (shuffled) std::shuffle(lines.begin(), lines.end(), std::mt19937(7));
  std::string text = "%%MatrixMarket matrix coordinate real general\n" + std::to_string(rows) +
                     " " + std::to_string(cols) + " " + std::to_string(lines.size()) + "\n";
  for (const std::string& line : lines) text += line;
  return text;
}

double expected_value(std::int64_t i, std::int64_t j) {
  return std::stod(std::to_string(i + 1) + "." + std::to_string(j + 1));
}

TEST_F(MarketBackground, ShowsTheEntriesArrivedAndTakesEditsAfterTheLoadOnly) {
  for (const bool shuffled : {false, true}) {
    SCOPED_TRACE(shuffled ? "unsorted" : "sorted");
    // More than one piece of the read: the gate holds the rest.
    const std::string text = numbered_entries(1000, 600, shuffled);
    ASSERT_GT(text.size(), std::size_t{6} << 20);
    const std::string path = write("big.mtx", text);
    Gate gate;
    const auto file = sources::open_market_in_background(path, {}, 0, gate.pace());
    gate.wait_held();
    const engine::Matrix& matrix = file->matrix();
    EXPECT_EQ(matrix.rows, 1000);
    EXPECT_EQ(matrix.cols, 600);
    const auto state = source_of(matrix).load_state();
    ASSERT_TRUE(state);
    EXPECT_FALSE(state->done);
    EXPECT_FALSE(state->counting);
    EXPECT_FALSE(state->values_final);
    EXPECT_EQ(state->note.rfind("loading ", 0), 0u) << state->note;
    EXPECT_NE(state->note.find("%; sparse"), std::string::npos) << state->note;

    // Each cell shows its value or, not yet arrived, 0; a sorted file has its first
    // columns whole.
    int arrived = 0;
    for (std::int64_t j = 0; j < 600; j += 37) {
      for (std::int64_t i = 0; i < 1000; i += 91) {
        const double shown = cell(matrix, i, j);
        if (shown != 0) {
          EXPECT_EQ(shown, expected_value(i, j)) << i << ", " << j;
          ++arrived;
        }
        if (!shuffled && j == 0) {
          EXPECT_EQ(shown, expected_value(i, j)) << i;
        }
      }
    }
    EXPECT_GT(arrived, 0);
    if (!shuffled) {
      EXPECT_EQ(cell(matrix, 999, 599), 0);
    }

    // Nothing is stored or saved from a partial load.
    const auto refused = edit(matrix, 0, 0, 5);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, "The file is still loading: nothing is stored");
    EXPECT_FALSE(file->has_unsaved_edits());
    EXPECT_EQ(file->save_as(path + ".copy"), "big.mtx is still loading: nothing saved");
    EXPECT_EQ(names(), std::vector<std::string>{"big.mtx"});

    gate.release();
    wait_until_loaded(matrix);
    EXPECT_EQ(source_of(matrix).load_state()->note, "sparse, 600000 stored");
    for (std::int64_t j = 0; j < 600; j += 37)
      for (std::int64_t i = 0; i < 1000; i += 91)
        ASSERT_EQ(cell(matrix, i, j), expected_value(i, j)) << i << ", " << j;

    // After the load an edit is kept and saved as a whole read's would be: one text changed.
    EXPECT_TRUE(edit(matrix, 2, 1, 0.25).ok);
    EXPECT_EQ(file->save(), std::nullopt);
    std::string changed = text;
    const std::size_t at = changed.find("\n3 2 3.2\n");
    ASSERT_NE(at, std::string::npos);
    changed.replace(at, 9, "\n3 2 0.25\n");
    EXPECT_EQ(read("big.mtx"), changed);
  }
}

TEST_F(MarketBackground, ADamagedOrChangedFileShowsWhyAndSavesNothing) {
  const std::string good = numbered_entries(1000, 400, false);
  struct Case {
    std::string name;
    std::string text;
    std::string why;  // the start of the line shown
  };
  std::string bad_value = good;
  bad_value.replace(bad_value.rfind("1000 400 1000.400"), 17, "1000 400 1000.4x0");
  const std::vector<Case> cases = {
      {"bad value", bad_value, "big.mtx:400002:10: not a number: '1000.4x0'"},
      {"cut short", good.substr(0, good.rfind("999 400")),
       "big.mtx: the file ends after 399998 of the 400000 entries"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = write("big.mtx", c.text);
    const auto file = sources::open_market_in_background(path, {}, 0);
    const engine::Matrix& matrix = file->matrix();
    wait_until_loaded(matrix);
    const auto state = source_of(matrix).load_state();
    EXPECT_TRUE(state->done);
    EXPECT_EQ(state->note, "not loaded");
    std::vector<double> block(4);
    const auto read_back = source_of(matrix).read_block(0, 0, 2, 2, block.data());
    EXPECT_FALSE(read_back.ok);
    EXPECT_EQ(read_back.message.substr(0, c.why.size()), c.why) << read_back.message;
    EXPECT_FALSE(edit(matrix, 0, 0, 1).ok);
    EXPECT_FALSE(file->has_unsaved_edits());
    EXPECT_NE(file->save_as(path), std::nullopt);
    EXPECT_EQ(read("big.mtx"), c.text);
    EXPECT_EQ(names(), std::vector<std::string>{"big.mtx"});
  }

  // Another program writes into the file while it is read.
  const std::string path = write("big.mtx", good);
  Gate gate;
  const auto file = sources::open_market_in_background(path, {}, 0, gate.pace());
  gate.wait_held();
  {
    std::ofstream out(path, std::ios::binary | std::ios::in);
    out.seekp(static_cast<std::streamoff>(good.size() - 4));
    out << "9999";
  }
  gate.release();
  wait_until_loaded(file->matrix());
  std::vector<double> block(1);
  const auto read_back = source_of(file->matrix()).read_block(0, 0, 1, 1, block.data());
  EXPECT_FALSE(read_back.ok);
  EXPECT_EQ(read_back.message, "big.mtx changed while it was read");
  EXPECT_NE(file->save_as(path + ".copy"), std::nullopt);
}

TEST_F(MarketBackground, LargeCoordinateFilesOpenInTheBackgroundSmallOnesAtOnce) {
  const std::string small = write("small.mtx", numbered_entries(10, 10, false));
  EXPECT_FALSE(source_of(sources::open_file(small, {})->matrix()).load_state());
  const std::string text = numbered_entries(1000, 600, false);
  ASSERT_GE(text.size(), sources::kMarketBackgroundFrom);
  const auto big = sources::open_file(write("big.mtx", text), {});
  EXPECT_TRUE(source_of(big->matrix()).load_state());
  wait_until_loaded(big->matrix());
  EXPECT_EQ(cell(big->matrix(), 999, 599), expected_value(999, 599));
}

}  // namespace
