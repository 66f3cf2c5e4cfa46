// Writes the 1 GiB chunked, gzip-compressed float64 grid of the dataset benchmarks, as the
// dataset /grid of the HDF5 file named on the command line.
#include <cstdio>

#include "hdf5_grids.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: hdf5_grid FILE.h5\n");
    return 2;
  }
  bench_grids::write_chunked(argv[1]);
  return 0;
}
