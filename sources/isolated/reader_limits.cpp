/*
 * Reads the reader's memory and CPU limits and its test hook from the environment, falling back to
 * fixed figures or the machine's memory, and reports whether AddressSanitizer is compiled in,
 * detected below for both the __has_feature and the __SANITIZE_ADDRESS__ spelling.
 */
#include "reader_limits.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MATVIEW_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define MATVIEW_ASAN 1
#endif

#ifdef MATVIEW_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

namespace sources::isolated {

namespace {

long environment_number(const char* name) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return 0;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  // Only a whole positive decimal counts: "512" does, while "512MB", "0" and "-1" all give 0 and
  // so the default.
  return *end == '\0' && value > 0 ? value : 0;
}

}  // namespace

std::size_t reader_memory_limit() {
  if (const long megabytes = environment_number("MATVIEW_READER_MEMORY_MB"))
    return static_cast<std::size_t>(megabytes) << 20;
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page = sysconf(_SC_PAGESIZE);
  const std::size_t memory =
      pages > 0 && page > 0 ? static_cast<std::size_t>(pages) * static_cast<std::size_t>(page) : 0;
  // Example: 16 GiB of memory gives 4 GiB; 2 GiB gives 512 MiB, raised to 1 GiB; 64 GiB gives 16
  // GiB, held to 8 GiB. When sysconf fails, memory is 0 and the result is 1 GiB.
  return std::clamp(memory / 4, std::size_t{1} << 30, std::size_t{8} << 30);
}

std::chrono::milliseconds reader_cpu_budget() {
  if (const long seconds = environment_number("MATVIEW_READER_CPU_SECONDS"))
    return std::chrono::seconds(seconds);
  return std::chrono::seconds(120);
}

bool sanitized_build() {
#ifdef MATVIEW_ASAN
  return true;
#else
  return false;
#endif
}

void forget_sanitizer_death_callback() {
#ifdef MATVIEW_ASAN
  __sanitizer_set_death_callback(nullptr);
#endif
}

std::string memory_text(std::size_t bytes) {
  char text[32];
  // From 1 GiB up, one decimal in GB, so 1536 MiB gives "1.5 GB"; below that, whole MB rounded
  // down.
  if (bytes >= (std::size_t{1} << 30))
    std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(bytes) / (1 << 30));
  else
    std::snprintf(text, sizeof text, "%zu MB", bytes >> 20);
  return text;
}

std::string reader_fault() {
  const char* fault = std::getenv("MATVIEW_READER_FAULT");
  return fault == nullptr ? std::string() : std::string(fault);
}

}  // namespace sources::isolated
