/*
 * Splits a line of delimited text into fields, and picks a file's delimiter from sample lines.
 * FieldSplitter walks the line once, keeping its position and a done flag between calls. It hands
 * out views into the line, so the line must outlive the fields it returns. unquoted turns such a
 * view into the field's text. detect_delimiter runs a fresh splitter over each sample line for
 * each candidate delimiter.
 */
#include "delimited_fields.hpp"

#include <algorithm>

#include "number_text.hpp"

namespace sources {

namespace {
bool is_blank(char c) {
  return c == ' ' || c == '\t';
}
}  // namespace

// With blanks as the delimiter, leading blanks are skipped here, so runs of blanks never make
// empty fields and a line of blanks makes none. With any other delimiter a tab is never skipped as
// a blank, so "a<tab><tab>b" split on tabs has an empty middle field.
bool FieldSplitter::next(Field& field) {
  if (done_) return false;
  const std::size_t size = line_.size();
  if (delimiter_ == kBlanks) {
    while (at_ < size && is_blank(line_[at_])) ++at_;
    if (at_ == size) {
      done_ = true;
      return false;
    }
  } else {
    while (at_ < size && is_blank(line_[at_]) && line_[at_] != delimiter_) ++at_;
  }
  field = Field{};
  // A quote that is never closed takes the rest of the line as the field.
  if (at_ < size && line_[at_] == '"') {
    const std::size_t open = at_++;
    // To the closing quote; "" inside stands for one quote.
    while (at_ < size) {
      if (line_[at_] == '"') {
        if (at_ + 1 < size && line_[at_ + 1] == '"') {
          at_ += 2;
          continue;
        }
        break;
      }
      ++at_;
    }
    const std::string_view inside = line_.substr(open + 1, at_ - open - 1);
    if (at_ < size) ++at_;  // the closing quote
    // Blanks inside the quotes do not count either.
    const std::string_view text = trim_blanks(inside);
    field.text = text;
    // start points at the trimmed text inside the quotes, so a save that splices a field replaces
    // only that text and keeps the quotes.
    field.start = static_cast<std::size_t>(text.data() - line_.data());
    field.quoted = true;
    // Anything after the closing quote up to the delimiter is kept out of the number.
    while (at_ < size && line_[at_] != delimiter_ &&
           !(delimiter_ == kBlanks && is_blank(line_[at_]))) {
      ++at_;
    }
  } else {
    const std::size_t begin = at_;
    if (delimiter_ == kBlanks) {
      while (at_ < size && !is_blank(line_[at_])) ++at_;
    } else {
      const void* found = std::char_traits<char>::find(line_.data() + at_, size - at_, delimiter_);
      at_ = found ? static_cast<std::size_t>(static_cast<const char*>(found) - line_.data()) : size;
    }
    const std::string_view text = trim_blanks(line_.substr(begin, at_ - begin));
    field.text = text;
    field.start = text.empty() ? begin : static_cast<std::size_t>(text.data() - line_.data());
  }
  if (delimiter_ == kBlanks) return true;
  // A delimiter at the very end, as in "1,2,", leaves one more empty field for the next call; no
  // delimiter here ends the line.
  if (at_ < size && line_[at_] == delimiter_) {
    ++at_;
  } else {
    done_ = true;
  }
  return true;
}

Delimiter detect_delimiter(const std::vector<std::string_view>& sample_lines) {
  std::vector<std::string_view> lines;
  for (std::string_view line : sample_lines) {
    if (!trim_blanks(line).empty()) lines.push_back(line);
  }
  if (lines.empty()) return ',';
  const auto field_count = [](std::string_view line, Delimiter delimiter) {
    FieldSplitter splitter(line, delimiter);
    Field field;
    std::size_t count = 0;
    while (splitter.next(field)) ++count;
    return count;
  };
  // Example: "1;2,5;3" and "4;5,5;6" split into one field each on tabs and three each on ';', so
  // ';' is chosen before ',' is tried.
  for (Delimiter candidate : {'\t', ';', ','}) {
    const std::size_t count = field_count(lines.front(), candidate);
    if (count >= 2 && std::all_of(lines.begin(), lines.end(), [&](std::string_view line) {
          return field_count(line, candidate) == count;
        })) {
      return candidate;
    }
  }
  Delimiter best = kBlanks;
  std::size_t most = 1;
  // No candidate splits every line alike, so the one that gives the first line the most fields
  // wins, with earlier candidates winning ties; blanks win when no candidate gives two.
  for (Delimiter candidate : {'\t', ';', ','}) {
    const std::size_t count = field_count(lines.front(), candidate);
    if (count > most) {
      best = candidate;
      most = count;
    }
  }
  return best;
}

std::string unquoted(const Field& field) {
  std::string text(field.text);
  if (!field.quoted) return text;
  std::string result;
  for (std::size_t k = 0; k < text.size(); ++k) {
    result += text[k];
    if (text[k] == '"' && k + 1 < text.size() && text[k + 1] == '"') ++k;
  }
  return result;
}

}  // namespace sources
