// Another process on the same file (tests/datasets/helpers/dataset_probe), run to its end or
// kept running with a pipe to its input and one from its output.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace dataset_tests {

using Environment = std::vector<std::pair<std::string, std::string>>;

// The write shim preloaded for one file: "enospc" after that many bytes, or "tear" at that
// write. A sanitizer runtime need not come first for the shim to work.
inline Environment write_fault(const std::string& file, const std::string& mode, long long after) {
  return {{"LD_PRELOAD", WRITE_FAULT_SHIM},
          {"ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0"},
          {"MATVIEW_FAULT_FILE", file},
          {"MATVIEW_FAULT_MODE", mode},
          {"MATVIEW_FAULT_AFTER", std::to_string(after)}};
}

class ProbeProcess {
 public:
  explicit ProbeProcess(const std::vector<std::string>& arguments, const Environment& env = {}) {
    int in[2];
    int out[2];
    // Close-on-exec: a program started later (a terminal, a viewer) must not hold the pipes.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[0]);
      close(in[1]);
      close(out[0]);
      close(out[1]);
      for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
      std::vector<char*> argv;
      std::string program = DATASET_PROBE;
      argv.push_back(program.data());
      std::vector<std::string> copies = arguments;
      for (std::string& a : copies) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    input_ = in[1];
    output_ = fdopen(out[0], "r");
  }
  ~ProbeProcess() {
    // Killed before its input closes: a probe that ends at the end of its input must not
    // get to end cleanly first.
    if (pid_ > 0 && !waited_) kill(pid_, SIGKILL);
    close_input();
    if (pid_ > 0 && !waited_) wait();
    if (output_ != nullptr) fclose(output_);
  }
  ProbeProcess(const ProbeProcess&) = delete;
  ProbeProcess& operator=(const ProbeProcess&) = delete;

  // The next line of its output without the newline; empty at its end.
  std::string line() {
    char buffer[4096];
    if (output_ == nullptr || fgets(buffer, sizeof buffer, output_) == nullptr) return {};
    std::string text = buffer;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }
  std::vector<std::string> rest() {
    std::vector<std::string> lines;
    for (std::string text = line(); !text.empty(); text = line()) lines.push_back(text);
    return lines;
  }
  void send(const std::string& text) {
    if (input_ >= 0 && ::write(input_, text.data(), text.size()) < 0) close_input();
  }
  void close_input() {
    if (input_ >= 0) close(input_);
    input_ = -1;
  }
  // The wait status.
  int wait() {
    int status = 0;
    if (pid_ > 0 && !waited_) waitpid(pid_, &status, 0);
    waited_ = true;
    status_ = status;
    return status_;
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  FILE* output_ = nullptr;
  bool waited_ = false;
  int status_ = 0;
};

}  // namespace dataset_tests
