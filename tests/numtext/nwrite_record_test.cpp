// Filling a record: literals, pending blanks, integer and character fields, asterisks.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "numtext.hpp"
#include "record_helper.hpp"

namespace {

using namespace numtext;
using numtext_testing::write_record;

TEST(NwriteRecord, SkipsBecomeBlanksOnlyBeforeLaterText) {
  constexpr Item format[] = {X(2), lit("ab"), X(3), lit("c"), X(4)};
  // 2 + 2 + 3 + 1 = 8 characters come from the format, and the last four blanks are record fill,
  // the same as the trailing X(4) would give.
  EXPECT_EQ(write_record(12, format), "  ab   c    ");
}

TEST(NwriteRecord, EveryPositionIsRedefined) {
  std::string record(20, 'x');
  constexpr Item format[] = {lit("ab")};
  // None of the starting 'x' remain: after the literal, the rest of the record is rewritten with
  // blanks.
  Nwrite(record.data(), 20, format);
  EXPECT_EQ(record, "ab" + std::string(18, ' '));
}

TEST(NwriteRecord, EmptyFormatBlanksTheRecord) {
  // With no items at all, the whole record is still rewritten as blanks.
  EXPECT_EQ(write_record(5, Format{}), "     ");
}

TEST(NwriteRecord, TextBeyondTheLengthIsDropped) {
  constexpr Item format[] = {lit("abc"), X(2), lit("defgh"), I(5)};
  // Traced: length 4 keeps "abc" plus one blank of X(2), length 8 cuts "defgh" to "def", and
  // length 15 holds everything, with 12 right-justified in I(5).
  EXPECT_EQ(write_record(1, format, {std::int16_t{12}}), "a");
  EXPECT_EQ(write_record(4, format, {std::int16_t{12}}), "abc ");
  EXPECT_EQ(write_record(8, format, {std::int16_t{12}}), "abc  def");
  EXPECT_EQ(write_record(15, format, {std::int16_t{12}}), "abc  defgh   12");
}

TEST(NwriteRecord, NoLengthWritesNothing) {
  std::string record = "keep";
  constexpr Item format[] = {lit("ab")};
  // A zero or negative length must leave the buffer as it was, without copying even the literal.
  Nwrite(record.data(), std::int16_t{0}, format);
  Nwrite(record.data(), std::int16_t{-3}, format);
  EXPECT_EQ(record, "keep");
}

struct IntegerCase {
  std::uint8_t width;
  Value value;
  const char* text;
};

class IntegerField : public testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerField, RightJustifiedOrAsterisks) {
  const IntegerCase& c = GetParam();
  const Item format[] = {I(c.width)};
  // The record length equals the field width, so the whole record is the field.
  EXPECT_EQ(write_record(c.width, format, {c.value}), c.text);
}

// Asterisks appear when the digits and sign exceed the width: -1000000 needs 8 places for 7,
// -32768 needs 6 for 5, and -1 needs 2 for 1.
INSTANTIATE_TEST_SUITE_P(
    Widths, IntegerField,
    testing::Values(IntegerCase{7, std::int16_t{0}, "      0"},
                    IntegerCase{7, std::int16_t{-5}, "     -5"},
                    IntegerCase{7, std::int32_t{1234567}, "1234567"},
                    IntegerCase{7, std::int32_t{-999999}, "-999999"},
                    IntegerCase{7, std::int32_t{12345678}, "*******"},
                    IntegerCase{7, std::int32_t{-1000000}, "*******"},
                    IntegerCase{7, std::int32_t{10000000}, "*******"},
                    IntegerCase{6, std::int16_t{32767}, " 32767"},
                    IntegerCase{6, std::int16_t{-32768}, "-32768"},
                    IntegerCase{5, std::int16_t{-32768}, "*****"},
                    IntegerCase{11, std::int32_t{2147483647}, " 2147483647"},
                    IntegerCase{11, std::int32_t{-2147483647 - 1}, "-2147483648"},
                    IntegerCase{10, std::int32_t{-2147483647 - 1}, "**********"},
                    IntegerCase{1, std::int16_t{9}, "9"}, IntegerCase{1, std::int16_t{-1}, "*"},
                    IntegerCase{15, std::int16_t{43}, "             43"}));

TEST(NwriteRecord, AsterisksLeaveTheRestOfTheRecord) {
  constexpr Item format[] = {lit("<"), I(3), lit(">"), I(3), lit("|")};
  // 1000 needs four places in I(3), so only that field becomes "***"; the later fields still
  // print, giving 9 characters plus 3 blanks of fill.
  EXPECT_EQ(write_record(12, format, {std::int16_t{1000}, std::int16_t{-12}}), "<***>-12|   ");
}

TEST(NwriteRecord, CharacterFieldJustifiesOrTruncates) {
  constexpr Item format[] = {A(5), lit("|"), A(3), lit("|"), A(4)};
  std::string_view shorter = "ab", longer = "abcdefg", exact = "wxyz";
  // "ab" is right-justified in A(5), A(3) keeps the leftmost three of "abcdefg", and "wxyz" fills
  // A(4) exactly; 14 characters plus one blank make 15.
  EXPECT_EQ(write_record(15, format, {shorter, longer, exact}), "   ab|abc|wxyz ");
}

TEST(NwriteRecord, RepeatedCharacterFieldsTakeOneStringEach) {
  constexpr Item format[] = {A(2, 3), lit("|")};
  std::string_view a = "1", b = "22", c = "333";
  // With a repeat count of 3, each A(2) takes the next string: "1" becomes " 1", "22" fits, and
  // "333" is cut to "33".
  EXPECT_EQ(write_record(8, format, {a, b, c}), " 12233| ");
}

TEST(NwriteRecord, StringsKeepEveryCharacterIncludingNuls) {
  const std::array<char, 12> title{};  // a title the host never filled in
  constexpr Item format[] = {X(1), A(12), lit("`")};
  std::string expected = std::string(" ") + std::string(12, '\0') + "`" + std::string(6, ' ');
  // 1 blank + 12 NULs + the backquote make 14 characters, and 6 blanks fill the record to 20.
  EXPECT_EQ(write_record(20, format, {std::string_view(title.data(), title.size())}), expected);
}

TEST(NwriteRecord, AFieldWithoutAValueOfItsKindShowsAsterisks) {
  constexpr Item format[] = {I(3), X(1), A(2), X(1), PE(5, 1), X(1), I(2)};
  // Values go to the fields in order, whatever their kind; missing ones leave asterisks.
  EXPECT_EQ(write_record(16, format, {1.5, std::int16_t{1}}), "*** ** ***** ** ");
  // The single value 7 goes to I(3); every later field has no value and shows asterisks.
  EXPECT_EQ(write_record(16, format, {std::int16_t{7}}), "  7 ** ***** ** ");
}

}  // namespace
