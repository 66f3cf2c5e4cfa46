// The keyboard's check for a waiting key: it takes nothing, and keys put back come first.
#include <gtest/gtest.h>

#include "machine_test.hpp"
#include "screen.hpp"

namespace {

// Wraps the keyboard calls so each gives one value: waiting() returns the check's answer (0 or 1),
// and next_character() takes a key and returns only its character code.
class KeyCheck : public testing_support::MachineTest {
 protected:
  std::int16_t waiting() {
    std::int16_t answer = -1;
    Kcheckkey(answer);
    return answer;
  }
  std::int16_t next_character() {
    std::int16_t scan = 0;
    std::int16_t character = 0;
    Kgetkey(scan, character);
    return character;
  }
};

TEST_F(KeyCheck, TellsAWaitingKeyWithoutTakingItAndKeptKeysComeFirst) {
  EXPECT_EQ(waiting(), 0);
  press({"ab"});
  EXPECT_EQ(waiting(), 1);
  EXPECT_EQ(waiting(), 1);
  EXPECT_EQ(next_character(), 'a');
  // The kept keys are delivered before 'b', which is still waiting from "ab", and in the order
  // given.
  machine().keep_keys({pc::KeyPair{0x2D, 'x'}, pc::KeyPair{0x15, 'y'}});
  EXPECT_EQ(next_character(), 'x');
  EXPECT_EQ(next_character(), 'y');
  EXPECT_EQ(waiting(), 1);
  EXPECT_EQ(next_character(), 'b');
  // Once the last key is taken, the check answers 0 again.
  EXPECT_EQ(waiting(), 0);
  machine().keep_keys({pc::KeyPair{0x2D, 'x'}});
  EXPECT_EQ(waiting(), 1);
  EXPECT_EQ(next_character(), 'x');
  expect_all_keys_read();
}

}  // namespace
