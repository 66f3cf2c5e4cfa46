#include "market_background.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include "file_name.hpp"
#include "kept_original.hpp"
#include "market_sources.hpp"
#include "matrix_market_file.hpp"
#include "stored_entries.hpp"

namespace sources {

bool market_banner_is_coordinate(int fd) {
  char bytes[256];
  ssize_t got = 0;
  do {
    got = pread(fd, bytes, sizeof bytes, 0);
  } while (got < 0 && errno == EINTR);
  if (got <= 0) return false;
  std::string line(bytes, static_cast<std::size_t>(got));
  line.resize(std::min(line.size(), line.find('\n')));
  for (char& c : line) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return line.find(" coordinate ") != std::string::npos;
}

namespace {

// The read itself: a thread filling the market while the view reads what has arrived.
class MarketLoad {
 public:
  MarketLoad(const KeptOriginal& original, LoadProgress pace)
      : original_(original),
        pace_(std::move(pace)),
        size_(regular_file_size(original.path(), original.fd())),
        thread_([this] { run(); }) {}
  ~MarketLoad() {
    stop_.store(true);
    thread_.join();
  }
  MarketLoad(const MarketLoad&) = delete;
  MarketLoad& operator=(const MarketLoad&) = delete;

  // Waits until the banner and size line are read; throws what ended the read before.
  void wait_started() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return started_ || ended_; });
    if (!started_) throw FileError(whole_error_);
  }
  // Waits until the read has ended, at most `milliseconds` when not negative.
  void wait_ended(int milliseconds) const {
    std::unique_lock<std::mutex> lock(mutex_);
    if (milliseconds < 0) {
      changed_.wait(lock, [&] { return ended_; });
    } else {
      changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return ended_; });
    }
  }
  bool ended() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return ended_;
  }
  // After the end: why the file could not be read whole; empty when it was.
  const std::string& error() const { return error_; }
  // After the end without an error: the whole matrix, entries sorted and summed.
  MatrixMarket& market() { return market_; }
  // Before the end: the market's banner and sizes (set before the start was told).
  const MatrixMarket& header() const { return market_; }

  // Calls visit(row, col, value) for each entry arrived so far (the lower triangle when
  // mirrored) that may lie in rows [row, row + rows) or, mirrored, in their mirror places.
  template <typename Visit>
  void visit_arrived(std::int64_t col, std::int64_t cols, Visit visit) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    const std::size_t count = count_.load(std::memory_order_acquire);
    const SparseEntry* const first = entries_;
    const SparseEntry* const last = entries_ + count;
    if (!in_order_.load(std::memory_order_acquire) || market_.symmetry != MarketSymmetry::General) {
      for (const SparseEntry* at = first; at != last; ++at) visit(*at);
      return;
    }
    // In order by column: the block's columns are one stretch of the entries.
    const auto by_column = [](const SparseEntry& a, std::int64_t c) { return a.col < c; };
    const SparseEntry* at = std::lower_bound(first, last, col, by_column);
    for (; at != last && at->col < col + cols; ++at) visit(*at);
  }
  // Bytes of the file read so far, as a whole percentage.
  int percent() const {
    if (size_ == 0) return 100;
    return static_cast<int>(bytes_.load(std::memory_order_relaxed) * 100 / size_);
  }

 private:
  void run() {
    MarketReadWatch watch;
    watch.started = [&](const MatrixMarket& market) {
      const std::lock_guard<std::mutex> lock(mutex_);
      entries_ = market.entries.data();
      started_ = true;
      changed_.notify_all();
    };
    watch.arrived = [&](std::size_t count, std::uint64_t bytes, bool in_order) {
      bytes_.store(bytes, std::memory_order_relaxed);
      in_order_.store(in_order, std::memory_order_release);
      count_.store(count, std::memory_order_release);
    };
    watch.settled = [&](std::vector<SparseEntry> settled) {
      // No reader looks at the old entries once the lock is held.
      const std::lock_guard<std::mutex> lock(mutex_);
      market_.entries = std::move(settled);
      count_.store(0, std::memory_order_release);
      entries_ = nullptr;
    };
    const LoadProgress progress = [&](std::uint64_t done, std::uint64_t total) {
      if (stop_.load(std::memory_order_relaxed)) return false;
      return !pace_ || pace_(done, total);
    };
    std::string error;
    try {
      read_matrix_market(market_, original_.path(), progress, original_.fd(), watch);
      if (!original_.intact())
        error = file_name_of(original_.path()) + " changed while it was read";
    } catch (const LoadCancelled&) {
      error = original_.path() + ": loading stopped";
    } catch (const FileError& problem) {
      error = problem.what();
    } catch (const std::bad_alloc&) {
      error = original_.path() + ": not enough memory to load the file";
    }
    whole_error_ = error;
    // Shown on the prompt line: the file's name is enough there.
    const std::string& path = original_.path();
    if (error.compare(0, path.size(), path) == 0) error.replace(0, path.size(), file_name_of(path));
    const std::lock_guard<std::mutex> lock(mutex_);
    error_ = std::move(error);
    if (!error_.empty()) {
      // Nothing of a damaged file stays: no value of it is shown or saved.
      count_.store(0, std::memory_order_release);
      market_.entries = {};
    }
    bytes_.store(size_, std::memory_order_relaxed);
    ended_ = true;
    changed_.notify_all();
  }

  const KeptOriginal& original_;
  LoadProgress pace_;
  std::uint64_t size_;
  MatrixMarket market_;
  const SparseEntry* entries_ = nullptr;
  std::atomic<std::size_t> count_{0};
  std::atomic<std::uint64_t> bytes_{0};
  std::atomic<bool> in_order_{true};
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool started_ = false;
  bool ended_ = false;
  std::string error_;
  std::string whole_error_;  // naming the whole path, as a failed open does
  std::thread thread_;
};

