// A matrix file opened for viewing: what every file reader hands the command-line viewer.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "matrix.hpp"

namespace sources {

// What the user asked for on the command line.
struct FileOptions {
  bool read_only = false;        // --read-only (also set when the file is not writable)
  std::vector<std::int64_t> at;  // --at I,J,...: leading indexes of an N-D array
  std::string dataset;           // --dataset / --var: HDF5 dataset or NetCDF variable
  std::string title;             // --title; empty: the file's name
};

// A file that cannot be opened as a matrix: what() is one line naming the file and, where it
// applies, the line and column ("data.csv:12:3: not a number: 'abc'"). Exit status 1.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Why a save should ask first: the file at the path is not the one opened as it was.
struct SaveConflict {
  std::string reason;         // one line: "t.csv was replaced by another file since it was opened"
  bool may_overwrite = true;  // false: the file is read-only now, only another name will do
};

// An open file. matrix() stays valid, with its memory or block source, until destruction.
class OpenedFile {
 public:
  virtual ~OpenedFile() = default;
  virtual const engine::Matrix& matrix() const = 0;
  // Text formats keep edits in memory: true when some are not yet written.
  virtual bool has_unsaved_edits() const { return false; }
  // Writes the kept edits safely (a temporary file renamed over the original); the error
  // message on failure, the original then untouched.
  // Refuses (with the conflict's reason) when the file on disk is not the one opened.
  virtual std::optional<std::string> save() { return std::nullopt; }
  // What to ask before a save; nothing when save() may go ahead.
  virtual std::optional<SaveConflict> save_conflict() const { return std::nullopt; }
  // Writes the kept edits to path, the file's own or another one, without asking: the user
  // has decided. The unedited bytes are the ones read when the file was opened.
  virtual std::optional<std::string> save_as(const std::string& path) {
    (void)path;
    return save();
  }
  // Puts written edits on disk (msync, H5Fflush, nc_sync) when the viewer quits.
  virtual std::optional<std::string> flush() { return std::nullopt; }
};

}  // namespace sources
