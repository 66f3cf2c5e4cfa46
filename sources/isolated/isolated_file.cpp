/*
 * Opens an array through a separate reader process and serves it as engine blocks. Each request is
 * a MessageWriter message, and each answer starts with a number, 1 meaning success, followed by a
 * text. A block's values come back through the reader's shared block memory and are copied out
 * from there. Once the reader is stopped or ends, IsolatedFile keeps the reason and fails every
 * later request with it. open_array sends an Open request and builds the view from the returned
 * matrix, while list_arrays uses a reader of its own for a List request.
 */
#include "isolated_file.hpp"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "file_name.hpp"
#include "reader_process.hpp"

namespace sources::isolated {

namespace {

std::uint64_t file_size(const std::string& path) {
  struct stat status {};
  // Gives 0 when the file cannot be stat'ed; the value is used only as the total in progress
  // reports.
  return stat(path.c_str(), &status) == 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
}

// While a block takes long to come, Esc or Ctrl+C on the keyboard stops the reader. Keys
// are looked at only after a moment, so that typing ahead is not taken from the viewer.
class SlowReadWatch {
 public:
  bool operator()() const {
    // For the first 500 ms this always keeps waiting and reads no keys.
    if (std::chrono::steady_clock::now() - start_ < std::chrono::milliseconds(500)) return true;
    if (!isatty(STDIN_FILENO)) return true;
    struct pollfd ready {
      STDIN_FILENO, POLLIN, 0
    };
    // Polls without waiting; with no key pending it keeps waiting.
    if (poll(&ready, 1, 0) <= 0) return true;
    char keys[64];
    // Keys read here are consumed, including any others typed in the same moment.
    const ssize_t got = read(STDIN_FILENO, keys, sizeof keys);
    constexpr char kEscape = 0x1b;
    constexpr char kInterrupt = 0x03;
    // Returns false only when the bytes read contain Esc or Ctrl+C; a failed read keeps waiting.
    return got <= 0 || (std::find(keys, keys + got, kEscape) == keys + got &&
                        std::find(keys, keys + got, kInterrupt) == keys + got);
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

class IsolatedFile final : public OpenedFile, private engine::BlockSource {
 public:
  IsolatedFile(std::unique_ptr<ReaderProcess> reader, engine::Matrix matrix, std::string name)
      : reader_(std::move(reader)), matrix_(std::move(matrix)), name_(std::move(name)) {
    matrix_.access = static_cast<engine::BlockSource*>(this);
  }
  ~IsolatedFile() override { reader_->close(); }

  const engine::Matrix& matrix() const override { return matrix_; }

  // The viewer puts the file's name before the problem.
  std::optional<std::string> flush() override {
    // Returns why_ without the name, because the viewer adds the file's name itself.
    if (!failure_.empty()) return why_;
    MessageWriter request;
    request.number(static_cast<std::int64_t>(Request::Flush));
    const engine::SourceResult result = ask(request, {});
    if (result.ok) return std::nullopt;
    // When this flush is what found the reader gone, the same bare reason is returned.
    return failure_.empty() ? result.message : why_;
  }

 private:
  engine::SourceResult read_block(std::int64_t row, std::int64_t col, std::int64_t rows,
                                  std::int64_t cols, void* out) override {
    const std::size_t bytes = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols) *
                              engine::element_size(matrix_.kind);
    // The shared block is grown only while the reader lives, since after a failure ask fails at
    // once. Example: 48 x 10 elements of 8 bytes need 3840 bytes.
    if (failure_.empty() && !reader_->block().reserve(bytes))
      return engine::SourceResult::failure(name_ + ": no shared memory for the block");
    MessageWriter request;
    request.number(static_cast<std::int64_t>(Request::Read)).number(row).number(col);
    request.number(rows).number(cols);
    engine::SourceResult result = ask(request, SlowReadWatch());
    // Values are copied out only on success, before the next request reuses the shared block.
    if (result.ok) std::memcpy(out, reader_->block().data(), bytes);
    return result;
  }

  engine::SourceResult write_cell(std::int64_t row, std::int64_t col, const void* value) override {
    MessageWriter request;
    request.number(static_cast<std::int64_t>(Request::Write)).number(row).number(col);
    // The element's raw bytes, element_size of the matrix kind long, travel as a text field.
    request.text(std::string(static_cast<const char*>(value), engine::element_size(matrix_.kind)));
    return ask(request, SlowReadWatch());
  }

  // The reader's answer; once it has ended, every request fails with what happened.
  engine::SourceResult ask(const MessageWriter& request, const std::function<bool()>& watch) {
    if (!failure_.empty()) return engine::SourceResult::failure(failure_);
    const ReaderProcess::Answer answer = reader_->ask(request.bytes(), watch);
    // Stopped and Ended both make the failure permanent; only the stored reason differs.
    if (answer.outcome == ReaderProcess::Outcome::Stopped) {
      why_ = "reading stopped; open the file again to see its values";
      failure_ = name_ + ": " + why_;
      return engine::SourceResult::failure(failure_);
    }
    if (answer.outcome == ReaderProcess::Outcome::Ended) {
      why_ = answer.why;
      failure_ = name_ + ": " + why_;
      return engine::SourceResult::failure(failure_);
    }
    MessageReader in(answer.bytes);
    // An answer whose status is not 1 carries the reader's message as the failure.
    const bool ok = in.number() == 1;
    std::string message = in.text();
    return ok ? engine::SourceResult::success(std::move(message))
              : engine::SourceResult::failure(std::move(message));
  }

  std::unique_ptr<ReaderProcess> reader_;
  engine::Matrix matrix_;
  std::string name_;
  std::string why_;      // why the reader is gone
  std::string failure_;  // the same, after the file's name
};

// The reply to an open or list request, after the reader has answered or ended.
MessageReader reply(ReaderProcess& reader, const std::string& path, const MessageWriter& request,
                    const LoadProgress& progress) {
  const std::uint64_t size = file_size(path);
  const ReaderProcess::Answer answer =
      reader.ask(request.bytes(), [&] { return !progress || progress(0, size); });
  // Stopped becomes a cancelled load, and Ended becomes a FileError with the reader's reason.
  if (answer.outcome == ReaderProcess::Outcome::Stopped) throw LoadCancelled();
  if (answer.outcome == ReaderProcess::Outcome::Ended) throw FileError(path + ": " + answer.why);
  MessageReader in(answer.bytes);
  const bool ok = in.number() == 1;
  std::string message = in.text();
  if (!ok) throw FileError(message);
  // The reader is returned positioned after the status and message, at the payload.
  return in;
}

}  // namespace

std::unique_ptr<OpenedFile> open_array(const std::string& path, const FileOptions& options,
                                       Library library, const LoadProgress& progress) {
  auto reader = std::make_unique<ReaderProcess>(path, library);
  MessageWriter request;
  request.number(static_cast<std::int64_t>(Request::Open)).text(path);
  request.number(static_cast<std::int64_t>(library));
  put_options(request, options);
  MessageReader in = reply(*reader, path, request, progress);
  engine::Matrix matrix = take_matrix(in);
  // failed() after take_matrix tells a cut-short answer from a complete one.
  if (in.failed()) throw FileError(path + ": the reader's answer was cut short");
  return std::make_unique<IsolatedFile>(std::move(reader), std::move(matrix), file_name_of(path));
}

std::vector<ArrayEntry> list_arrays(const std::string& path, Library library,
                                    const LoadProgress& progress) {
  // This reader exists only for the listing.
  ReaderProcess reader(path, library);
  MessageWriter request;
  request.number(static_cast<std::int64_t>(Request::List)).text(path);
  request.number(static_cast<std::int64_t>(library));
  MessageReader in = reply(reader, path, request, progress);
  std::vector<ArrayEntry> entries = take_entries(in);
  if (in.failed()) throw FileError(path + ": the reader's answer was cut short");
  return entries;
}

}  // namespace sources::isolated
