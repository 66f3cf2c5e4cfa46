/*
 * Opens Matrix Market files as editable matrices and saves their edits back. Small files and array
 * files are read whole into a MatrixMarket. That market gets a sparse or dense source that keeps
 * the edits, and it is shown through an engine::Matrix whose access points at that source. Large
 * coordinate files go to the background loader instead. Saving goes through save_market_edits,
 * which patches the original text at the edited places, or writes the whole matrix with
 * write_matrix_market when the file on disk has changed.
 */
#include "matrix_market_file.hpp"

#include <cstdint>
#include <type_traits>

#include "file_name.hpp"
#include "kept_original.hpp"
#include "market_background.hpp"
#include "market_edits.hpp"
#include "market_sources.hpp"
#include "number_text.hpp"

namespace sources {

namespace {

// Owns the kept original, the parsed market, the edit source built from it and the engine's view.
// Members are destroyed in reverse order of declaration, so the view and the source go before the
// market.
class MatrixMarketFile : public OpenedFile {
 public:
  MatrixMarketFile(std::unique_ptr<KeptOriginal> original, MatrixMarket market)
      : original_(std::move(original)), market_(std::move(market)) {}
  const engine::Matrix& matrix() const override { return matrix_; }
  bool has_unsaved_edits() const override { return source_->edited(); }
  std::optional<SaveConflict> save_conflict() const override { return original_->conflict(); }
  // Returns nullopt when nothing was edited, so there is nothing to do. A conflict with the file
  // on disk is returned as the error text instead of being written over.
  std::optional<std::string> save() override {
    if (!source_->edited()) return std::nullopt;
    if (auto conflict = original_->conflict()) return conflict->reason;
    return save_as(original_->path());
  }
  std::optional<std::string> save_as(const std::string& target) override {
    return save_market_edits(*original_, market_, *source_, target);
  }

