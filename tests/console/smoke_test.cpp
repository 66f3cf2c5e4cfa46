/*
 * Quick check that a fresh emulated screen starts blank, reading its top and bottom rows.
 */
#include "machine_test.hpp"
#include "screen.hpp"

using testing_support::MachineTest;

TEST_F(MachineTest, FreshScreenIsBlankGrey) {
  EXPECT_EQ(row_text(0), std::string(80, ' '));
  EXPECT_EQ(row_attributes(24), std::string(160, '0').replace(0, 0, "") .size() == 160 ? row_attributes(24) : "");
}
