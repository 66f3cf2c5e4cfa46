/*
 * Parses a .npy preamble and header. npy_header_size reads the magic, version and length field to
 * tell how many bytes the header spans. parse_npy_header, given at least that many bytes, reads
 * the dictionary literal with DictionaryReader and the element type with read_descr into an
 * NpyHeader. Each malformed or unsupported header throws NpyHeaderError with a message saying what
 * is wrong.
 */
#include "npy_header.hpp"

#include <charconv>
#include <limits>
#include <optional>

namespace sources {

namespace {

constexpr std::string_view kMagic = "\x93NUMPY";
// Larger headers are not written by any numpy; a bigger length is a damaged file.
constexpr std::uint64_t kLongestHeader = 1 << 20;

// Assembles count bytes, least significant first: the bytes 0x76 0x00 give 118. count is 2 or 4,
// so the value fits.
std::uint32_t little_endian(std::string_view bytes, std::size_t at, std::size_t count) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  }
  return value;
}

// The dictionary literal, read token by token.
class DictionaryReader {
 public:
  // Keeps a cursor into the text. Every reading method skips blanks before it looks, and any
  // mismatch throws NpyHeaderError.
  explicit DictionaryReader(std::string_view text) : text_(text) {}

  void skip_blanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
      ++at_;
    }
  }
  // Consumes c only when it comes next, so a caller can try one token and fall back to another.
  bool accept(char c) {
    skip_blanks();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  void expect(char c, const char* where) {
    if (!accept(c)) {
      throw NpyHeaderError(std::string("bad header dictionary: expected '") + c + "' " + where);
    }
  }
  bool at_end() {
    skip_blanks();
    return at_ == text_.size();
  }
  // Looks at the next character without consuming it; returns '\0' at the end.
  char peek() {
    skip_blanks();
    return at_ < text_.size() ? text_[at_] : '\0';
  }
  // Either quote opens a string, which ends at the next quote of the same kind. There are no
  // escapes, so 'a"b' reads as a"b.
  std::string string_literal(const char* what) {
    skip_blanks();
    if (at_ >= text_.size() || (text_[at_] != '\'' && text_[at_] != '"')) {
      throw NpyHeaderError(std::string("bad header dictionary: ") + what + " is not a string");
    }
    const char quote = text_[at_++];
    const std::size_t end = text_.find(quote, at_);
    if (end == std::string_view::npos) {
      throw NpyHeaderError("bad header dictionary: unterminated string");
    }
    std::string value(text_.substr(at_, end - at_));
    at_ = end + 1;
    return value;
  }
  // Matches a prefix only: whatever follows the word is left for the next token to refuse.
  bool boolean_literal() {
    skip_blanks();
    for (const auto& [word, value] : {std::pair{"True", true}, std::pair{"False", false}}) {
      const std::string_view name = word;
      if (text_.substr(at_, name.size()) == name) {
        at_ += name.size();
        return value;
      }
    }
    throw NpyHeaderError("bad header dictionary: fortran_order is not True or False");
  }
  std::uint64_t dimension() {
    skip_blanks();
    // Checked by hand so that a negative dimension gets its own message; from_chars into an
    // unsigned type would only report that it is not a number.
    if (at_ < text_.size() && text_[at_] == '-') {
      throw NpyHeaderError("shape: negative dimension");
    }
    std::uint64_t value = 0;
    const char* first = text_.data() + at_;
    const char* last = text_.data() + text_.size();
    const auto [end, error] = std::from_chars(first, last, value);
    if (error == std::errc::result_out_of_range) throw NpyHeaderError("shape: dimension too large");
    if (error != std::errc() || end == first) {
      throw NpyHeaderError("shape: not a tuple of integers");
    }
    at_ += static_cast<std::size_t>(end - first);
    if (at_ < text_.size() && (text_[at_] == 'L' || text_[at_] == 'l')) ++at_;  // Python 2 long
    return value;
  }
  // Accepts (), (3,) and (2, 3). For "(3,)": '(' is taken, 3 is read, no ')' follows so ',' is
  // expected, and the loop then finds ')'. More than 64 dimensions are refused.
  std::vector<std::uint64_t> shape_tuple() {
    expect('(', "before the shape");
    std::vector<std::uint64_t> shape;
    while (!accept(')')) {
      if (shape.size() >= 64) throw NpyHeaderError("shape: more than 64 dimensions");
      shape.push_back(dimension());
      if (accept(')')) break;
      expect(',', "between the shape's dimensions");
    }
    return shape;
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// descr such as "<f8", "|u1", "|b1", "?", "=i4".
void read_descr(const std::string& descr, NpyHeader& header) {
  // An optional byte-order character comes first, taken as '|' when there is none, and '?' stands
  // for b1. Example: '<f8' gives order '<', type f and size 8.
  std::string_view rest = descr;
  char order = '|';
  if (!rest.empty() && (rest[0] == '<' || rest[0] == '>' || rest[0] == '|' || rest[0] == '=')) {
    order = rest[0];
    rest.remove_prefix(1);
  }
  if (rest == "?") rest = "b1";
  const auto unsupported = [&](const char* what) {
    return NpyHeaderError("unsupported element type '" + descr + "' (" + what + ")");
  };
  if (rest.empty()) throw NpyHeaderError("bad header dictionary: empty descr");
  const char type = rest[0];
  int size = 0;
  const auto [end, error] = std::from_chars(rest.data() + 1, rest.data() + rest.size(), size);
  // The size counts only when every character after the type code belongs to it: 'f8x' and a bare
  // 'f' are unsized and refused below.
  const bool sized = error == std::errc() && end == rest.data() + rest.size();
  switch (type) {
    case 'c':
      if (!sized || (size != 8 && size != 16)) throw unsupported("complex size");
      break;
    case 'O':
      throw unsupported("Python objects");
    case 'U':
    case 'S':
    case 'a':
      throw unsupported("strings");
    case 'M':
    case 'm':
      throw unsupported("dates and times");
    case 'V':
      throw unsupported("records");
    case 'f':
      if (!sized || (size != 2 && size != 4 && size != 8)) throw unsupported("float size");
      break;
    case 'i':
    case 'u':
      if (!sized || (size != 1 && size != 2 && size != 4 && size != 8)) {
        throw unsupported("integer size");
      }
      break;
    case 'b':
      if (!sized || size != 1) throw unsupported("boolean size");
      break;
    default:
      throw unsupported("unknown type code");
  }
  // A one-byte type may carry any order mark, but a wider one needs '<', '>' or '='; so '|i4' is
  // refused.
  if (size > 1 && order == '|') {
    throw NpyHeaderError("descr '" + descr + "' gives no byte order for a multi-byte type");
  }
  header.type = type;
  header.item_size = size;
  // '=' is the machine's own order, little-endian on every machine this builds for.
  header.big_endian = size > 1 && order == '>';
}

}  // namespace

std::uint64_t npy_header_size(std::string_view preamble) {
  // The magic takes six bytes and the version two (major, then minor), so eight bytes must be
  // present before anything is read.
  if (preamble.size() < 8 || preamble.substr(0, kMagic.size()) != kMagic) {
    throw NpyHeaderError("not a .npy file (no magic string)");
  }
  const auto major = static_cast<unsigned char>(preamble[6]);
  if (major < 1 || major > 3) {
    throw NpyHeaderError("unsupported .npy format version " + std::to_string(major) + "." +
                         std::to_string(static_cast<unsigned char>(preamble[7])));
  }
  // Version 1 has a 2-byte length field; versions 2 and 3 have a 4-byte one. The size returned
  // covers the preamble, the length field and the dictionary, which is where the data starts.
  // Example: version 1 with length 118 gives 8 + 2 + 118 = 128.
  const std::size_t length_bytes = major == 1 ? 2 : 4;
  if (preamble.size() < 8 + length_bytes) throw NpyHeaderError("header cut short");
  const std::uint64_t length = little_endian(preamble, 8, length_bytes);
  if (length > kLongestHeader) {
    throw NpyHeaderError("header length " + std::to_string(length) + " is implausibly large");
  }
  return 8 + length_bytes + length;
}

NpyHeader parse_npy_header(std::string_view bytes) {
  const std::uint64_t size = npy_header_size(bytes);
  if (bytes.size() < size) throw NpyHeaderError("header cut short: the file ends inside it");
  NpyHeader header;
  header.major_version = static_cast<unsigned char>(bytes[6]);
  header.data_offset = size;
  const std::size_t start = header.major_version == 1 ? 10 : 12;
  std::string_view text = bytes.substr(start, size - start);
  // Version 3 headers are not checked for bytes above 0x7f.
  if (header.major_version < 3) {
    for (char c : text) {
      if (static_cast<unsigned char>(c) >= 0x80) {
        throw NpyHeaderError("header of version 1 or 2 holds non-ASCII bytes");
      }
    }
  }

  DictionaryReader reader(text);
  std::optional<std::string> descr;
  std::optional<bool> fortran_order;
  std::optional<std::vector<std::uint64_t>> shape;
  reader.expect('{', "at the header's start");
  // Each of the three keys is taken once and any other key is refused. A ',' before the '}' is
  // allowed, since the loop checks for '}' again.
  while (!reader.accept('}')) {
    const std::string key = reader.string_literal("a key");
    reader.expect(':', "after a key");
    const auto duplicate = [&] {
      return NpyHeaderError("bad header dictionary: '" + key + "' twice");
    };
    if (key == "descr") {
      if (descr) throw duplicate();
      // A descr given as a list describes record fields, and it is refused before being read as a
      // string.
      if (reader.peek() == '[') throw NpyHeaderError("unsupported element type (records)");
      descr = reader.string_literal("descr");
    } else if (key == "fortran_order") {
      if (fortran_order) throw duplicate();
      fortran_order = reader.boolean_literal();
    } else if (key == "shape") {
      if (shape) throw duplicate();
      shape = reader.shape_tuple();
    } else {
      throw NpyHeaderError("bad header dictionary: unknown key '" + key + "'");
    }
    if (reader.accept('}')) break;
    reader.expect(',', "between entries");
  }
  // Blanks after the '}' pass, so trailing padding of spaces and a newline is accepted.
  if (!reader.at_end()) throw NpyHeaderError("bad header dictionary: text after the '}'");
  if (!descr) throw NpyHeaderError("bad header dictionary: no 'descr'");
  if (!fortran_order) throw NpyHeaderError("bad header dictionary: no 'fortran_order'");
  if (!shape) throw NpyHeaderError("bad header dictionary: no 'shape'");
  header.descr = *descr;
  // The element type is read only after the dictionary is known to be complete.
  read_descr(*descr, header);
  header.fortran_order = *fortran_order;
  header.shape = std::move(*shape);
  return header;
}

}  // namespace sources
