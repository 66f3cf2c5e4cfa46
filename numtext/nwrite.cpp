// Nwrite: one fixed-length record from a format and its values.
#include <cstddef>
#include <string_view>

#include "detail/integer_text.hpp"
#include "detail/real_text.hpp"
#include "detail/record_writer.hpp"
#include "numtext.hpp"

namespace {

using numtext::Item;
using numtext::Value;
using numtext::detail::RecordWriter;

// Hands out the values in the order of the format's data fields.
class ValueQueue {
 public:
  ValueQueue(const Value* begin, const Value* end) : next_(begin), end_(end) {}
  const Value* take() { return next_ == end_ ? nullptr : next_++; }

 private:
  const Value* next_;
  const Value* end_;
};

bool is_integer(const Value* v) {
  return v && (v->kind() == Value::Kind::I2 || v->kind() == Value::Kind::I4);
}
bool is_real(const Value* v) {
  return v && (v->kind() == Value::Kind::R4 || v->kind() == Value::Kind::R8);
}

// A field without a value of its kind cannot show one: it is filled with asterisks.
void write_unshowable(RecordWriter& out, int width) {
  out.place_repeated('*', width);
}

void write_integer(RecordWriter& out, int width, const Value* v) {
  if (!is_integer(v)) return write_unshowable(out, width);
  char text[numtext::detail::kIntegerTextMax];
  std::size_t length = numtext::detail::integer_text(v->integer(), text);
  out.place_field(width, {text, length});
}

void write_real(RecordWriter& out, const Item& item, const Value* v) {
  if (!is_real(v)) return write_unshowable(out, item.width);
  char text[numtext::detail::kRealTextMax];
  char letter = item.kind == Item::Kind::RealD ? 'D' : 'E';
  std::size_t length = numtext::detail::real_text(v->real(), item.width, item.digits, letter, text);
  out.place_field(item.width, {text, length});
}

// A string up to the width is right-justified whole; a longer one gives its first w
// characters.
void write_chars(RecordWriter& out, int width, const Value* v) {
  if (!v || v->kind() != Value::Kind::Chars) return write_unshowable(out, width);
  std::string_view text = v->chars();
  if (text.size() > static_cast<std::size_t>(width)) text = text.substr(0, width);
  out.place_field(width, text);
}

}  // namespace

void Nwrite(char* record, const std::int16_t& length, const numtext::Format& format,
            std::initializer_list<numtext::Value> values) {
  if (record == nullptr || length <= 0) return;
  RecordWriter out(record, length);
  ValueQueue queue(values.begin(), values.end());
  for (const Item& item : format) {
    switch (item.kind) {
      case Item::Kind::Literal:
        out.place(item.text);
        break;
      case Item::Kind::Skip:
        out.skip(item.width);
        break;
      case Item::Kind::Integer:
        write_integer(out, item.width, queue.take());
        break;
      case Item::Kind::Chars:
        for (int i = 0; i < item.count; ++i) write_chars(out, item.width, queue.take());
        break;
      case Item::Kind::RealE:
      case Item::Kind::RealD:
        write_real(out, item, queue.take());
        break;
    }
  }
  out.finish();
}
