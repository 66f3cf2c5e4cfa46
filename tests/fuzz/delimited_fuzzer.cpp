// The CSV/TSV reader on arbitrary text.
#include "delimited_file.hpp"
#include "text_reader_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The lambda adapts open_delimited to the opener fuzz_text_reader calls, with a /proc/self/fd
  // path and read-only options.
  return fuzz_text_reader(data, size,
                          [](const std::string& path, const sources::FileOptions& options) {
                            return sources::open_delimited(path, options);
                          });
}
