/*
 * Adds Matrix Market to the format table. A file is claimed when its first bytes begin with
 * "%%MatrixMarket" in any letter case, and opening it is handed to open_matrix_market.
 */
#include "matrix_market_format.hpp"

#include "matrix_market_file.hpp"

namespace sources {

namespace {

// The second argument is ignored, so only the file's content decides.
bool recognises(std::string_view first_bytes, const std::string&) {
  return starts_with_no_case(first_bytes, "%%MatrixMarket");
}

std::unique_ptr<OpenedFile> open(const std::string& path, const FileOptions& options,
                                 const LoadProgress& progress) {
  return open_matrix_market(path, options, progress);
}

}  // namespace

// The readme's 16 bytes per stored entry matches the static_assert on SparseEntry's size.
const FileFormat matrix_market_format{
    .id = "matrix_market",
    .name = "a Matrix Market file",
    .list_name = "Matrix Market",
    .help =
        "array (dense) and coordinate (sparse) files, fields real,\n"
        "integer and pattern, symmetries general, symmetric and\n"
        "skew-symmetric. Cells a sparse file does not store show 0.",
    .readme =
        "**Matrix Market** `array` and `coordinate` files with `real`, `integer` or `pattern`\n"
        "values and `general`, `symmetric` or `skew-symmetric` symmetry; integers are 64-bit and\n"
        "exact (a value beyond them is refused with its line). A coordinate file stays\n"
        "sparse (16 bytes per stored entry; cells it does not store show 0); an edit of a\n"
        "symmetric matrix changes the mirror cell too and says so on the prompt line.",
    .recognises = recognises,
    .open = open,
};

}  // namespace sources
