// Runs Nwrite on a record that starts full of junk and is followed by guard bytes, and
// returns the record's text; a write past the record's length fails the test.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "numtext.hpp"

namespace numtext_testing {

inline std::string write_record(std::int16_t length, numtext::Format format,
                                std::initializer_list<numtext::Value> values = {}) {
  constexpr std::size_t kGuard = 16;
  std::string buffer(static_cast<std::size_t>(length) + kGuard, '#');
  Nwrite(buffer.data(), length, format, values);
  EXPECT_EQ(buffer.substr(static_cast<std::size_t>(length)), std::string(kGuard, '#'))
      << "written past position " << length;
  return buffer.substr(0, static_cast<std::size_t>(length));
}

}  // namespace numtext_testing
