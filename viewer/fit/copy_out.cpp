/*
 * Turns a rectangle of the matrix into text or file bytes by walking it with BandReader and walk.
 * each_text renders every element's exact text in reading order and signals each row's end.
 * block_text joins those texts with tabs and newlines for the clipboard, and clipboard_sequence
 * wraps a text in OSC 52 as base64. write_block_file writes either raw elements after an npy
 * header or CSV rows into a .part file, renaming it over the path only when everything succeeded.
 */
#include "copy_out.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "fit_layout.hpp"

namespace fit {
namespace {

// Calls cell(text) for each element in reading order and row_end() after each row.
template <typename Cell, typename RowEnd>
bool each_text(const engine::Matrix& matrix, const Rect& rect, std::string& failure, Cell cell,
               RowEnd row_end) {
  BandReader reader(matrix);
  BandReader* readers[] = {&reader};
  const WalkEnd end = walk(readers, 1, rect, false, [&](const Run* runs) {
    const Run& run = runs[0];
    for (std::int64_t k = 0; k < run.count; ++k) {
      // The flag is true in the rectangle's first column, telling callers to put no separator
      // before that cell.
      cell(exact_text(engine::decode_element(matrix.kind, run.data + k * run.stride)),
           run.col + k == rect.col);
    }
    // A long row arrives as several runs, so the row ends only with the run that reaches the
    // rectangle's last column.
    if (run.col + run.count == rect.col + rect.cols) row_end(run.row);
    return true;
  });
  if (end == WalkEnd::Failed) failure = reader.failure();
  // Stopped cannot occur because visit always continues; Done means every element was handed over.
  return end == WalkEnd::Done;
}

std::string npy_descr(engine::Kind kind) {
  using engine::Kind;
  switch (kind) {
    case Kind::R4:
      return "<f4";
    case Kind::R8:
      return "<f8";
    case Kind::I1:
      return "|i1";
    case Kind::I2:
      return "<i2";
    case Kind::I4:
      return "<i4";
    case Kind::I8:
      return "<i8";
    case Kind::U1:
      return "|u1";
    case Kind::U2:
      return "<u2";
    case Kind::U4:
      return "<u4";
    case Kind::U8:
      return "<u8";
    case Kind::F2:
      return "<f2";
    case Kind::C8:
      return "<c8";
    case Kind::C16:
      return "<c16";
    case Kind::Bool:
      break;
  }
  // Bool, and any value outside the listed kinds, is written as a one-byte bool.
  return "|b1";
}

std::string npy_header(engine::Kind kind, const Rect& rect) {
  std::string dict = "{'descr': '" + npy_descr(kind) + "', 'fortran_order': False, 'shape': (" +
                     std::to_string(rect.rows) + ", " + std::to_string(rect.cols) + "), }";
  // Magic, version 1.0, header length; the header padded to a multiple of 64 with a newline.
  const std::size_t unpadded = 10 + dict.size() + 1;
  // Ten bytes come before the dictionary (6 of magic, 2 of version, 2 of length) and one newline
  // follows it; a 70-character dictionary gives 81, padded by 47 spaces to 128.
  dict.append((64 - unpadded % 64) % 64, ' ');
  dict += '\n';
  std::string header = "\x93NUMPY";
  header += '\x01';
  header += '\x00';
  // The dictionary's length, newline included, is stored as two little-endian bytes.
  header += static_cast<char>(dict.size() & 0xff);
  header += static_cast<char>(dict.size() >> 8);
  return header + dict;
}

bool ends_with_npy(const std::string& path) {
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  // The ending is compared without case, so A.NPY counts.
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".npy";
}

}  // namespace

bool block_text(const engine::Matrix& matrix, const Rect& rect, std::string& text,
                std::string& failure) {
  text.clear();
  return each_text(
      matrix, rect, failure,
      [&](const std::string& cell, bool first) {
        if (!first) text += '\t';
        text += cell;
      },
      [&](std::int64_t row) {
        if (row + 1 < rect.row + rect.rows) text += '\n';
      });
}

std::string clipboard_sequence(std::string_view text) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out = "\x1b]52;c;";
  std::size_t k = 0;
  // Each group of three bytes becomes four digits of six bits each, most significant first.
  for (; k + 3 <= text.size(); k += 3) {
    const auto n = static_cast<std::uint32_t>(static_cast<unsigned char>(text[k]) << 16 |
                                              static_cast<unsigned char>(text[k + 1]) << 8 |
                                              static_cast<unsigned char>(text[k + 2]));
    for (int s = 18; s >= 0; s -= 6) out += kDigits[(n >> s) & 63];
  }
  // One leftover byte gives two digits and ==, two leftover bytes give three digits and =; for
  // example "ab" ends in three digits and one =.
  if (k < text.size()) {
    std::uint32_t n = static_cast<std::uint32_t>(static_cast<unsigned char>(text[k])) << 16;
    if (k + 1 < text.size())
      n |= static_cast<std::uint32_t>(static_cast<unsigned char>(text[k + 1])) << 8;
    out += kDigits[(n >> 18) & 63];
    out += kDigits[(n >> 12) & 63];
    out += k + 1 < text.size() ? kDigits[(n >> 6) & 63] : '=';
    out += '=';
  }
  // BEL ends the sequence.
  out += '\a';
  return out;
}

std::string write_block_file(const engine::Matrix& matrix, const Rect& rect,
                             const std::string& path) {
  // Written beside the file under another name, then renamed: a failure leaves no half file.
  const std::string temporary = path + ".part";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return "Cannot write " + path + ": " + std::strerror(errno);
  std::string failure;
  bool ok = true;
  if (ends_with_npy(path)) {
    const std::string header = npy_header(matrix.kind, rect);
    ok = std::fwrite(header.data(), 1, header.size(), file) == header.size();
    BandReader reader(matrix);
    BandReader* readers[] = {&reader};
    const std::size_t size = engine::element_size(matrix.kind);
    std::vector<std::byte> row;
    const WalkEnd end = walk(readers, 1, rect, false, [&](const Run* runs) {
      const Run& run = runs[0];
      // The run's elements are gathered into one contiguous row because the stride need not equal
      // the element size; rows go out in reading order, which matches fortran_order False.
      row.resize(static_cast<std::size_t>(run.count) * size);
      for (std::int64_t k = 0; k < run.count; ++k)
        std::memcpy(row.data() + static_cast<std::size_t>(k) * size, run.data + k * run.stride,
                    size);
      ok = ok && std::fwrite(row.data(), 1, row.size(), file) == row.size();
      // A failed write stops the walk.
      return ok;
    });
    if (end == WalkEnd::Failed) failure = reader.failure();
  } else {
    // CSV puts commas between cells and a newline after every row, the last one included, unlike
    // block_text.
    each_text(
        matrix, rect, failure,
        [&](const std::string& cell, bool first) {
          if (!first) ok = ok && std::fputc(',', file) != EOF;
          ok = ok && std::fputs(cell.c_str(), file) >= 0;
        },
        [&](std::int64_t) { ok = ok && std::fputc('\n', file) != EOF; });
  }
  if (std::fclose(file) != 0) ok = false;
  // The .part file replaces path only when every write, the close and the source all succeeded.
  if (ok && failure.empty() && std::rename(temporary.c_str(), path.c_str()) == 0) return {};
  // A failure of the source is reported in preference to the system's error text.
  const std::string why = !failure.empty() ? failure : std::strerror(errno);
  std::remove(temporary.c_str());
  return "Cannot write " + path + ": " + why;
}

}  // namespace fit
