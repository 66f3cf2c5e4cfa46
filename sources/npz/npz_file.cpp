/*
 * Opens one array out of a .npz zip archive. The zip directory is read, array members are those
 * named NAME.npy, and one of them is chosen by name or by being the only one. A stored member is
 * opened like a .npy file over its byte region inside the archive. When it is writable, its block
 * source is wrapped in an NpzMemberSource that also gets the archive, the member and the
 * placement. A deflated member is first inflated into a temporary file and opened read-only.
 * Recovery of an interrupted edit runs before anything is read.
 */
#include "npz_file.hpp"

#include <unistd.h>

#include <cerrno>

#include "file_error.hpp"
#include "file_name.hpp"
#include "mapped_file.hpp"
#include "npy_file.hpp"
#include "npy_header.hpp"
#include "npz_member_source.hpp"
#include "rollback_journal.hpp"
#include "zip_directory.hpp"
#include "zip_inflate.hpp"

namespace sources {

namespace {

constexpr std::string_view kNpySuffix = ".npy";

// The name must be longer than the suffix, so a member called just ".npy" is not an array.
bool is_array(const ZipMember& member) {
  return member.name.size() > kNpySuffix.size() && member.name.ends_with(kNpySuffix);
}

std::string array_name(const ZipMember& member) {
  return member.name.substr(0, member.name.size() - kNpySuffix.size());
}

// Zip parse errors are rethrown as FileErrors that name the archive.
std::vector<ZipMember> directory_of(const std::string& path, int fd) {
  try {
    return read_zip_directory(fd, regular_file_size(path, fd));
  } catch (const ZipError& error) {
    throw file_error(path, std::string("not a readable .npz archive: ") + error.what());
  }
}

// Why the member cannot be read, or "" when it can.
std::string unreadable(const ZipMember& member) {
  if (member.encrypted) return "is encrypted";
  if (member.method != kZipStored && member.method != kZipDeflated)
    return "is compressed with zip method " + std::to_string(member.method) +
           " (matview reads stored and deflated members)";
  // A stored member's bytes are the array itself, so its stored and full sizes must agree.
  if (member.method == kZipStored && member.compressed_size != member.size)
    return "is damaged: its stored size differs from its size";
  return "";
}

// "f8", "i2", ">i4": numpy's type code with the byte order only where it is big-endian.
std::string listed_type(const NpyHeader& header) {
  std::string type = header.descr;
  // The '<', '|' and '=' marks are dropped: "<f8" is listed as f8, while ">i4" stays >i4.
  if (!type.empty() && (type[0] == '<' || type[0] == '|' || type[0] == '=')) type.erase(0, 1);
  return type;
}

// Reads the fixed preamble first to learn the header's full size, then reads and parses that many
// bytes from the member's start.
NpyHeader member_header(const std::string& path, int fd, const ZipMember& member) {
  const std::string preamble = member_start(path, fd, member, kNpyPreambleSize);
  const std::uint64_t size = npy_header_size(preamble);
  return parse_npy_header(member_start(path, fd, member, static_cast<std::size_t>(size)));
}

// An opened array of the archive: the opened member with the archive's title and notes,
// and edits through the CRC-keeping source when it is stored.
class NpzFile : public OpenedFile {
 public:
  const engine::Matrix& matrix() const override { return matrix_; }
  std::optional<std::string> flush() override { return inner_->flush(); }

