/*
 * Opens a .npy array, either a whole file or a region inside another file, as a matrix served
 * through a shared mapping of the file. The header is read with pread and parsed, and the shape's
 * byte size is checked against the region. The plane chosen by --at then becomes a first byte plus
 * row and column strides, which an NpyMappedSource over the mapping uses. NpyFile owns the
 * descriptor, the mapping and that source, and the matrix's access pointer refers to the source it
 * holds.
 */
#include "npy_file.hpp"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <limits>
#include <optional>

#include "array_plane.hpp"
#include "file_error.hpp"
#include "file_name.hpp"
#include "mapped_file.hpp"
#include "npy_header.hpp"
#include "npy_mapped_source.hpp"

namespace sources {

namespace {

std::string read_exactly(const std::string& path, int fd, std::uint64_t offset,
                         std::uint64_t count) {
  // Reads until count bytes are in or the file ends, retrying an interrupted read. At end of file
  // the string is cut to what was read, so a short result reaches the header parser, which reports
  // the header as cut short.
  std::string bytes(static_cast<std::size_t>(count), '\0');
  std::uint64_t done = 0;
  while (done < count) {
    const ssize_t got = pread(fd, bytes.data() + done, static_cast<std::size_t>(count - done),
                              static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw system_error(path, "cannot read", errno);
    if (got == 0) break;
    done += static_cast<std::uint64_t>(got);
  }
  bytes.resize(static_cast<std::size_t>(done));
  return bytes;
}

std::string shape_text(const std::vector<std::uint64_t>& shape) {
  std::string text = "(";
  for (std::size_t k = 0; k < shape.size(); ++k) {
    if (k > 0) text += ", ";
    text += std::to_string(shape[k]);
  }
  // Written the way Python writes a tuple: (2, 3), (3,) for one axis, () for none.
  if (shape.size() == 1) text += ",";
  return text + ")";
}

// The element strides of the array's axes, in elements.
std::vector<std::uint64_t> axis_strides(const NpyHeader& header) {
  const std::size_t dims = header.shape.size();
  std::vector<std::uint64_t> strides(dims, 1);
  // In C order the last axis is contiguous; in Fortran order the first is. Shape (2, 3, 4) gives
  // strides (12, 4, 1) in C order and (1, 2, 6) in Fortran order.
  for (std::size_t k = 1; k < dims; ++k) {
    if (header.fortran_order) {
      strides[k] = strides[k - 1] * header.shape[k - 1];
    } else {
      strides[dims - 1 - k] = strides[dims - k] * header.shape[dims - k];
    }
  }
  return strides;
}

// The engine kind of each numpy element type: every one is shown as it is stored.
engine::Kind npy_kind(const NpyHeader& header) {
  using engine::Kind;
  const int size = header.item_size;
  // Sizes were checked when the header was parsed, so each code here carries one of its allowed
  // sizes, and any code other than b, c, f or i is u.
  switch (header.type) {
    case 'b':
      return Kind::Bool;
    case 'c':
      return size == 8 ? Kind::C8 : Kind::C16;
    case 'f':
      return size == 2 ? Kind::F2 : size == 4 ? Kind::R4 : Kind::R8;
    case 'i':
      return size == 1 ? Kind::I1 : size == 2 ? Kind::I2 : size == 4 ? Kind::I4 : Kind::I8;
    default:  // 'u'
      return size == 1 ? Kind::U1 : size == 2 ? Kind::U2 : size == 4 ? Kind::U4 : Kind::U8;
  }
}

// flush syncs the mapping when there is one. Members are destroyed in reverse order: the source
// before the mapping it points into, and the mapping before the descriptor.
class NpyFile : public OpenedFile {
 public:
  const engine::Matrix& matrix() const override { return matrix_; }
  std::optional<std::string> flush() override { return mapping_ ? mapping_->sync() : std::nullopt; }

  engine::Matrix matrix_;
  FileDescriptor fd_;
  std::unique_ptr<MappedFile> mapping_;
  std::unique_ptr<NpyMappedSource> mapped_;
};

}  // namespace

std::unique_ptr<OpenedFile> open_npy(const std::string& path, const FileOptions& options) {
  FileDescriptor fd = open_descriptor(path, !options.read_only);
  const std::uint64_t file_size = regular_file_size(path, fd.get());
  return open_npy_region(path, std::move(fd), {0, file_size}, options);
}

std::unique_ptr<OpenedFile> open_npy_region(const std::string& path, FileDescriptor descriptor,
                                            const NpyRegion& region, const FileOptions& options,
                                            NpyPlacement* placement) {
  auto file = std::make_unique<NpyFile>();
  file->fd_ = std::move(descriptor);
  const int fd = file->fd_.get();
  const std::uint64_t file_size = regular_file_size(path, fd);
  // The offset is checked first, so the subtraction in the second test cannot wrap.
  if (region.offset > file_size || region.size > file_size - region.offset) {
    throw file_error(path, "the array's bytes lie past the end of the file");
  }

  NpyHeader header;
  try {
    const std::string preamble = read_exactly(
        path, fd, region.offset, std::min<std::uint64_t>(kNpyPreambleSize, region.size));
    // What lies past the region is not the header's: the parser says it is cut short.
    const std::uint64_t header_size = std::min(npy_header_size(preamble), region.size);
    header = parse_npy_header(read_exactly(path, fd, region.offset, header_size));
  } catch (const NpyHeaderError& error) {
    throw file_error(path, error.what());
  }

  // Elements and bytes, refusing a shape whose size overflows or exceeds the file.
  const std::string shape = shape_text(header.shape);
  std::uint64_t elements = 1;
  for (std::uint64_t dimension : header.shape) {
    // A zero dimension makes the array empty and skips the division; otherwise the product is
    // refused before it would wrap.
    if (dimension != 0 && elements > std::numeric_limits<std::uint64_t>::max() / dimension) {
      throw file_error(path, "shape " + shape + " is too large");
    }
    elements *= dimension;
  }
  const auto item_size = static_cast<std::uint64_t>(header.item_size);
  // This also leaves room for data_offset, so the sum compared below cannot wrap; item_size is at
  // least 1 after parsing.
  if (elements > (std::numeric_limits<std::uint64_t>::max() - header.data_offset) / item_size) {
    throw file_error(path, "shape " + shape + " is too large");
  }
  const std::uint64_t data_bytes = elements * item_size;
  if (header.data_offset + data_bytes > region.size) {
    // Example: shape (1000,) of '<f8' with data_offset 128 in a 928-byte region needs 8000 bytes,
    // and the message says the file holds 800.
    throw file_error(
        path, "shape " + shape + " of '" + header.descr + "' needs " + std::to_string(data_bytes) +
                  " bytes of data, the file holds " +
                  std::to_string(region.size - std::min(region.size, header.data_offset)));
  }
  // The shown plane: the last two axes, at the leading indexes from --at; a 0-D array is
  // one element, shown as one cell.
  std::vector<std::int64_t> plane_shape(header.shape.begin(), header.shape.end());
  if (plane_shape.empty()) plane_shape.push_back(1);
  const PlaneOrError plane = make_plane(plane_shape, options.at);
  if (!plane.plane) throw file_error(path, "the array " + plane.error);
  const std::size_t dims = header.shape.size();
  const std::vector<std::uint64_t> strides = axis_strides(header);
  std::uint64_t first_element = 0;
  for (std::size_t k = 0; k < plane.plane->leading.size(); ++k)
    first_element += static_cast<std::uint64_t>(plane.plane->leading[k]) * strides[k];
  std::int64_t row_stride = 0;
  std::int64_t col_stride = 0;
  const auto size = static_cast<std::int64_t>(item_size);
  // A 1-D array is one column of adjacent elements; a 0-D array keeps both strides at 0, its one
  // cell at first_byte. Example: '<f8' of shape (2, 3, 4) in C order at leading index 1 starts at
  // element 12 and steps 32 bytes a row and 8 a column.
  if (dims == 1) {
    row_stride = size;
    col_stride = size * plane.plane->rows;
  } else if (dims >= 2) {
    row_stride = size * static_cast<std::int64_t>(strides[dims - 2]);
    col_stride = size * static_cast<std::int64_t>(strides[dims - 1]);
  }

  engine::Matrix& matrix = file->matrix_;
  matrix.kind = npy_kind(header);
  matrix.rows = plane.plane->rows;
  matrix.cols = plane.plane->cols;
  matrix.title = options.title.empty() ? file_name_of(path) : options.title;
  // first_byte counts from the start of the file, with the region's offset included, because the
  // mapping covers the whole file.
  const std::uint64_t first_byte = region.offset + header.data_offset + first_element * item_size;
  if (placement != nullptr) *placement = {first_byte, row_stride, col_stride, item_size};
  // Every type in place: the source copies elements byte by byte (so alignment does not
  // matter, and a member of a .npz archive starts wherever the archive put it) and swaps the
  // bytes of the other byte order on the way in and out.
  file->mapping_ = std::make_unique<MappedFile>(path, fd, file_size, !options.read_only);
  // The mapping is writable unless read-only was asked. The source gets the mapping's base plus
  // first_byte, and swaps bytes when the file's byte order is not the machine's.
  file->mapped_ = std::make_unique<NpyMappedSource>(
      path, fd, file_size, matrix.kind,
      header.big_endian != (std::endian::native == std::endian::big),
      file->mapping_->data() + first_byte, row_stride, col_stride);
  matrix.access = static_cast<engine::BlockSource*>(file->mapped_.get());
  matrix.read_only = options.read_only;
  matrix.note = with_note(matrix.note, plane_note(*plane.plane));
  return file;
}

}  // namespace sources
