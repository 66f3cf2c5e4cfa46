#include "reader_child.hpp"

#include <fcntl.h>
#include <hdf5.h>
#include <netcdf.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "hdf5_file.hpp"
#include "hdf5_library.hpp"
#include "netcdf_file.hpp"
#include "reader_limits.hpp"
#include "reader_protocol.hpp"

namespace sources::isolated {

namespace {

constexpr int kSocket = 3;
constexpr int kBlock = 4;

// The most specific entry of the last HDF5 error stack, kept because NetCDF reports any of
// them as just "HDF error".
std::string last_hdf5_detail;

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
  if (message.find("HDF error") != std::string::npos && !last_hdf5_detail.empty())
    message += " (" + last_hdf5_detail + ")";
  last_hdf5_detail.clear();
  return message;
}

// The HDF5 reader's bare "HDF5 library error" (its error stack was gone by the time it
// looked) with what the library says when asked to open the file once more.
std::string hdf5_named(const std::string& path, std::string message) {
  static const std::string kBare = "HDF5 library error";
  if (message.size() < kBare.size() ||
      message.compare(message.size() - kBare.size(), kBare.size(), kBare) != 0)
    return message;
  last_hdf5_detail.clear();
  H5Eset_auto2(H5E_DEFAULT, record_hdf5_error, nullptr);
  const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
  if (file >= 0) H5Fclose(file);
  H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
  if (!last_hdf5_detail.empty())
    message.replace(message.size() - kBare.size(), kBare.size(), last_hdf5_detail);
  return message;
}

// The viewer's descriptors on fixed places, and nothing else of its: not the terminal, not
// its other files.
void take_descriptors(int socket, int block, int error_output) {
  socket = fcntl(socket, F_DUPFD, 10);
  block = fcntl(block, F_DUPFD, 10);
  error_output = fcntl(error_output, F_DUPFD, 10);
  const int nothing = open("/dev/null", O_RDWR);
  dup2(nothing, STDIN_FILENO);
  dup2(nothing, STDOUT_FILENO);
  dup2(error_output, STDERR_FILENO);
  dup2(socket, kSocket);
  dup2(block, kBlock);
  close_range(kBlock + 1, ~0U, 0);
}

void set_limits(std::size_t memory_limit) {
  const struct rlimit no_core { 0, 0 };
  setrlimit(RLIMIT_CORE, &no_core);
  // The address space gets room above the limit the viewer watches (resident memory), so
  // that memory used bit by bit is named as such; one huge request fails at once.
  if (!sanitized_build()) {
    const rlim_t room = memory_limit + memory_limit / 2;
    const struct rlimit memory { room, room };
    setrlimit(RLIMIT_AS, &memory);
  }
}

void set_signals() {
  // A crash must end the process with its signal for the viewer to name, whatever handlers
  // the viewer (or a sanitizer) installed.
  for (const int fatal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTERM, SIGXCPU})
    std::signal(fatal, SIG_DFL);
  forget_sanitizer_death_callback();
  // The keyboard's signals are the viewer's to act on.
  for (const int keyboard : {SIGINT, SIGQUIT, SIGHUP, SIGTSTP, SIGPIPE})
    std::signal(keyboard, SIG_IGN);
}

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

// Whether NetCDF reads the file; from then on HDF5's errors under it are recorded (the HDF5
// reader turns the recorder off when it starts).
bool opened_by_netcdf(const std::string& path, Library library) {
  if (library != Library::NetCdf && !hdf5::written_by_netcdf(path)) return false;
  H5Eset_auto2(H5E_DEFAULT, record_hdf5_error, nullptr);
  return true;
}

// The answer to one request; FileError and the like become a failed answer.
class Reader {
 public:
  Reader(SharedBlock& block, std::size_t memory_limit)
      : block_(block), memory_limit_(memory_limit) {}

