// The bounds a reader process lives within: its memory, its CPU time per request, and the
// test hook that makes it fail on purpose.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace sources::isolated {

// Resident bytes the reader may use: a quarter of the machine's memory, 1 to 8 GiB;
// MATVIEW_READER_MEMORY_MB sets another figure.
std::size_t reader_memory_limit();

// CPU time one request may take before the reader is stopped: 120 s;
// MATVIEW_READER_CPU_SECONDS sets another figure.
std::chrono::milliseconds reader_cpu_budget();

// Whether this build runs under AddressSanitizer, whose shadow memory a limit on the
// address space would starve; the resident-memory watch still applies.
bool sanitized_build();

// The reader's death is its own: a callback that the viewer's process set up for a
// sanitizer report (a fuzzer recording its input as a crash) is not run in the reader.
void forget_sanitizer_death_callback();

// "3.9 GB", "512 MB"
std::string memory_text(std::size_t bytes);

// MATVIEW_READER_FAULT, a test hook: "crash" raises SIGSEGV at open, "spin" loops forever
// at open, "allocate" allocates without bound at open, "crash-read" and "spin-read" do so
// at the first block read. Empty when unset.
std::string reader_fault();

}  // namespace sources::isolated