// The matrix while it loads and after: the entries so far, then the sparse source of the
// whole file, which takes edits.
class LoadingMarketSource : public engine::BlockSource, public engine::StoredEntries {
 public:
  LoadingMarketSource(MarketLoad& load, engine::Kind kind) : load_(load), kind_(kind) {}

  engine::SourceResult read_block(std::int64_t row, std::int64_t col, std::int64_t rows,
                                  std::int64_t cols, void* out) override {
    if (MarketSparseSource* whole = settle()) return whole->read_block(row, col, rows, cols, out);
    if (!load_.error().empty() && load_.ended()) return engine::SourceResult::failure(failed());
    const MatrixMarket& market = load_.header();
    std::memset(out, 0, static_cast<std::size_t>(rows * cols) * engine::element_size(kind_));
    const bool skew = market.symmetry == MarketSymmetry::SkewSymmetric;
    const auto put = [&](std::int64_t r, std::int64_t c, MarketValue value) {
      if (r < row || r >= row + rows || c < col || c >= col + cols) return;
      put_market_value(market, kind_, out, (r - row) + (c - col) * rows, value);
    };
    load_.visit_arrived(col, cols, [&](const SparseEntry& entry) {
      put(entry.row, entry.col, entry.value);
      if (market.symmetry != MarketSymmetry::General && entry.row != entry.col) {
        put(entry.col, entry.row,
            skew ? negated(market.field, entry.value).value_or(entry.value) : entry.value);
      }
    });
    return engine::SourceResult::success();
  }

  engine::SourceResult write_cell(std::int64_t row, std::int64_t col, const void* value) override {
    if (MarketSparseSource* whole = settle()) return whole->write_cell(row, col, value);
    if (!load_.error().empty() && load_.ended()) return engine::SourceResult::failure(failed());
    return engine::SourceResult::failure("The file is still loading: nothing is stored");
  }

  std::optional<engine::LoadState> load_state() override {
    engine::LoadState state;
    state.rows = load_.header().rows;
    state.counting = false;
    if (settle() != nullptr) {
      state.note = market_note(load_.market());
      return state;
    }
    if (load_.ended()) {
      state.note = "not loaded";
      return state;
    }
    state.done = false;
    state.values_final = false;
    // The stored count is known at the end only, when repeats are summed.
    const MatrixMarket& market = load_.header();
    state.note = "loading " + std::to_string(load_.percent()) + "%; sparse";
    if (market.symmetry == MarketSymmetry::Symmetric) state.note += ", symmetric";
    if (market.symmetry == MarketSymmetry::SkewSymmetric) state.note += ", skew-symmetric";
    if (market.field == MarketField::Pattern) state.note += ", pattern";
    return state;
  }

