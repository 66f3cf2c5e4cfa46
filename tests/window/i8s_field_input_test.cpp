// The 64-bit signed field typed one key at a time (a view's key loop hands it the keys) does
// what WgetI8S does with the same keys: the same echo, cursor, window cursor afterwards,
// value and status, and it ends on the same key.
#include "i8s_field_input.hpp"

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "input_field_fixture.hpp"

namespace window_tests {
namespace {

using pc::keys::Backspace;
using pc::keys::Enter;
using pc::keys::Esc;

struct Outcome {
  ScreenSnapshot screen;
  std::int64_t value = 0;
  std::int16_t status = 99;
  std::size_t keys_read = 0;
};

class I8SFieldInputTest : public InputFieldTest {
 protected:
  static std::vector<pc::KeyPair> pairs(std::initializer_list<testing_support::Key> keys) {
    std::vector<pc::KeyPair> all;
    for (const auto& key : keys) all.insert(all.end(), key.pairs.begin(), key.pairs.end());
    return all;
  }

  // After the field: a mark where the window cursor stands shows it on the screen.
  Outcome finished(std::int64_t value, std::int16_t field_status, std::size_t keys_read) {
    Wprint(wid, "#`");
    return {snapshot(), value, field_status, keys_read};
  }

  Outcome classic(const std::vector<pc::KeyPair>& keys) {
    for (const pc::KeyPair key : keys) keys_.push(key);
    const std::int64_t value = WgetI8S(wid, status);
    const std::size_t left = keys_.pending();
    while (keys_.pending() > 0) keys_.next_key();
    return finished(value, status, keys.size() - left);
  }

  Outcome fed(const std::vector<pc::KeyPair>& keys) {
    I8SFieldInput input(wid);
    std::size_t read = 0;
    while (!input.done() && read < keys.size()) input.take(keys[read++].character);
    std::int16_t fed_status = 99;
    const std::int64_t value = input.value(fed_status);
    return finished(value, fed_status, read);
  }

  // The same keys both ways, each on a freshly opened window (left open for the next case).
  void expect_same(std::initializer_list<testing_support::Key> keys) {
    const std::vector<pc::KeyPair> script = pairs(keys);
    const Outcome one = classic(script);
    Wclose(wid);
    SetUp();
    const Outcome other = fed(script);
    EXPECT_EQ(other.screen, one.screen);
    EXPECT_EQ(other.value, one.value);
    EXPECT_EQ(other.status, one.status);
    EXPECT_EQ(other.keys_read, one.keys_read);
    Wclose(wid);
    SetUp();
  }
};

TEST_F(I8SFieldInputTest, TypedKeyByKeyAsTheClassicField) {
  expect_same({"-123", Enter});
  expect_same({"1-2a", Backspace, Backspace, Backspace, "45", Enter});
  expect_same({Backspace, "7", Enter});
  expect_same({"42", Esc});
  expect_same({Enter});
  expect_same({"-", Enter});
  // The key limit ends the field without Enter; the keys after it are not read.
  expect_same({"123456789012345678901", "99", Enter});
  expect_same({"9223372036854775808", Enter});
}

}  // namespace
}  // namespace window_tests
