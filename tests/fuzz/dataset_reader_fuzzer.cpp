// HDF5 and NetCDF bytes through the reader process, as matview opens them: whatever the
// library does with the bytes (an error, a crash, a runaway allocation), this process gets
// an opened file or one line naming the file. The reader runs in a child, so the coverage
// guiding the fuzzer is the viewer's side; the seeds are the damaged-file corpus.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "matrix.hpp"
#include "open_file.hpp"

namespace {

// One scratch folder for the run; the input is written there under a NetCDF or HDF5 name.
const std::string& folder() {
  // Never destroyed: the clean-up at exit still needs the name.
  static const std::string& path = *[] {
    auto* made = new std::string("/tmp/matview-dataset-fuzz-XXXXXX");
    if (mkdtemp(made->data()) == nullptr) __builtin_trap();
    std::atexit([] { std::filesystem::remove_all(folder()); });
    return made;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The name decides which library an HDF5 file goes to; both get their share.
  const std::string path = folder() + (size % 2 == 0 ? "/input.nc" : "/input.h5");
  const std::string error_line_start = path + ": ";
  {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);
  }
  try {
    sources::FileOptions options;
    options.read_only = true;
    auto file = sources::open_file(path, options);
    const engine::Matrix& matrix = file->matrix();
    if (matrix.rows < 1 || matrix.cols < 1) __builtin_trap();
    const std::int64_t rows = matrix.rows < 40 ? matrix.rows : 40;
    const std::int64_t cols = matrix.cols < 10 ? matrix.cols : 10;
    if (auto* const* source = std::get_if<engine::BlockSource*>(&matrix.access)) {
      double block[400];
      const engine::SourceResult result = (*source)->read_block(0, 0, rows, cols, block);
      if (result.message.find('\n') != std::string::npos) __builtin_trap();
    }
  } catch (const sources::FileError& error) {
    const std::string line = error.what();
    if (line.find('\n') != std::string::npos || line.rfind(error_line_start, 0) != 0)
      __builtin_trap();
  }
  return 0;
}