  void wait_for_row(std::int64_t, int milliseconds) override { load_.wait_ended(milliseconds); }

  bool visit_stored(
      const std::function<bool(std::int64_t, std::int64_t, double)>& visit) const override {
    // A pass over the values needs them all.
    load_.wait_ended(-1);
    if (whole_) return whole_->visit_stored(visit);
    return true;
  }

  // The source of the whole file once it is read; nullptr before or when the read failed.
  MarketSparseSource* settle() const {
    if (!whole_ && load_.ended() && load_.error().empty()) {
      whole_.emplace(load_.market(), kind_);
    }
    return whole_ ? &*whole_ : nullptr;
  }

 private:
  std::string failed() const { return load_.error(); }

  MarketLoad& load_;
  engine::Kind kind_;
  // Made by the viewer's thread when it first finds the read ended.
  mutable std::optional<MarketSparseSource> whole_;
};

class BackgroundMarketFile : public OpenedFile {
 public:
  BackgroundMarketFile(std::unique_ptr<KeptOriginal> original, LoadProgress pace)
      : original_(std::move(original)), load_(*original_, std::move(pace)) {}

  const engine::Matrix& matrix() const override { return matrix_; }
  bool has_unsaved_edits() const override {
    const MarketSparseSource* whole = source_->settle();
    return whole != nullptr && whole->edited();
  }
  std::optional<SaveConflict> save_conflict() const override { return original_->conflict(); }
  std::optional<std::string> save() override {
    if (!has_unsaved_edits()) return std::nullopt;
    if (auto conflict = original_->conflict()) return conflict->reason;
    return save_as(original_->path());
  }
  std::optional<std::string> save_as(const std::string& target) override {
    MarketSparseSource* whole = source_->settle();
    if (whole == nullptr) {
      // Nothing of a partial read is ever written.
      if (load_.ended()) return load_.error() + ": nothing saved";
      return file_name_of(original_->path()) + " is still loading: nothing saved";
    }
    return save_market_edits(*original_, load_.market(), *whole, target);
  }

  std::unique_ptr<KeptOriginal> original_;
  MarketLoad load_;
  std::unique_ptr<LoadingMarketSource> source_;
  engine::Matrix matrix_;
};

}  // namespace

std::unique_ptr<OpenedFile> open_market_in_background(std::unique_ptr<KeptOriginal> original,
                                                      const FileOptions& options, int first_wait_ms,
                                                      LoadProgress pace) {
  const std::string path = original->path();
  auto file = std::make_unique<BackgroundMarketFile>(std::move(original), std::move(pace));
  file->load_.wait_started();
  const MatrixMarket& market = file->load_.header();
  const engine::Kind kind = market_kind(market);
  file->source_ = std::make_unique<LoadingMarketSource>(file->load_, kind);
  // The first screen from the entries read by then, or from all of a file read soon.
  file->load_.wait_ended(first_wait_ms);
  engine::Matrix& matrix = file->matrix_;
  matrix.kind = kind;
  matrix.rows = market.rows;
  matrix.cols = market.cols;
  matrix.access = static_cast<engine::BlockSource*>(file->source_.get());
  matrix.read_only = options.read_only || market.field == MarketField::Pattern;
  matrix.title = options.title.empty() ? file_name_of(path) : options.title;
  matrix.note = file->source_->load_state()->note;
  return file;
}

std::unique_ptr<OpenedFile> open_market_in_background(const std::string& path,
                                                      const FileOptions& options, int first_wait_ms,
                                                      LoadProgress pace) {
  return open_market_in_background(std::make_unique<KeptOriginal>(path), options, first_wait_ms,
                                   std::move(pace));
}

}  // namespace sources
