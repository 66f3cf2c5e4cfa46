// Saving a Matrix Market file's edits into a copy of the file as it was read: only the
// edited values' texts change (and the entry count, when edits added entries), so every
// value nobody edited keeps its exact text, 64-bit integers beyond a double's precision too.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "atomic_save.hpp"
#include "market_sources.hpp"

namespace sources {

// A value as the file's field writes it: a whole number for integer files.
std::string market_value_text(const MatrixMarket& market, MarketValue value);

// Copies the open file fd (read as path) to out with the edits: `edited` holds the stored
// places (row, column from 0; the lower triangle when mirrored) whose values changed.
// Entries of a repeated place collapse into its first line when the place was edited.
std::optional<std::string> write_market_edits(
    SaveWriter& out, const std::string& path, int fd, const MatrixMarket& market,
    const std::set<std::pair<std::int64_t, std::int64_t>>& edited,
    const MarketSparseSource* sparse);

}  // namespace sources
