/*
 * Reads the arguments in one pass, collecting non-options as files and setting fields from
 * options. A value comes from "--name=value" or from the next argument. After the pass, help or
 * version returns at once; otherwise it checks for one or two files, and allows tolerances only
 * when there is a second file. Bad values throw UsageError, whose message quotes the text given.
 */
#include "command_line.hpp"

#include <charconv>
#include <cmath>

namespace file_session {

namespace {

// Splits at commas: "2,0" gives {2, 0}. An empty part ("2,"), a sign, trailing text or a negative
// value throws.
std::vector<std::int64_t> indexes(const std::string& text) {
  std::vector<std::int64_t> values;
  std::size_t at = 0;
  for (;;) {
    const std::size_t comma = text.find(',', at);
    const std::string part =
        text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (part.empty() || error != std::errc() || end != part.data() + part.size() || value < 0) {
      throw UsageError("--at takes indexes counted from 0, such as --at 2,0: '" + text + "'");
    }
    values.push_back(value);
    if (comma == std::string::npos) return values;
    at = comma + 1;
  }
}

double tolerance(const std::string& option, const std::string& text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Accepts "1e-6" but not "1e-6x", infinity, NaN or a negative value.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(value) || value < 0) {
    throw UsageError(option + " takes a number of 0 or more, such as " + option + " 1e-6: '" +
                     text + "'");
  }
  return value;
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& arguments) {
  CommandLine line;
  bool files_only = false;
  std::vector<std::string> files;
  std::optional<double> rtol;
  std::optional<double> atol;
  for (std::size_t k = 0; k < arguments.size(); ++k) {
    std::string argument = arguments[k];
    // An empty argument and a lone "-" count as files, and so does every argument after "--".
    if (files_only || argument.empty() || argument[0] != '-' || argument == "-") {
      files.push_back(argument);
      continue;
    }
    if (argument == "--") {
      files_only = true;
      continue;
    }
    // --name=value is --name value.
    std::string value;
    bool has_value = false;
    // Only long options are split at '=': "--title=A B" gives "--title" with "A B", while "-t=x"
    // stays whole and is rejected as unknown.
    if (const std::size_t equals = argument.find('=');
        argument.rfind("--", 0) == 0 && equals != std::string::npos) {
      value = argument.substr(equals + 1);
      argument.resize(equals);
      has_value = true;
    }
    // take_value advances k, so a value is never read again as a file or an option.
    const auto take_value = [&]() -> std::string {
      if (has_value) return value;
      if (k + 1 >= arguments.size()) throw UsageError(argument + " needs a value");
      return arguments[++k];
    };
    const auto no_value = [&] {
      if (has_value) throw UsageError(argument + " takes no value");
    };
    if (argument == "--help" || argument == "-h") {
      no_value();
      line.help = true;
    } else if (argument == "--version" || argument == "-V") {
      no_value();
      line.version = true;
    } else if (argument == "--read-only" || argument == "-r") {
      no_value();
      line.file.read_only = true;
    } else if (argument == "--classic") {
      no_value();
      line.classic = true;
    } else if (argument == "--overview") {
      no_value();
      line.overview = true;
    } else if (argument == "--title" || argument == "-t") {
      line.file.title = take_value();
    } else if (argument == "--rtol") {
      rtol = tolerance(argument, take_value());
    } else if (argument == "--atol") {
      atol = tolerance(argument, take_value());
    } else if (argument == "--at") {
      line.file.at = indexes(take_value());
    } else if (argument == "--dataset" || argument == "--var") {
      // A second --dataset or --var is rejected, and so is an empty name such as "--var=".
      if (!line.file.dataset.empty()) throw UsageError("give --dataset or --var once");
      line.file.dataset = take_value();
      if (line.file.dataset.empty()) throw UsageError(argument + " needs a name");
    } else {
      throw UsageError("unknown option '" + argument + "'");
    }
  }
  // Help and version need no file, so the file checks are skipped.
  if (line.help || line.version) return line;
  if (files.empty()) throw UsageError("no file given");
  if (files.size() > 2) {
    throw UsageError("one file, or two to compare, not " + std::to_string(files.size()));
  }
  line.path = files.front();
  if (files.size() == 2) {
    // A tolerance that was not given compares with 0.
    line.compare = CompareFiles{files[1], rtol.value_or(0), atol.value_or(0)};
  } else if (rtol || atol) {
    throw UsageError(std::string(rtol ? "--rtol" : "--atol") +
                     " needs a second file to compare with");
  }
  return line;
}

}  // namespace file_session
