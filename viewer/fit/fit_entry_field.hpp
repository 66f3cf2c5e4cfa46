// The fit layout's entry field on the prompt line: it takes any printable text and reads it
// whole on Enter, so a text that is no number of the element's kind is refused as typed
// instead of being cut down to the characters a number field would have accepted.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine.hpp"
#include "fit_entry.hpp"
#include "pc/keys.hpp"

namespace fit {

// Where the field's line lies on the screen.
struct PromptLine {
  int row = 0;     // screen row
  int column = 1;  // screen column of the line's first character
  int width = 78;  // characters of the line
  std::uint8_t attribute = 7;
};

// The field typed one key at a time, for a view whose key loop reads the keys: the label,
// the text as typed (its end when it is longer than the room) and "<Esc-Cancel>" at the
// right, the cursor after the text. Backspace takes back the last character. Enter hands
// the text to accept, which returns an empty refusal when it takes it; a refusal stands on
// the line until the next key, and the field goes on with the text. Esc, or Enter on an
// empty text, cancels. The line is left as it was drawn last.
class EntryField {
 public:
  enum class State { Typing, Accepted, Cancelled };
  // Draws the field.
  EntryField(const PromptLine& line, std::string_view label,
             std::function<std::string(const std::string&)> accept);
  ~EntryField();
  EntryField(const EntryField&) = delete;
  EntryField& operator=(const EntryField&) = delete;

  State take(pc::KeyPair key);
  // The text as typed (the accepted one once Accepted).
  const std::string& text() const;

 private:
  struct Shown;
  std::unique_ptr<Shown> shown_;
  std::function<std::string(const std::string&)> accept_;
  bool refusal_shown_ = false;
};

// Asks for an element of the kind: the label, the text as typed (its end when it is longer
// than the room) and "<Esc-Cancel>" at the right, the cursor after the text. Backspace takes
// back the last character. Enter reads the whole text: a number is returned to be stored; a
// refusal stands on the line until the next key, and the field goes on with the text. Esc,
// or Enter on an empty text, returns Empty. The line is left as it was drawn last.
CellEntry ask_cell_entry(const PromptLine& line, std::string_view label, engine::Kind kind);

// The same field for any text: Enter hands the text to accept, which returns an empty
// refusal when it takes it. Esc, or Enter on an empty text, returns none.
std::optional<std::string> ask_text_entry(
    const PromptLine& line, std::string_view label,
    const std::function<std::string(const std::string&)>& accept);

}  // namespace fit