  // Owns the opened member. matrix_ starts as a copy of its matrix, with access switched to
  // source_ when edits are allowed.
  std::unique_ptr<OpenedFile> inner_;
  // Keeps the archive's descriptor open, because source_ is given it as a plain int.
  FileDescriptor archive_;
  // Declared after inner_ and archive_, so it is destroyed before either: it wraps inner_'s block
  // source and writes through archive_'s descriptor.
  std::unique_ptr<NpzMemberSource> source_;
  engine::Matrix matrix_;
};

}  // namespace

std::vector<ArrayEntry> list_npz_arrays(const std::string& path) {
  const FileDescriptor fd = open_descriptor(path, false);
  std::vector<ArrayEntry> entries;
  for (const ZipMember& member : directory_of(path, fd.get())) {
    // Unreadable members and headers that fail to parse are left out without a word; other errors
    // from reading a member's start still propagate.
    if (!is_array(member) || !unreadable(member).empty()) continue;
    NpyHeader header;
    try {
      header = member_header(path, fd.get(), member);
    } catch (const NpyHeaderError&) {
      continue;  // not an array numpy wrote; opening it by name says why
    }
    ArrayEntry entry{array_name(member), {}, listed_type(header)};
    for (const std::uint64_t n : header.shape) entry.shape.push_back(static_cast<std::int64_t>(n));
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::unique_ptr<OpenedFile> open_npz(const std::string& path, const FileOptions& options,
                                     const LoadProgress& progress) {
  // An edit that a kill interrupted is undone before anything is read.
  std::optional<std::string> undone;
  // A failed recovery stops a writable opening, but for a read-only one it only adds a note.
  try {
    undone = hdf5::recover_interrupted_edit(path);
  } catch (const FileError&) {
    if (!options.read_only) throw;
    undone = "an interrupted edit is not undone";
  }
  auto file = std::make_unique<NpzFile>();
  // Opened for writing unless read_only, since the edits of a stored member go through this
  // descriptor.
  file->archive_ = open_descriptor(path, !options.read_only);
  const int fd = file->archive_.get();
  const std::vector<ZipMember> members = directory_of(path, fd);

  std::vector<const ZipMember*> arrays;
  for (const ZipMember& member : members) {
    if (is_array(member)) arrays.push_back(&member);
  }
  const ZipMember* chosen = nullptr;
  if (!options.dataset.empty()) {
    // The loop does not stop at a match, so with duplicate names the last matching member in
    // directory order is chosen.
    for (const ZipMember* member : arrays) {
      if (array_name(*member) == options.dataset || member->name == options.dataset)
        chosen = member;
    }
    if (chosen == nullptr) {
      std::string names;
      for (const ZipMember* member : arrays)
        names += (names.empty() ? "" : ", ") + array_name(*member);
      // For example: "no array 'x' in the archive (it holds a, b)".
      throw file_error(path, "no array '" + options.dataset + "' in the archive" +
                                 (names.empty() ? std::string(" (it holds none)")
                                                : " (it holds " + names + ")"));
    }
  } else if (arrays.empty()) {
    throw file_error(path, "the archive holds no arrays");
  } else if (arrays.size() > 1) {
    throw file_error(path, std::to_string(arrays.size()) + " arrays; name one with --dataset");
  } else {
    chosen = arrays.front();
  }
  const ZipMember& member = *chosen;
  const std::string name = array_name(member);
  if (const std::string why = unreadable(member); !why.empty())
    throw file_error(path, "array '" + name + "' " + why);

  FileOptions member_options = options;
  member_options.title = options.title.empty() ? file_name_of(path) + ":" + name : options.title;
  // The member's own errors name it after the archive.
  const auto open_member = [&](FileDescriptor member_fd, const NpyRegion& region,
                               NpyPlacement* placement) {
    try {
      return open_npy_region(path, std::move(member_fd), region, member_options, placement);
    } catch (const FileError& error) {
      const std::string what = error.what();
      const std::string prefix = path + ": ";
      throw file_error(path, "array '" + name + "': " +
                                 (what.starts_with(prefix) ? what.substr(prefix.size()) : what));
    }
  };
  std::string note;
  if (member.method == kZipStored) {
    // The member gets a duplicate descriptor to own, while archive_ keeps the original for the
    // wrapping source.
    const int copy = dup(fd);
    if (copy < 0) throw system_error(path, "cannot open", errno);
    NpyPlacement placement;
    // The region is the member's data inside the archive. placement is passed in empty and then
    // handed to NpzMemberSource.
    file->inner_ = open_member(FileDescriptor(copy), {member.data_offset, member.size}, &placement);
    file->matrix_ = file->inner_->matrix();
    if (!file->matrix_.read_only) {
      auto* inner = std::get<engine::BlockSource*>(file->matrix_.access);
      file->source_ = std::make_unique<NpzMemberSource>(*inner, path, fd, member, placement);
      file->matrix_.access = static_cast<engine::BlockSource*>(file->source_.get());
    }
  } else {
    // Edits to an inflated copy could never reach the archive, so the member is opened read-only.
    member_options.read_only = true;
    FileDescriptor inflated = inflate_to_temporary(path, fd, member, progress);
    const std::uint64_t size = regular_file_size(path, inflated.get());
    // The temporary file holds just the member, so its region is the whole file.
    file->inner_ = open_member(std::move(inflated), {0, size}, nullptr);
    file->matrix_ = file->inner_->matrix();
    note = "compressed: read-only";
  }
  engine::Matrix& matrix = file->matrix_;
  // The compression note comes first ("compressed: read-only, " and then any note from the
  // member), and a recovery note follows after "; ".
  if (!note.empty()) matrix.note = matrix.note.empty() ? note : note + ", " + matrix.note;
  if (undone) matrix.note += (matrix.note.empty() ? "" : "; ") + *undone;
  return file;
}

}  // namespace sources
