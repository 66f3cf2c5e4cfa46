// Edits of an array stored uncompressed in a .npz archive, written in place: each accepted
// edit writes the element and the member's CRC-32 (in the local header, the central
// directory and a data descriptor if there is one) as one journaled edit. The bytes about to
// change are first saved, synced, in a rollback journal beside the archive; the edit counts
// once the archive is synced and the journal removed. A failed edit is undone at once, one a
// kill interrupts at the next opening, so the archive always ends with its data and its
// CRCs agreeing.
#pragma once

#include <cstdint>
#include <string>

#include "file_identity.hpp"
#include "matrix.hpp"
#include "npy_file.hpp"
#include "zip_directory.hpp"

namespace sources {

class NpzMemberSource : public engine::BlockSource {
 public:
  // inner reads and writes the elements (at placement in the archive fd, opened as path
  // for writing); member is the array's entry in the archive's directory.
  NpzMemberSource(engine::BlockSource& inner, std::string path, int fd, ZipMember member,
                  const NpyPlacement& placement);
  engine::SourceResult read_block(std::int64_t row, std::int64_t col, std::int64_t rows,
                                  std::int64_t cols, void* out) override {
    return inner_.read_block(row, col, rows, cols, out);
  }
  engine::SourceResult write_cell(std::int64_t row, std::int64_t col, const void* value) override;

 private:
  engine::SourceResult stop(const std::string& why);

  engine::BlockSource& inner_;
  std::string path_;
  std::string name_;
  int fd_;
  ZipMember member_;
  NpyPlacement placement_;
  FileIdentity opened_;
  std::string stopped_;
};

}  // namespace sources
