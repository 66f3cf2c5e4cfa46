// Matrix Market files as opened files: dense ones in memory, coordinate ones as a sparse
// block source; edits kept in memory and saved by rewriting the file safely.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "atomic_save.hpp"
#include "load_progress.hpp"
#include "matrix_market_reader.hpp"
#include "opened_file.hpp"

namespace sources {

class KeptOriginal;
class MarketSource;
class MarketSparseSource;

std::unique_ptr<OpenedFile> open_matrix_market(const std::string& path, const FileOptions& options,
                                               const LoadProgress& progress = {});

// The header's note for the matrix: "sparse, 12 stored, symmetric, pattern".
std::string market_note(const MatrixMarket& market);

// Saves the source's edits of the market read from original into target, safely (a
// temporary file renamed); the error on failure.
std::optional<std::string> save_market_edits(const KeptOriginal& original,
                                             const MatrixMarket& market, MarketSource& source,
                                             const std::string& target);

// Writes the matrix in its own format, field and symmetry (the file's banner and comments
// first); a sparse one with the entries edits added.
void write_matrix_market(SaveWriter& out, const MatrixMarket& market,
                         const MarketSparseSource* sparse);

}  // namespace sources
