/*
 * Serves the reader process's side of the protocol. answer reads the request number, sends it to
 * list, open, read, write or flush, and turns a thrown exception into a failed answer: ok 0 and a
 * message. open keeps the OpenedFile and its BlockSource, and read and write then work through
 * that source. read puts its block into the SharedBlock, not into the answer. Failure texts gain
 * what HDF5 reported: a handler records a description in last_hdf5_detail, named or hdf5_named
 * adds it to the text, and answer clears it at the start of each request.
 */
#include "reader_session.hpp"

#include <hdf5.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <new>
#include <variant>

#include "reader_limits.hpp"

namespace sources::isolated {

namespace {

// The most specific entry of the last HDF5 error stack, kept because NetCDF reports any of
// them as just "HDF error".
std::string last_hdf5_detail;

// Serves as HDF5's automatic error handler. It walks the stack upward and keeps the first entry
// with a non-empty description. Only a non-empty find overwrites last_hdf5_detail, so a stack
// without descriptions leaves an earlier detail in place. Returning 0 lets HDF5 carry on.
herr_t record_hdf5_error(hid_t stack, void*) {
  std::string detail;
  H5Ewalk2(
      stack, H5E_WALK_UPWARD,
      [](unsigned, const H5E_error2_t* entry, void* data) -> herr_t {
        auto* text = static_cast<std::string*>(data);
        if (text->empty() && entry->desc != nullptr && entry->desc[0] != '\0') *text = entry->desc;
        return 0;
      },
      &detail);
  if (!detail.empty()) last_hdf5_detail = detail;
  return 0;
}

// NetCDF's "HDF error" with what the HDF5 library said under it.
std::string named(std::string message) {
  // The detail is added only to a text that contains "HDF error": "f.nc: NetCDF: HDF error"
  // becomes "f.nc: NetCDF: HDF error (<detail>)". The detail is cleared either way, so it is used
  // at most once.
  if (message.find("HDF error") != std::string::npos && !last_hdf5_detail.empty())
    message += " (" + last_hdf5_detail + ")";
  last_hdf5_detail.clear();
  return message;
}

// The HDF5 reader's bare "HDF5 library error" (its error stack was gone by the time it
// looked) with what the library says when asked to open the file once more.
std::string hdf5_named(const std::string& path, std::string message) {
  // Only a message that ends with exactly this text is changed; any other message comes back as it
  // was.
  static const std::string kBare = "HDF5 library error";
  if (message.size() < kBare.size() ||
      message.compare(message.size() - kBare.size(), kBare.size(), kBare) != 0)
    return message;
  // Opens the file read-only a second time with the recorder installed, only to capture what HDF5
  // says about it. A successful open is closed at once, and automatic reporting is turned off
  // again afterwards.
  last_hdf5_detail.clear();
  H5Eset_auto2(H5E_DEFAULT, record_hdf5_error, nullptr);
  const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
  if (file >= 0) H5Fclose(file);
  H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
  // The bare suffix is replaced, not added to: "f.h5: HDF5 library error" becomes "f.h5: "
  // followed by the recorded detail.
  if (!last_hdf5_detail.empty())
    message.replace(message.size() - kBare.size(), kBare.size(), last_hdf5_detail);
  return message;
}

// Makes the process fail in the way reader_fault() names, at the open or the read stage: a
// SIGSEGV, a loop that never ends, or endless 64 MiB allocations. Each allocation is filled by
// memset so its pages are really used, and a null from malloc ends in SIGSEGV. An empty name
// returns at once.
void fail_on_purpose(const std::string& when) {
  const std::string fault = reader_fault();
  if (fault.empty()) return;
  if (when == "open" && fault == "crash") raise(SIGSEGV);
  if (when == "read" && fault == "crash-read") raise(SIGSEGV);
  if ((when == "open" && fault == "spin") || (when == "read" && fault == "spin-read")) {
    for (;;) asm volatile("" ::: "memory");  // a loop the compiler keeps
  }
  if (when == "open" && fault == "allocate") {
    for (;;) {
      constexpr std::size_t kStep = std::size_t{64} << 20;
      auto* bytes = static_cast<char*>(std::malloc(kStep));
      if (bytes == nullptr) raise(SIGSEGV);  // as a library that does not check would
      std::memset(bytes, 1, kStep);
    }
  }
}

}  // namespace

ReaderSession::ReaderSession(ArrayCalls calls, SharedBlock& block, std::size_t memory_limit)
    : calls_(calls), block_(block), memory_limit_(memory_limit) {}

// A request number outside the enum lands in default. Close drops the file and sets done, so the
// caller can end, then answers ok with an empty message.
std::string ReaderSession::answer(const std::string& request_bytes, bool& done) {
  MessageReader in(request_bytes);
  const auto request = static_cast<Request>(in.number());
  // Cleared for each request, so a detail recorded while serving one request cannot be attached to
  // a later failure.
  last_hdf5_detail.clear();
  MessageWriter out;
  try {
    switch (request) {
      case Request::List:
        list(in, out);
        break;
      case Request::Open:
        open(in, out);
        break;
      case Request::Read:
        read(in, out);
        break;
      case Request::Write:
        write(in, out);
        break;
      case Request::Flush:
        flush(out);
        break;
      case Request::Close:
        file_.reset();
        done = true;
        out.number(1).text({});
        break;
      default:
        out.number(0).text("unknown request");
        break;
    }
  } catch (const std::bad_alloc&) {
    out = MessageWriter();
    out.number(0).text(path_ + ": the " + library_name(library_) + " library needed more than " +
                       memory_text(memory_limit_) + " to read the file");
  } catch (const std::exception& error) {
    out = MessageWriter();
    // hdf5_named runs first, so a bare HDF5 message is replaced before named looks for NetCDF's
    // "HDF error".
    out.number(0).text(named(hdf5_named(path_, error.what())));
  }
  return out.bytes();
}

// The file and library of a list or open request; from then on HDF5's errors under NetCDF
// are recorded (the HDF5 reader turns the recorder off when it starts).
void ReaderSession::take_file(MessageReader& in) {
  // Fields come in request order, the path and then the library number; the library is used only
  // to name it in the out-of-memory text.
  path_ = in.text();
  library_ = static_cast<Library>(in.number());
  fail_on_purpose("open");
  // The recorder goes in after the fault hook and before the format's own call runs.
  if (calls_.records_hdf5_errors) H5Eset_auto2(H5E_DEFAULT, record_hdf5_error, nullptr);
}

void ReaderSession::list(MessageReader& in, MessageWriter& out) {
  take_file(in);
  const std::vector<ArrayEntry> entries = calls_.list(path_);
  out.number(1).text({});
  put_entries(out, entries);
}

// Does take_file's steps inline because the options follow the library number and must be read
// before the fault hook runs.
void ReaderSession::open(MessageReader& in, MessageWriter& out) {
  path_ = in.text();
  library_ = static_cast<Library>(in.number());
  const FileOptions options = take_options(in);
  fail_on_purpose("open");
  if (calls_.records_hdf5_errors) H5Eset_auto2(H5E_DEFAULT, record_hdf5_error, nullptr);
  file_ = calls_.open(path_, options);
  const engine::Matrix& matrix = file_->matrix();
  // Only a matrix whose access is a BlockSource can be served to the viewer. Otherwise the file is
  // dropped and the answer fails.
  if (!std::holds_alternative<engine::BlockSource*>(matrix.access)) {
    file_.reset();
    out.number(0).text(path_ + ": the reader gave no block source");
    return;
  }
  source_ = std::get<engine::BlockSource*>(matrix.access);
  out.number(1).text({});
  // put_matrix leaves out the access, because a pointer means nothing in the viewer's process.
  put_matrix(out, matrix);
}

// All four numbers are read before in.failed() is checked, so a short request gives a single
// failure.
void ReaderSession::read(MessageReader& in, MessageWriter& out) {
  const std::int64_t row = in.number();
  const std::int64_t col = in.number();
  const std::int64_t rows = in.number();
  const std::int64_t cols = in.number();
  fail_on_purpose("read");
  if (source_ == nullptr || in.failed() || rows < 0 || cols < 0) {
    out.number(0).text("no such block");
    return;
  }
  // rows × cols × element size; for example, 100 × 20 cells of an 8-byte kind need 16000 bytes.
  const std::size_t bytes = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols) *
                            engine::element_size(file_->matrix().kind);
  // view maps more only when the viewer has already grown the memfd that far. Null means the
  // viewer reserved less than this block.
  void* area = block_.view(bytes);
  if (area == nullptr) {
    out.number(0).text("the block does not fit the shared memory");
    return;
  }
  const engine::SourceResult result = source_->read_block(row, col, rows, cols, area);
  // Only failure texts pass through named; success notes go out unchanged.
  out.number(result.ok ? 1 : 0).text(result.ok ? result.message : named(result.message));
}

// The element comes as a text whose length must equal the kind's element size exactly, so a value
// of another kind is refused before the source sees it.
void ReaderSession::write(MessageReader& in, MessageWriter& out) {
  const std::int64_t row = in.number();
  const std::int64_t col = in.number();
  const std::string value = in.text();
  if (source_ == nullptr || in.failed() ||
      value.size() != engine::element_size(file_->matrix().kind)) {
    out.number(0).text("no such cell");
    return;
  }
  const engine::SourceResult result = source_->write_cell(row, col, value.data());
  out.number(result.ok ? 1 : 0).text(result.ok ? result.message : named(result.message));
}

void ReaderSession::flush(MessageWriter& out) {
  // With no file open, the flush succeeds with an empty message.
  const std::optional<std::string> problem = file_ ? file_->flush() : std::nullopt;
  out.number(problem ? 0 : 1).text(problem ? named(*problem) : std::string());
}

}  // namespace sources::isolated
