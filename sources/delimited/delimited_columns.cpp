#include "delimited_columns.hpp"

#include <algorithm>

#include "delimited_reader.hpp"
#include "number_text.hpp"

namespace sources {

namespace {

std::vector<Field> fields_of(std::string_view line, Delimiter delimiter) {
  std::vector<Field> fields;
  FieldSplitter splitter(line, delimiter);
  Field field;
  while (splitter.next(field)) fields.push_back(field);
  return fields;
}

// "1,5" and "-2,25e3": a number once its one comma is a point.
bool comma_number(std::string_view text) {
  if (std::count(text.begin(), text.end(), ',') != 1 || text.find('.') != std::string_view::npos)
    return false;
  double value = 0;
  return field_value(text, true, value);
}

}  // namespace

std::optional<Delimiter> sep_line_delimiter(std::string_view line) {
  line = trim_blanks(line);
  if (line.size() != 5 || line.substr(0, 4) != "sep=") return std::nullopt;
  const char delimiter = line[4];
  if (delimiter == '\t' || delimiter == ';' || delimiter == ',') return delimiter;
  if (delimiter == ' ') return kBlanks;
  return std::nullopt;
}

bool is_skipped_line(std::string_view line) {
  line = trim_blanks(line);
  return line.empty() || line.front() == '#';
}

bool field_value(std::string_view text, bool decimal_comma, double& value) {
  if (!decimal_comma || text.find(',') == std::string_view::npos) return cell_value(text, value);
  std::string pointed(text);
  std::replace(pointed.begin(), pointed.end(), ',', '.');
  return parse_number(pointed, value);
}

ColumnPlan plan_columns(const std::vector<std::string_view>& sample, Delimiter delimiter) {
  ColumnPlan plan;
  if (sample.empty()) return plan;
  std::vector<std::vector<Field>> rows;
  for (std::string_view line : sample) rows.push_back(fields_of(line, delimiter));
  // A decimal comma: fields that are numbers only with the comma as the point.
  if (delimiter != ',') {
    for (const auto& row : rows) {
      for (const Field& field : row)
        plan.decimal_comma = plan.decimal_comma || comma_number(field.text);
    }
  }
  const auto number = [&](const Field& field) {
    double value = 0;
    return field_value(field.text, plan.decimal_comma, value);
  };
  const std::size_t width = rows.front().size();
  // A column's numbers and texts (empty fields are neither) in the rows from `first` on.
  const auto tally = [&](std::size_t k, std::size_t first) {
    std::pair<std::size_t, std::size_t> counts{0, 0};
    for (std::size_t r = first; r < rows.size(); ++r) {
      if (k >= rows[r].size() || rows[r][k].text.empty()) continue;
      ++(number(rows[r][k]) ? counts.first : counts.second);
    }
    return counts;
  };
  // The first row names the columns when a column is mostly numbers below it but text in
  // it; alone, when none of it is numbers.
  if (rows.size() == 1) {
    plan.has_header = std::none_of(rows[0].begin(), rows[0].end(), number);
  } else {
    for (std::size_t k = 0; k < width && !plan.has_header; ++k) {
      const auto [numbers, texts] = tally(k, 1);
      plan.has_header = numbers > texts && !number(rows[0][k]);
    }
  }
  // A column of text is mostly text; a stray word in a column of numbers is an error the
  // reader reports where it stands.
  plan.text.assign(width, false);
  for (std::size_t k = 0; k < width; ++k) {
    const auto [numbers, texts] = tally(k, plan.has_header ? 1 : 0);
    plan.text[k] = texts > numbers;
  }
  return plan;
}

}  // namespace sources
