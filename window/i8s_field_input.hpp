// WgetI8S typed one key at a time, for a caller whose own key loop reads the keys (a view of
// the fit layout): the same echo, editing, key limit and status.
#pragma once

#include <cstdint>
#include <memory>

namespace window::detail {
class FieldInput;
}

class I8SFieldInput {
 public:
  // Starts the field at the window's cursor.
  explicit I8SFieldInput(std::uint16_t wid);
  ~I8SFieldInput();
  I8SFieldInput(const I8SFieldInput&) = delete;
  I8SFieldInput& operator=(const I8SFieldInput&) = delete;

  // One key's character; done once Enter, Esc or the key limit ended the field (a bad
  // window ends it at once).
  void take(std::int16_t character);
  bool done() const;
  // Once done: the value and status as WgetI8S returns them.
  std::int64_t value(std::int16_t& status) const;

 private:
  std::unique_ptr<window::detail::FieldInput> input_;
};