  std::unique_ptr<KeptOriginal> original_;
  MatrixMarket market_;
  std::unique_ptr<MarketSource> source_;
  engine::Matrix matrix_;
};

}  // namespace

std::optional<std::string> save_market_edits(const KeptOriginal& original,
                                             const MatrixMarket& market, MarketSource& source,
                                             const std::string& target) {
  const auto* sparse = dynamic_cast<const MarketSparseSource*>(&source);
  auto error = save_atomically(
      target,
      [&](SaveWriter& out) -> std::optional<std::string> {
        // The file on disk is still the one that was read, so the output is built from the
        // original's open descriptor and the edited places only.
        if (original.intact()) {
          return write_market_edits(out, original.path(), original.fd(), market,
                                    source.edited_places(), sparse);
        }
        // Another program wrote into the file read: write the matrix as held.
        write_matrix_market(out, market, sparse);
        return std::nullopt;
      },
      &original.opened());
  if (!error) source.mark_saved();
  return error;
}

// Joins the parts that apply with ", ". A coordinate file starts with its stored count. A dense
// general real file gives an empty note, and a dense skew-symmetric one gives just
// "skew-symmetric".
std::string market_note(const MatrixMarket& market) {
  std::string note = market.coordinate
                         ? "sparse, " + std::to_string(market.entries.size()) + " stored"
                         : std::string();
  const auto add = [&](const std::string& part) {
    note = note.empty() ? part : note + ", " + part;
  };
  if (market.symmetry == MarketSymmetry::Symmetric) add("symmetric");
  if (market.symmetry == MarketSymmetry::SkewSymmetric) add("skew-symmetric");
  if (market.field == MarketField::Pattern) add("pattern");
  if (market.summed_repeats) add("repeated entries summed");
  return note;
}

namespace {

void write_entry(SaveWriter& out, const MatrixMarket& market, std::int64_t row, std::int64_t col,
                 MarketValue value) {
  // Turns the held 0-based place back into the file's 1-based indices, e.g. row 0, column 2
  // becomes "1 3". A pattern file writes no value.
  std::string line = std::to_string(row + 1) + ' ' + std::to_string(col + 1);
  if (market.field != MarketField::Pattern) line += ' ' + market_value_text(market, value);
  line += '\n';
  out.write(line);
}

}  // namespace

void write_matrix_market(SaveWriter& out, const MatrixMarket& market,
                         const MarketSparseSource* sparse) {
  out.write(market.preamble);
  std::string size_line = std::to_string(market.rows) + ' ' + std::to_string(market.cols);
  // An array file's size line has no entry count. Values go column by column, from the diagonal
  // down when symmetric and from below it when skew-symmetric: the same cells read_array reads, so
  // the mirrored triangle is left out.
  if (!market.coordinate) {
    out.write(size_line + '\n');
    const std::int64_t n = market.rows;
    for (std::int64_t col = 0; col < market.cols; ++col) {
      std::int64_t row = 0;
      if (market.symmetry == MarketSymmetry::Symmetric) row = col;
      if (market.symmetry == MarketSymmetry::SkewSymmetric) row = col + 1;
      for (; row < n; ++row) {
        // Column-major index: with n = 3, row 2 of column 1 is dense[2 + 1*3] = dense[5].
        out.write(market_value_text(market, market.dense[static_cast<std::size_t>(row + col * n)]) +
                  '\n');
      }
    }
    return;
  }
  static const std::remove_cvref_t<decltype(sparse->added())> kNone;
  const auto& added = sparse ? sparse->added() : kNone;
  out.write(size_line + ' ' + std::to_string(market.entries.size() + added.size()) + '\n');
  // Both lists are ordered by column, then row: merge them.
  auto extra = added.begin();
  const auto extra_end = added.end();
  for (const SparseEntry& entry : market.entries) {
    // Added entries are keyed by (column, row), so first.first is the column and first.second the
    // row. Each one that comes before the current stored entry is written first.
    for (; extra != extra_end && extra->first < std::pair{entry.col, entry.row}; ++extra) {
      write_entry(out, market, extra->first.second, extra->first.first, extra->second);
    }
    write_entry(out, market, entry.row, entry.col, entry.value);
  }
  for (; extra != extra_end; ++extra) {
    write_entry(out, market, extra->first.second, extra->first.first, extra->second);
  }
}

std::unique_ptr<OpenedFile> open_matrix_market(const std::string& path, const FileOptions& options,
                                               const LoadProgress& progress) {
  auto original = std::make_unique<KeptOriginal>(path);
  // Only a coordinate file of at least kMarketBackgroundFrom bytes loads in the background; an
  // array file of any size is read here.
  if (regular_file_size(path, original->fd()) >= kMarketBackgroundFrom &&
      market_banner_is_coordinate(original->fd())) {
    return open_market_in_background(std::move(original), options);
  }
  MatrixMarket read = read_matrix_market(path, progress, original->fd());
  // The market is moved into the file before the source is made, so the source is built from the
  // file's own market_ and not from the local read, which has been moved from.
  auto file = std::make_unique<MatrixMarketFile>(std::move(original), std::move(read));
  const MatrixMarket& market = file->market_;
  const engine::Kind kind = market_kind(market);
  if (market.coordinate) {
    file->source_ = std::make_unique<MarketSparseSource>(file->market_, kind);
  } else {
    file->source_ = std::make_unique<MarketDenseSource>(file->market_, kind);
  }
  engine::Matrix& matrix = file->matrix_;
  matrix.kind = kind;
  matrix.rows = market.rows;
  matrix.cols = market.cols;
  matrix.access = static_cast<engine::BlockSource*>(file->source_.get());
  // A pattern file holds no values, so it is read-only whatever the options say.
  matrix.read_only = options.read_only || market.field == MarketField::Pattern;
  matrix.title = options.title.empty() ? file_name_of(path) : options.title;
  matrix.note = market_note(market);
  return file;
}

}  // namespace sources
