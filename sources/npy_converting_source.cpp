/*
 * Views .npy elements that cannot be shown in place by reading them with pread and converting each
 * one to the kind shown_kind picks. read_block finds the axis along which the file holds elements
 * side by side and reads one run along it at a time into a buffer. It hands each run to convert,
 * which decodes every stored element by its byte order and width and stores it into the caller's
 * column-major block. Nothing is cached, so each block costs fresh reads; every write is refused
 * with the conversion note.
 */
#include "npy_converting_source.hpp"

#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

namespace sources {

namespace {

// Assembles size bytes into an integer, first byte highest when big-endian: bytes 01 02 give
// 0x0102 big-endian and 0x0201 little-endian.
std::uint64_t load_unsigned(const unsigned char* bytes, int size, bool big_endian) {
  std::uint64_t value = 0;
  for (int i = 0; i < size; ++i) {
    const int shift = big_endian ? 8 * (size - 1 - i) : 8 * i;
    value |= static_cast<std::uint64_t>(bytes[i]) << shift;
  }
  return value;
}

// Widens an IEEE half to a float bit by bit. The 5-bit exponent is rebiased by 127 - 15 = 112 and
// the 10-bit mantissa moved up 13 places, so half 0x3C00 (exponent 15) becomes exponent 127, which
// is 1.0.
float half_to_float(std::uint16_t half) {
  const std::uint32_t sign = static_cast<std::uint32_t>(half & 0x8000u) << 16;
  const std::uint32_t exponent = (half >> 10) & 0x1fu;
  const std::uint32_t mantissa = half & 0x3ffu;
  if (exponent == 0) {
    // Zero and subnormals: mantissa * 2^-24, exact in a float.
    const float magnitude = std::ldexp(static_cast<float>(mantissa), -24);
    return sign ? -magnitude : magnitude;
  }
  std::uint32_t bits = 0;
  if (exponent == 0x1f) {
    // An all-ones exponent stays all-ones with the mantissa kept, so infinities stay infinities
    // and NaNs stay NaNs.
    bits = sign | 0x7f800000u | (mantissa << 13);
  } else {
    bits = sign | ((exponent + 112u) << 23) | (mantissa << 13);
  }
  return std::bit_cast<float>(bits);
}

template <typename T>
void store(void* out, std::int64_t index, T value) {
  std::memcpy(static_cast<unsigned char*>(out) + index * static_cast<std::int64_t>(sizeof(T)),
              &value, sizeof(T));
}

}  // namespace

// u1 (0 to 255) fits in I2 and u2 (up to 65535) needs I4, while i8, u4 and u8 are shown as R8.
// Booleans show as 0 or 1 in I2.
engine::Kind shown_kind(const NpyHeader& header) {
  switch (header.type) {
    case 'f':
      return header.item_size == 8 ? engine::Kind::R8 : engine::Kind::R4;
    case 'b':
      return engine::Kind::I2;
    case 'i':
      if (header.item_size <= 2) return engine::Kind::I2;
      return header.item_size == 4 ? engine::Kind::I4 : engine::Kind::R8;
    default:  // 'u'
      if (header.item_size == 1) return engine::Kind::I2;
      return header.item_size == 2 ? engine::Kind::I4 : engine::Kind::R8;
  }
}

// Only little-endian floats of 4 or more bytes and little-endian i2 and i4 match a shown kind byte
// for byte.
bool shown_in_place(const NpyHeader& header) {
  if (header.big_endian) return false;
  return (header.type == 'f' && header.item_size >= 4) ||
         (header.type == 'i' && (header.item_size == 2 || header.item_size == 4));
}

std::string conversion_note(const NpyHeader& header) {
  std::string stored =
      header.type == 'b' ? std::string("bool") : header.type + std::to_string(header.item_size);
  if (header.big_endian) stored = "big-endian " + stored;
  return "converted from " + stored;
}

NpyConvertingSource::NpyConvertingSource(int fd, const NpyHeader& header, std::uint64_t first,
                                         std::int64_t row_stride, std::int64_t col_stride)
    : fd_(fd),
      header_(header),
      kind_(shown_kind(header)),
      first_(first),
      row_stride_(row_stride),
      col_stride_(col_stride) {}

void NpyConvertingSource::convert(const unsigned char* stored, std::int64_t count, void* out,
                                  std::int64_t at, std::int64_t step) const {
  const int size = header_.item_size;
  for (std::int64_t k = 0; k < count; ++k) {
    const std::uint64_t bits = load_unsigned(stored + k * size, size, header_.big_endian);
    const std::int64_t index = at + k * step;
    // Two's complement reinterpretation of the low `size` bytes.
    const auto as_signed = [&] {
      const int unused = 64 - 8 * size;
      return static_cast<std::int64_t>(bits << unused) >> unused;
    };
    switch (header_.type) {
      case 'f':
        if (size == 2) {
          store(out, index, half_to_float(static_cast<std::uint16_t>(bits)));
        } else if (size == 4) {
          store(out, index, std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
        } else {
          store(out, index, std::bit_cast<double>(bits));
        }
        break;
      case 'b':
        // Any nonzero stored value is shown as 1.
        store(out, index, static_cast<std::int16_t>(bits != 0));
        break;
      case 'i':
        if (kind_ == engine::Kind::I2) {
          store(out, index, static_cast<std::int16_t>(as_signed()));
        } else if (kind_ == engine::Kind::I4) {
          store(out, index, static_cast<std::int32_t>(as_signed()));
        } else {
          store(out, index, static_cast<double>(as_signed()));
        }
        break;
      default:  // 'u'
        if (kind_ == engine::Kind::I2) {
          store(out, index, static_cast<std::int16_t>(bits));
        } else if (kind_ == engine::Kind::I4) {
          store(out, index, static_cast<std::int32_t>(bits));
        } else {
          store(out, index, static_cast<double>(bits));
        }
        break;
    }
  }
}

engine::SourceResult NpyConvertingSource::read_block(std::int64_t row, std::int64_t col,
                                                     std::int64_t rows, std::int64_t cols,
                                                     void* out) {
  const std::int64_t size = header_.item_size;
  // Read runs along whichever axis is contiguous in the file: columns when rows are
  // adjacent elements (Fortran order, one dimension), rows otherwise.
  const bool by_column = row_stride_ == size || rows == 1;
  const std::int64_t runs = by_column ? cols : rows;
  const std::int64_t run_length = by_column ? rows : cols;
  const std::int64_t run_stride = by_column ? row_stride_ : col_stride_;
  // A contiguous run comes in a single pread; otherwise each element of the run is read on its own
  // into its slot in the buffer.
  const bool contiguous = run_stride == size;
  std::vector<unsigned char> buffer(static_cast<std::size_t>(run_length * size));
  for (std::int64_t r = 0; r < runs; ++r) {
    const std::int64_t i = by_column ? row : row + r;
    const std::int64_t j = by_column ? col + r : col;
    const auto start = static_cast<std::int64_t>(first_) + i * row_stride_ + j * col_stride_;
    const std::int64_t pieces = contiguous ? 1 : run_length;
    const std::int64_t piece_length = contiguous ? run_length * size : size;
    for (std::int64_t p = 0; p < pieces; ++p) {
      auto* into = buffer.data() + p * size;
      const std::int64_t offset = start + p * run_stride;
      std::int64_t done = 0;
      // pread may return fewer bytes than asked, so the loop resumes where it stopped. It retries
      // on EINTR and treats a return of 0 as the file ending early.
      while (done < piece_length) {
        const ssize_t got = pread(fd_, into + done, static_cast<std::size_t>(piece_length - done),
                                  static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
          return engine::SourceResult::failure(
              got < 0 ? std::string("Read error: ") + std::strerror(errno)
                      : std::string("Read error: the file is shorter than its header says"));
        }
        done += got;
      }
    }
    // In the block, cell (r, c) lies at r + c * rows.
    const std::int64_t at = by_column ? r * rows : r;
    const std::int64_t step = by_column ? 1 : rows;
    convert(buffer.data(), run_length, out, at, step);
  }
  return engine::SourceResult::success();
}

// Nothing is ever written; the message names the stored type.
engine::SourceResult NpyConvertingSource::write_cell(std::int64_t, std::int64_t, const void*) {
  return engine::SourceResult::failure("Read-only: " + conversion_note(header_));
}

}  // namespace sources
