#include "fit_entry_field.hpp"

#include <algorithm>
#include <string>

#include "pc/keys.hpp"
#include "screen.hpp"

namespace fit {
namespace {

constexpr std::string_view kCancel = "<Esc-Cancel>";
// Where the cancel hint starts, as the other prompts place it: 19 characters from the end.
constexpr std::size_t kCancelFromEnd = 19;
// Fewer characters than this before the hint, and the field takes the whole line instead.
constexpr std::size_t kLeastRoom = 8;
// More than any number's spelling needs; the field shows the end of a longer text.
constexpr std::size_t kLongestText = 255;

bool printable(std::int16_t character) {
  return character >= 0x20 && character <= 0xFF && character != 0x7F;
}

class Field {
 public:
  Field(const PromptLine& line, std::string_view label) : line_(line), label_(label) {
    std::int16_t mode = 0;
    std::int16_t columns = 0;
    std::int16_t page = 0;
    Vgetmode(mode, columns, page);
    page_ = static_cast<std::uint8_t>(page);
  }

  void show_text() {
    const auto width = static_cast<std::size_t>(line_.width);
    const std::size_t hint = cancel_start(label_.size() + kLeastRoom);
    const std::size_t room = (hint != 0 ? hint - 1 : width) - std::min(width, label_.size());
    std::string shown = label_;
    // A text longer than the room shows its end, the cursor on the blank after it.
    if (room > 0) shown += text.size() < room ? text : text.substr(text.size() - (room - 1));
    put(shown, hint);
  }

  void show_refusal(const std::string& refusal) {
    const std::string shown = " " + refusal;
    put(shown, cancel_start(shown.size() + 1));
  }

  std::string text;

 private:
  // The column where the hint stands when what is left of it takes at most `left`
  // characters and one blank, or 0 for no hint.
  std::size_t cancel_start(std::size_t left) const {
    const auto width = static_cast<std::size_t>(line_.width);
    if (width < kCancelFromEnd) return 0;
    const std::size_t start = width - kCancelFromEnd;
    return start >= left ? start : 0;
  }

  void put(const std::string& left, std::size_t hint) {
    const auto width = static_cast<std::size_t>(line_.width);
    std::string whole(width, ' ');
    whole.replace(0, std::min(width, left.size()), left, 0, std::min(width, left.size()));
    if (hint != 0) whole.replace(hint, kCancel.size(), kCancel);
    const auto row = static_cast<std::uint8_t>(line_.row);
    for (std::size_t i = 0; i < width; ++i) {
      const auto column = static_cast<std::uint8_t>(line_.column + static_cast<int>(i));
      const auto character = static_cast<std::uint8_t>(whole[i]);
      Vputcat(line_.attribute, character, row, column, page_);
    }
    const std::size_t cursor = std::min(left.size(), width - 1);
    const auto column = static_cast<std::uint8_t>(line_.column + static_cast<int>(cursor));
    Vsetcur(row, column, page_);
  }

  const PromptLine& line_;
  std::string label_;
  std::uint8_t page_ = 0;
};

}  // namespace

struct EntryField::Shown {
  Shown(const PromptLine& line, std::string_view label)
      : line_copy(line), field(line_copy, label) {}
  PromptLine line_copy;
  Field field;
};

EntryField::EntryField(const PromptLine& line, std::string_view label,
                       std::function<std::string(const std::string&)> accept)
    : shown_(std::make_unique<Shown>(line, label)), accept_(std::move(accept)) {
  shown_->field.show_text();
}

EntryField::~EntryField() = default;

const std::string& EntryField::text() const {
  return shown_->field.text;
}

EntryField::State EntryField::take(pc::KeyPair key) {
  Field& field = shown_->field;
  const std::int16_t character = key.character;
  if (character == 0 && key.scan == pc::keys::Resize.scan) return State::Typing;
  // A refusal stands until the next key, which then goes to the field.
  if (refusal_shown_) {
    refusal_shown_ = false;
    field.show_text();
  }
  if (character == pc::keys::Esc.character) return State::Cancelled;
  if (character == pc::keys::Enter.character) {
    if (field.text.find_first_not_of(' ') == std::string::npos) return State::Cancelled;
    const std::string refusal = accept_(field.text);
    if (refusal.empty()) return State::Accepted;
    field.show_refusal(refusal);
    refusal_shown_ = true;
  } else if (character == pc::keys::Backspace.character) {
    if (!field.text.empty()) field.text.pop_back();
    field.show_text();
  } else if (printable(character) && field.text.size() < kLongestText) {
    field.text += static_cast<char>(character);
    field.show_text();
  }
  return State::Typing;
}

std::optional<std::string> ask_text_entry(
    const PromptLine& line, std::string_view label,
    const std::function<std::string(const std::string&)>& accept) {
  EntryField field(line, label, accept);
  for (;;) {
    std::int16_t scan = 0;
    std::int16_t character = 0;
    Kgetkey(scan, character);
    const EntryField::State state =
        field.take({static_cast<std::uint8_t>(scan), static_cast<std::uint8_t>(character)});
    if (state == EntryField::State::Cancelled) return std::nullopt;
    if (state == EntryField::State::Accepted) return field.text();
  }
}

CellEntry ask_cell_entry(const PromptLine& line, std::string_view label, engine::Kind kind) {
  CellEntry entry;
  ask_text_entry(line, label, [&](const std::string& text) {
    entry = read_cell_entry(kind, text);
    return entry.outcome == CellEntry::Outcome::Refused ? entry.refusal : std::string();
  });
  return entry.outcome == CellEntry::Outcome::Number ? entry : CellEntry{};
}

}  // namespace fit
