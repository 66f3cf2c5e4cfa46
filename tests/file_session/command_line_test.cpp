// matview's command line: options in their short, long and --name=value forms, and the
// usage errors (exit status 2) with their one-line messages.
#include "command_line.hpp"

#include <gtest/gtest.h>

namespace {

using file_session::parse_command_line;

// Options may come before or after the file; -r sets file.read_only, and a separate value such as
// "Run 7" is taken whole, spaces included.
TEST(CommandLine, OptionsAndTheFile) {
  const file_session::CommandLine line = parse_command_line(
      {"-r", "--title", "Run 7", "--classic", "--at=2,0,15", "--dataset", "/g/x", "data.h5"});
  EXPECT_TRUE(line.file.read_only);
  EXPECT_TRUE(line.classic);
  EXPECT_EQ(line.file.title, "Run 7");
  EXPECT_EQ(line.file.at, (std::vector<std::int64_t>{2, 0, 15}));
  EXPECT_EQ(line.file.dataset, "/g/x");
  EXPECT_EQ(line.path, "data.h5");

  // After "--" an argument starting with a dash is taken as the path, and --var=t fills the same
  // dataset field as --dataset.
  const file_session::CommandLine plain = parse_command_line({"--var=t", "--", "-odd name.nc"});
  EXPECT_FALSE(plain.file.read_only);
  EXPECT_FALSE(plain.classic);
  EXPECT_EQ(plain.file.dataset, "t");
  EXPECT_EQ(plain.path, "-odd name.nc");

  EXPECT_TRUE(parse_command_line({"--overview", "a.npy"}).overview);
  EXPECT_FALSE(plain.overview);
  // A flag option given an =value form throws UsageError instead of reading the value.
  EXPECT_THROW(parse_command_line({"--overview=yes", "a.npy"}), file_session::UsageError);

  EXPECT_FALSE(plain.compare);
  // The second positional becomes compare; --rtol given before that file and --atol given after it
  // both end up in it.
  const file_session::CommandLine two =
      parse_command_line({"a.npy", "--rtol=1e-5", "b.csv", "--atol", "0.5"});
  EXPECT_EQ(two.path, "a.npy");
  ASSERT_TRUE(two.compare);
  EXPECT_EQ(two.compare->path, "b.csv");
  EXPECT_EQ(two.compare->rtol, 1e-5);
  EXPECT_EQ(two.compare->atol, 0.5);

  // --help succeeds with no file, unlike the empty argument list, which throws "no file given".
  EXPECT_TRUE(parse_command_line({"--help"}).help);
  EXPECT_TRUE(parse_command_line({"-V", "ignored"}).version);
}

TEST(CommandLine, UsageErrors) {
  // Each case pairs its arguments with the exact what() text; bad values are quoted back, and the
  // tolerance checks reject negatives, NaN and trailing characters.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{}, "no file given"},
      {{"a.npy", "b.npy", "c.npy"}, "one file, or two to compare, not 3"},
      {{"--rtol", "0.1", "a.npy"}, "--rtol needs a second file to compare with"},
      {{"--atol=-1", "a.npy", "b.npy"},
       "--atol takes a number of 0 or more, such as --atol 1e-6: '-1'"},
      {{"--rtol", "nan", "a.npy", "b.npy"},
       "--rtol takes a number of 0 or more, such as --rtol 1e-6: 'nan'"},
      {{"a.npy", "b.npy", "--rtol", "1e-3x"},
       "--rtol takes a number of 0 or more, such as --rtol 1e-6: '1e-3x'"},
      {{"--bogus", "a.npy"}, "unknown option '--bogus'"},
      {{"a.npy", "--title"}, "--title needs a value"},
      {{"--read-only=yes", "a.npy"}, "--read-only takes no value"},
      {{"--at", "1,-2", "a.npy"}, "--at takes indexes counted from 0, such as --at 2,0: '1,-2'"},
      {{"--at", "1,,2", "a.npy"}, "--at takes indexes counted from 0, such as --at 2,0: '1,,2'"},
      {{"--dataset", "a", "--var", "b", "f.nc"}, "give --dataset or --var once"},
      {{"--var=", "f.nc"}, "--var needs a name"},
  };
  for (const auto& [arguments, message] : cases) {
    try {
      parse_command_line(arguments);
      // ADD_FAILURE, unlike FAIL, keeps the loop going, so every accepted case is reported and
      // named by its message.
      ADD_FAILURE() << "accepted: " << message;
    } catch (const file_session::UsageError& error) {
      EXPECT_EQ(std::string(error.what()), message);
    }
  }
}

}  // namespace
