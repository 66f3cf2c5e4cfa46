// The answers of a reader module: one opened array per reader process, read and written
// through the format's reader, its failures turned into failed answers.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "array_plane.hpp"
#include "matrix.hpp"
#include "opened_file.hpp"
#include "reader_protocol.hpp"
#include "shared_block.hpp"

namespace sources::isolated {

// The format's own calls.
struct ArrayCalls {
  std::vector<ArrayEntry> (*list)(const std::string& path);
  std::unique_ptr<OpenedFile> (*open)(const std::string& path, const FileOptions& options);
  // NetCDF reports any HDF5 failure as "HDF error"; the HDF5 error under it is recorded.
  bool records_hdf5_errors;
};

class ReaderSession {
 public:
  ReaderSession(ArrayCalls calls, SharedBlock& block, std::size_t memory_limit);
  std::string answer(const std::string& request, bool& done);

 private:
  void list(MessageReader& in, MessageWriter& out);
  void open(MessageReader& in, MessageWriter& out);
  void read(MessageReader& in, MessageWriter& out);
  void write(MessageReader& in, MessageWriter& out);
  void flush(MessageWriter& out);
  void take_file(MessageReader& in);

  ArrayCalls calls_;
  SharedBlock& block_;
  std::size_t memory_limit_;
  std::string path_;
  Library library_ = Library::Hdf5;
  std::unique_ptr<OpenedFile> file_;
  engine::BlockSource* source_ = nullptr;
};

}  // namespace sources::isolated
