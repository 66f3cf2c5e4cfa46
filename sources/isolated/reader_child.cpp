#include "reader_child.hpp"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include "module_folder.hpp"
#include "reader_limits.hpp"
#include "reader_module.hpp"

namespace sources::isolated {

namespace {

constexpr int kSocket = 3;
constexpr int kBlock = 4;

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

// The library's module, loaded here and never in the viewer; nullptr with why when it cannot
// be (no module, a library it needs missing, a module of another build).
const ReaderModule* load_module(Library library, std::string& why) {
  const std::string path = module_path(library);
  if (access(path.c_str(), F_OK) != 0) {
    why = module_missing(library);
    return nullptr;
  }
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  const auto entry =
      handle != nullptr
          ? reinterpret_cast<MatviewReaderModuleEntry>(dlsym(handle, MATVIEW_READER_MODULE_ENTRY))
          : nullptr;
  if (entry == nullptr) {
    const char* error = dlerror();
    why = library_name(library) + " support cannot be loaded: " + (error ? error : path);
    return nullptr;
  }
  const ReaderModule* module = entry();
  if (module->version != kReaderModuleVersion) {
    why = path + " belongs to another build of matview";
    return nullptr;
  }
  return module;
}

// The module that reads the file: an HDF5 file that NetCDF wrote goes to NetCDF.
const ReaderModule* choose_module(const std::string& path, Library library, SharedBlock& block,
                                  std::size_t memory_limit, std::string& why) {
  const ReaderModule* module = load_module(library, why);
  if (module != nullptr && module->written_by_netcdf != nullptr && module->written_by_netcdf(path))
    module = load_module(Library::NetCdf, why);
  if (module != nullptr) module->start(block, memory_limit);
  return module;
}

// The answer when no module could be loaded: every request fails with why.
std::string without_module(const std::string& path, const std::string& why,
                           const std::string& request, bool& done) {
  MessageReader in(request);
  done = static_cast<Request>(in.number()) == Request::Close;
  MessageWriter out;
  if (done)
    out.number(1).text({});
  else
    out.number(0).text(path + ": " + why);
  return out.bytes();
}

}  // namespace

void run_reader(int socket, SharedBlock& block, int error_output, std::size_t memory_limit,
                const std::string& path, Library library) {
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

  const ReaderModule* module = nullptr;
  std::string why;
  for (bool done = false; !done;) {
    std::optional<std::string> request = receive_message(kSocket);
    if (!request) break;
    // Loaded at the first request, so that a library that crashes starting up is named as
    // crashing on the file.
    if (module == nullptr && why.empty())
      module = choose_module(path, library, block, memory_limit, why);
    const std::string answer = module != nullptr ? module->answer(*request, done)
                                                 : without_module(path, why, *request, done);
    if (!send_message(kSocket, answer)) break;
  }
  _exit(0);
}

}  // namespace sources::isolated
