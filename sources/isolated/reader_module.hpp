// The seam between the reader process and a format library: the HDF5 and NetCDF readers are
// loadable modules (matview_hdf5.so, matview_netcdf.so), so that the viewer and its Python
// module link neither library and load one only in the reader of such a file. A module
// hands out one table through a C-linkage entry; the table's calls never throw.
#pragma once

#include <cstddef>
#include <string>

#include "shared_block.hpp"

namespace sources::isolated {

// Raised whenever the table or the requests change: a module of another build is refused.
inline constexpr unsigned kReaderModuleVersion = 1;

struct ReaderModule {
  unsigned version;
  // "HDF5", "NetCDF": for messages.
  const char* library;
  // Once, before the first request: the library set up and its own error printing off.
  // Blocks are put into block; memory_limit is named when the library wants more.
  void (*start)(SharedBlock& block, std::size_t memory_limit);
  // Whether NetCDF wrote the HDF5 file, so that the NetCDF module reads it; null in a
  // module that reads no HDF5 of its own.
  bool (*written_by_netcdf)(const std::string& path);
  // The answer to one request (reader_protocol.hpp): list the arrays, open one, read a
  // block, write a cell, flush, close (then done is set).
  std::string (*answer)(const std::string& request, bool& done);
};

}  // namespace sources::isolated

// The name dlsym looks up.
#define MATVIEW_READER_MODULE_ENTRY "matview_reader_module"

extern "C" {
using MatviewReaderModuleEntry = const sources::isolated::ReaderModule* (*)();
}
