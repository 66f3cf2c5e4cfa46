/*
 * Registers .npz as a file format. It recognises the format from the file's first bytes and its
 * path, and adapts the registry's open and list calls to open_npz and list_npz_arrays.
 */
#include "npz_format.hpp"

#include "npz_file.hpp"

namespace sources {

namespace {

// A zip archive: named so, or its first member an array ("NAME.npy"); an empty archive
// only by its name.
bool recognises(std::string_view bytes, const std::string& path) {
  // The zip end-of-central-directory signature at offset 0 means an archive with no members, which
  // is accepted only under a .npz name.
  if (bytes.substr(0, 4) == std::string_view("PK\x05\x06", 4)) return path_ends_with(path, ".npz");
  // Otherwise the file must begin with a zip local file header.
  if (bytes.substr(0, 4) != std::string_view("PK\x03\x04", 4)) return false;
  if (path_ends_with(path, ".npz")) return true;
  if (bytes.size() < 30) return false;
  // The name length is the little-endian 16-bit field at offsets 26 and 27, and the name begins at
  // 30, right after the fixed header. substr cuts short a name that runs past the bytes given.
  const std::size_t name_length = static_cast<unsigned char>(bytes[26]) |
                                  static_cast<std::size_t>(static_cast<unsigned char>(bytes[27]))
                                      << 8;
  const std::string_view name = bytes.substr(30, name_length);
  return name.size() > 4 && name.ends_with(".npy");
}

std::unique_ptr<OpenedFile> open(const std::string& path, const FileOptions& options,
                                 const LoadProgress& progress) {
  return open_npz(path, options, progress);
}

// The progress argument is not passed on to listing.
std::vector<ArrayEntry> list(const std::string& path, const LoadProgress&) {
  return list_npz_arrays(path);
}

}  // namespace

// takes_dataset lets --dataset name the array that open_npz opens.
const FileFormat npz_format{
    .id = "npz",
    .name = "a .npz file",
    .list_name = ".npz",
    .help =
        "numpy's archives of arrays (savez, savez_compressed): choose\n"
        "the array (or name it with --dataset). An array stored\n"
        "uncompressed is shown and edited in place in the archive;\n"
        "a compressed one is read-only.",
    .readme =
        "**.npz** archives (`np.savez`, `np.savez_compressed`, zip64 included): a chooser lists\n"
        "the arrays inside (or `--dataset NAME` names one). An array stored uncompressed is "
        "viewed\n"
        "in place inside the archive, like a .npy file; an edit writes the element and the\n"
        "member's CRC-32 (local header, central directory) as one journaled edit: the bytes it\n"
        "changes are first saved in `.NAME.matview-journal` beside the archive, and an edit a "
        "kill\n"
        "interrupts is undone at the next opening. A compressed array is inflated into an unnamed\n"
        "temporary file (memory stays small whatever its size) and is read-only (\"compressed:\n"
        "read-only\").",
    .recognises = recognises,
    .open = open,
    .list_arrays = list,
    .takes_dataset = true,
    .takes_at = true,
};

}  // namespace sources
