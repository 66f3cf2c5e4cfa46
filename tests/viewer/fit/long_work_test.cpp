// Long work over the polled keyboard, headless: a slow fake work, keys that arrive while it
// runs, Esc stopping it within the bound, progress after its delay, typed-ahead keys kept.
#include "long_work.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "machine_test.hpp"
#include "screen.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using namespace std::chrono_literals;

// Keys that arrive at set times after the start, as a person types them.
class TimedKeys final : public pc::KeySource {
 public:
  explicit TimedKeys(std::vector<std::pair<milliseconds, pc::KeyPair>> keys)
      : start_(Clock::now()), keys_(keys.begin(), keys.end()) {}
  bool key_ready() override {
    return !keys_.empty() && Clock::now() - start_ >= keys_.front().first;
  }
  pc::KeyPair next_key() override {
    if (keys_.empty()) throw testing_support::OutOfKeys();
    std::this_thread::sleep_until(start_ + keys_.front().first);
    const pc::KeyPair key = keys_.front().second;
    keys_.pop_front();
    return key;
  }
  // When the first key still to come is due, from the start.
  Clock::time_point due() const { return start_ + keys_.front().first; }

 private:
  Clock::time_point start_;
  std::deque<std::pair<milliseconds, pc::KeyPair>> keys_;
};

// Work of `slices` slices of 5 ms each, counting what it did.
struct SlowWork {
  int slices = 0;
  int done = 0;
  fit::LongWork work() {
    return {[this] {
              std::this_thread::sleep_for(5ms);
              return ++done == slices;
            },
            [this] { return "Searching... " + std::to_string(done * 100 / slices) + "%"; }};
  }
};

pc::KeyPair read_key() {
  std::int16_t scan = 0;
  std::int16_t character = 0;
  Kgetkey(scan, character);
  return {static_cast<std::uint8_t>(scan), static_cast<std::uint8_t>(character)};
}

class LongWorkTest : public testing_support::MachineTest {
 protected:
  // Runs the work with the timed keys as the keyboard; the progress texts shown and when.
  fit::WorkEnd run(TimedKeys& keys, SlowWork& slow) {
    machine().set_key_source(&keys);
    start = Clock::now();
    const fit::WorkEnd end = fit::run_long_work(slow.work(), [&](const std::string& text) {
      shown.emplace_back(Clock::now() - start, text);
    });
    ended = Clock::now();
    return end;
  }
  Clock::time_point start, ended;
  std::vector<std::pair<Clock::duration, std::string>> shown;
};

TEST_F(LongWorkTest, EscStopsWithinTheBoundAfterProgressShowed) {
  // 5 s of work; Esc comes at 400 ms.
  TimedKeys keys({{400ms, pc::keys::Esc}, {2000ms, pc::KeyPair{0x10, 'q'}}});
  SlowWork slow{1000};
  const Clock::time_point esc_due = keys.due();
  EXPECT_EQ(run(keys, slow), fit::WorkEnd::Stopped);
  EXPECT_LT(ended - esc_due, 100ms) << "Esc took too long to stop the work";
  EXPECT_LT(slow.done, slow.slices);
  ASSERT_FALSE(shown.empty()) << "no progress shown in 400 ms of work";
  EXPECT_GE(shown.front().first, fit::kProgressAfter) << "progress shown too early";
  EXPECT_EQ(shown.front().second.rfind("Searching... ", 0), 0u) << shown.front().second;
  EXPECT_EQ(shown.back().second.back(), '%');
  // The key after Esc is still the keyboard's.
  EXPECT_EQ(read_key(), (pc::KeyPair{0x10, 'q'}));
}

TEST_F(LongWorkTest, ShortWorkShowsNoProgressAndKeepsTypedKeysInOrder) {
  // 150 ms of work; three keys typed during it.
  TimedKeys keys({{20ms, pc::KeyPair{0x1E, 'a'}},
                  {40ms, pc::keys::Down},
                  {60ms, pc::KeyPair{0x30, 'b'}},
                  {1000ms, pc::keys::Enter}});
  SlowWork slow{30};
  EXPECT_EQ(run(keys, slow), fit::WorkEnd::Finished);
  EXPECT_EQ(slow.done, slow.slices);
  // On a loaded machine the work may outlast the delay; when it did not, nothing showed.
  if (ended - start < fit::kProgressAfter) {
    EXPECT_TRUE(shown.empty()) << shown.front().second;
  }
  // Read after the work, in their order, then the keys still to come.
  EXPECT_EQ(read_key(), (pc::KeyPair{0x1E, 'a'}));
  EXPECT_EQ(read_key(), pc::keys::Down);
  EXPECT_EQ(read_key(), (pc::KeyPair{0x30, 'b'}));
  EXPECT_EQ(read_key(), pc::keys::Enter);
}

TEST_F(LongWorkTest, KeysTypedBeforeEscSurviveIt) {
  TimedKeys keys({{30ms, pc::KeyPair{0x22, 'g'}}, {60ms, pc::keys::Esc}, {90ms, pc::keys::Up}});
  SlowWork slow{1000};
  EXPECT_EQ(run(keys, slow), fit::WorkEnd::Stopped);
  std::int16_t waiting = 0;
  Kcheckkey(waiting);
  EXPECT_EQ(waiting, 1);
  EXPECT_EQ(read_key(), (pc::KeyPair{0x22, 'g'}));
  EXPECT_EQ(read_key(), pc::keys::Up);
}

TEST_F(LongWorkTest, ScriptedKeysAreTypedAheadAndEscAmongThemStopsTheWork) {
  // The fixture's scripted keys all wait from the start.
  press({"x", pc::keys::Esc, "y"});
  SlowWork slow{100};
  EXPECT_EQ(fit::run_long_work(slow.work(), [](const std::string&) {}), fit::WorkEnd::Stopped);
  EXPECT_LT(slow.done, 10);
  EXPECT_EQ(read_key().character, 'x');
  EXPECT_EQ(read_key().character, 'y');
  expect_all_keys_read();
}

// A keyboard that cannot tell whether a key waits: the work runs to its end, the keys wait.
TEST_F(LongWorkTest, AKeyboardThatCannotBePolledLetsTheWorkFinish) {
  class BlockingOnly final : public pc::KeySource {
   public:
    pc::KeyPair next_key() override { return pc::keys::Esc; }
  } blocking;
  machine().set_key_source(&blocking);
  std::int16_t waiting = 1;
  Kcheckkey(waiting);
  EXPECT_EQ(waiting, 0);
  SlowWork slow{4};
  EXPECT_EQ(fit::run_long_work(slow.work(), [](const std::string&) {}), fit::WorkEnd::Finished);
  EXPECT_EQ(slow.done, slow.slices);
}

}  // namespace