  std::string answer(MessageReader& in, bool& done) {
    const auto request = static_cast<Request>(in.number());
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
      out.number(0).text(named(hdf5_named(path_, error.what())));
    }
    return out.bytes();
  }

 private:
  void list(MessageReader& in, MessageWriter& out) {
    path_ = in.text();
    library_ = static_cast<Library>(in.number());
    fail_on_purpose("open");
    const std::vector<ArrayEntry> entries = opened_by_netcdf(path_, library_)
                                                ? netcdf::list_variables(path_)
                                                : hdf5::list_datasets(path_);
    out.number(1).text({});
    put_entries(out, entries);
  }

  void open(MessageReader& in, MessageWriter& out) {
    path_ = in.text();
    library_ = static_cast<Library>(in.number());
    const FileOptions options = take_options(in);
    fail_on_purpose("open");
    file_ = opened_by_netcdf(path_, library_) ? netcdf::open_variable(path_, options)
                                              : hdf5::open_dataset(path_, options);
    const engine::Matrix& matrix = file_->matrix();
    if (!std::holds_alternative<engine::BlockSource*>(matrix.access)) {
      file_.reset();
      out.number(0).text(path_ + ": the reader gave no block source");
      return;
    }
    source_ = std::get<engine::BlockSource*>(matrix.access);
    out.number(1).text({});
    put_matrix(out, matrix);
  }

  void read(MessageReader& in, MessageWriter& out) {
    const std::int64_t row = in.number();
    const std::int64_t col = in.number();
    const std::int64_t rows = in.number();
    const std::int64_t cols = in.number();
    fail_on_purpose("read");
    if (source_ == nullptr || in.failed() || rows < 0 || cols < 0) {
      out.number(0).text("no such block");
      return;
    }
    const std::size_t bytes = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols) *
                              kind_bytes(file_->matrix().kind);
    void* area = block_.view(bytes);
    if (area == nullptr) {
      out.number(0).text("the block does not fit the shared memory");
      return;
    }
    const engine::SourceResult result = source_->read_block(row, col, rows, cols, area);
    out.number(result.ok ? 1 : 0).text(result.ok ? result.message : named(result.message));
  }

  void write(MessageReader& in, MessageWriter& out) {
    const std::int64_t row = in.number();
    const std::int64_t col = in.number();
    const std::string value = in.text();
    if (source_ == nullptr || in.failed() || value.size() != kind_bytes(file_->matrix().kind)) {
      out.number(0).text("no such cell");
      return;
    }
    const engine::SourceResult result = source_->write_cell(row, col, value.data());
    out.number(result.ok ? 1 : 0).text(result.ok ? result.message : named(result.message));
  }

  void flush(MessageWriter& out) {
    const std::optional<std::string> problem = file_ ? file_->flush() : std::nullopt;
    out.number(problem ? 0 : 1).text(problem ? named(*problem) : std::string());
  }

  SharedBlock& block_;
  std::size_t memory_limit_;
  std::string path_;
  Library library_ = Library::Hdf5;
  std::unique_ptr<OpenedFile> file_;
  engine::BlockSource* source_ = nullptr;
};

}  // namespace

void run_reader(int socket, SharedBlock& block, int error_output, std::size_t memory_limit) {
  const pid_t viewer = getppid();
  // Ends with the viewer, whatever the library is doing then.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != viewer) _exit(0);
  // A session of its own: no controlling terminal, no keyboard signals.
  setsid();
  take_descriptors(socket, block.descriptor(), error_output);
  block.adopt(kBlock);
  set_limits(memory_limit);
  set_signals();
  // NetCDF and the HDF5 reader turn HDF5's error printing off when they start; the recorder
  // goes in after that.
  nc_initialize();
  hdf5::detail::quiet_library();

  Reader reader(block, memory_limit);
  for (bool done = false; !done;) {
    std::optional<std::string> request = receive_message(kSocket);
    if (!request) break;
    MessageReader in(std::move(*request));
    if (!send_message(kSocket, reader.answer(in, done))) break;
  }
  _exit(0);
}

}  // namespace sources::isolated
