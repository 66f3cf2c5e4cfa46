// Writes the damaged HDF5 and NetCDF corpus into a folder: the seeds of
// dataset_reader_fuzzer. Usage: damaged_corpus FOLDER
#include <cstdio>
#include <filesystem>

#include "damaged_files.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: damaged_corpus FOLDER\n");
    return 2;
  }
  std::filesystem::create_directories(argv[1]);
  const dataset_tests::ScratchFolder scratch;
  int written = 0;
  for (const dataset_tests::DamagedFile& file : dataset_tests::damaged_files(scratch)) {
    dataset_tests::put_bytes((std::filesystem::path(argv[1]) / file.name).string(), file.bytes);
    ++written;
  }
  std::printf("damaged_corpus: %d files in %s\n", written, argv[1]);
  return 0;
}
