// The Matrix Market reader on arbitrary text.
#include "matrix_market_file.hpp"
#include "text_reader_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The lambda adapts open_matrix_market to the opener fuzz_text_reader calls, passing its
  // /proc/self/fd path and read-only options through unchanged.
  return fuzz_text_reader(data, size,
                          [](const std::string& path, const sources::FileOptions& options) {
                            return sources::open_matrix_market(path, options);
                          });
}
