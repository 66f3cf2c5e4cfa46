// A file format the viewer reads: one entry each, held in the format table. An entry says
// how the format is recognised, how its files open, which arrays they hold and which options
// they take, and describes the format for --help and the README.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "array_plane.hpp"
#include "load_progress.hpp"
#include "opened_file.hpp"

namespace sources {

struct FileFormat {
  std::string_view id;         // a short name for code and tests: "npy", "hdf5", ...
  std::string_view name;       // for messages: "a .npy file", "an HDF5 file"
  std::string_view list_name;  // in the list of formats read: ".npy", "CSV, TSV"
  // --help's paragraph: wrapped lines, the first beside list_name.
  std::string_view help;
  // The README's list item: Markdown lines, the format's name in bold in the first.
  std::string_view readme;
  // From the file's first bytes (up to 4 KiB) and its path; may read further in the file.
  bool (*recognises)(std::string_view first_bytes, const std::string& path);
  // Recognised only when no other format claims the file (text, which most bytes could be).
  bool fallback = false;
  std::unique_ptr<OpenedFile> (*open)(const std::string& path, const FileOptions& options,
                                      const LoadProgress& progress);
  // The arrays inside, for the chooser; null for a format of one array a file.
  std::vector<ArrayEntry> (*list_arrays)(const std::string& path,
                                         const LoadProgress& progress) = nullptr;
  bool takes_dataset = false;  // --dataset / --var name an array inside
  bool takes_at = false;       // --at picks the plane of an array of more dimensions
};

// Helpers for the formats' recognisers.
bool starts_with_no_case(std::string_view text, std::string_view prefix);
bool path_ends_with(const std::string& path, std::string_view suffix);  // any case

}  // namespace sources
