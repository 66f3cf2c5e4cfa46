// The block sources of Matrix Market files: edits are kept in memory until saved, a
// symmetric matrix changes both mirror cells (and says so), a sparse one stays sparse.
#pragma once

#include <map>
#include <set>
#include <utility>

#include "matrix.hpp"
#include "matrix_market_reader.hpp"

namespace sources {

// The kind a Matrix Market file is shown as.
engine::Kind market_kind(const MatrixMarket& market);

// Puts the value as element `index` of an array of the kind.
void put_market_value(const MatrixMarket& market, engine::Kind kind, void* out, std::int64_t index,
                      MarketValue value);

// The part both sources share: checking an edited value and naming the mirror cell.
class MarketSource : public engine::BlockSource {
 public:
  MarketSource(MatrixMarket& market, engine::Kind kind) : market_(market), kind_(kind) {}
  bool edited() const { return edited_; }
  void mark_saved() { edited_ = false; }
  // Every stored place (the lower triangle when mirrored) an edit has changed since the file
  // was opened, saved or not: a save rewrites these texts of the file as read.
  const std::set<std::pair<std::int64_t, std::int64_t>>& edited_places() const {
    return edited_places_;
  }
  engine::SourceResult write_cell(std::int64_t row, std::int64_t col, const void* value) override;

 protected:
  // Stores the value at the stored place (lower triangle when mirrored).
  virtual void store(std::int64_t row, std::int64_t col, MarketValue value) = 0;
  void keep(std::int64_t row, std::int64_t col, MarketValue value) {
    edited_places_.insert({row, col});
    store(row, col, value);
  }

  MatrixMarket& market_;
  engine::Kind kind_;
  bool edited_ = false;
  std::set<std::pair<std::int64_t, std::int64_t>> edited_places_;
};

class MarketSparseSource : public MarketSource {
 public:
  MarketSparseSource(MatrixMarket& market, engine::Kind kind) : MarketSource(market, kind) {}
  engine::SourceResult read_block(std::int64_t row, std::int64_t col, std::int64_t rows,
                                  std::int64_t cols, void* out) override;
  // Entries added by edits at places the file did not store, by (column, row).
  const std::map<std::pair<std::int32_t, std::int32_t>, MarketValue>& added() const {
    return added_;
  }
  // The value at a stored place (0 where nothing is stored).
  MarketValue stored_value(std::int64_t row, std::int64_t col) const;

 private:
  void store(std::int64_t row, std::int64_t col, MarketValue value) override;
  // Calls visit(row, value) for the stored entries of a column with rows in [first, last).
  template <typename Visit>
  void visit_column(std::int64_t col, std::int64_t first, std::int64_t last, Visit visit) const;

  std::map<std::pair<std::int32_t, std::int32_t>, MarketValue> added_;
};

class MarketDenseSource : public MarketSource {
 public:
  MarketDenseSource(MatrixMarket& market, engine::Kind kind) : MarketSource(market, kind) {}
  engine::SourceResult read_block(std::int64_t row, std::int64_t col, std::int64_t rows,
                                  std::int64_t cols, void* out) override;

 private:
  void store(std::int64_t row, std::int64_t col, MarketValue value) override;
};

}  // namespace sources
