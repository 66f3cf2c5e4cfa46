// Finding the format from the content rather than the name, and the files that are no
// matrix at all.
#include <gtest/gtest.h>

#include "format_table.hpp"
#include "npy_writer.hpp"
#include "source_fixture.hpp"

namespace {

using source_test::open_error;

// Tests that need files on disk use only FileFolder's per-test folder.
class OpeningFiles : public source_test::FileFolder {};

// Each case gives the first bytes, the file name and the expected format id, where "" means no
// format. Several names contradict the content, to show that the bytes decide. The same HDF5
// signature is reported as netcdf only when the name ends in .nc.
TEST(FileFormats, FoundFromTheFirstBytes) {
  const std::vector<std::tuple<std::string, std::string, std::string_view>> cases = {
      {std::string("\x93NUMPY\x01\x00", 8), "a.csv", "npy"},
      {"%%matrixmarket matrix array real general\n", "a.npy", "matrix_market"},
      {std::string("\x89HDF\r\n\x1a\n\0\0", 10), "a.h5", "hdf5"},
      {std::string("\x89HDF\r\n\x1a\n\0\0", 10), "a.nc", "netcdf"},
      {std::string("CDF\x01\0\0", 6), "a.dat", "netcdf"},
      {std::string("CDF\x02\0\0", 6), "a", "netcdf"},
      {"1,2\n3,4\n", "a.npy", "delimited"},
      {std::string("\x01\x02\0\x04", 4), "a.csv", ""},
      // A zip archive is a .npz by its name, or by an array as its first member.
      {std::string("PK\x03\x04\0\0", 6), "a.NPZ", "npz"},
      {std::string("PK\x05\x06\0\0", 6), "empty.npz", "npz"},
      {std::string("PK\x03\x04", 4) + std::string(22, '\0') + std::string("\x05\0\0\0a.npy", 9),
       "arrays.zip", "npz"},
      {std::string("PK\x03\x04", 4) + std::string(22, '\0') + std::string("\x05\0\0\0a.txt", 9),
       "texts.zip", ""},
  };
  for (const auto& [bytes, path, format] : cases) {
    const sources::FileFormat* found = sources::recognised_format(bytes, path);
    // A null result becomes "", so an unrecognised file compares equal to the "" cases.
    EXPECT_EQ(found != nullptr ? found->id : "", format) << path;
  }
}

// A .npy saved as numbers.csv, and Matrix Market saved as matrix.txt, still open by their content.
TEST_F(OpeningFiles, TheContentDecidesNotTheName) {
  const std::string npy = write(
      "numbers.csv", source_test::npy_file(1, source_test::npy_dictionary("<i4", false, {1, 2}),
                                           source_test::stored<std::int32_t>({5, 6})));
  EXPECT_EQ(source_test::cells(sources::open_file(npy, {})->matrix()),
            (std::vector<std::vector<double>>{{5, 6}}));
  const std::string market =
      write("matrix.txt", "%%MatrixMarket matrix array integer general\n1 1\n9\n");
  EXPECT_EQ(source_test::cells(sources::open_file(market, {})->matrix()),
            (std::vector<std::vector<double>>{{9}}));
}

// Every refusal message is the path followed by the reason.
TEST_F(OpeningFiles, WhatIsNoMatrixFileIsRefusedByName) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {write("empty.csv", ""), ": the file is empty"},
      {write("binary.dat", std::string("\x7f"
                                       "ELF\x02\x01\x01\0\0\0",
                                       10)),
       ": not a matrix file matview reads (.npy, .npz, Matrix Market, CSV, TSV, HDF5 or NetCDF)"},
      {folder.string(), ": is a directory, not a file"},
      {"/dev/null", ": is not a regular file"},
  };
  for (const auto& [path, message] : cases) EXPECT_EQ(open_error(path), path + message);
  // The list of formats grows with the readers built in.
  const std::string binary = write("binary.dat", std::string("\x7f"
                                                             "ELF\x02\x01\x01\0\0\0",
                                                             10));
  // rfind(prefix, 0) == 0 tests for a starting prefix, so only the start of the format list is
  // fixed and the list may grow.
  EXPECT_EQ(open_error(binary).rfind(binary + ": not a matrix file matview reads (.npy, ", 0), 0u)
      << open_error(binary);

  sources::FileOptions options;
  options.dataset = "x";
  const std::string csv = write("t.csv", "1\n");
  // A --dataset given for a CSV is refused, not ignored.
  EXPECT_EQ(
      open_error(csv, options),
      csv +
          ": --dataset and --var apply to HDF5, NetCDF and .npz files; this is a CSV or TSV file");
  // The options are reset, so only --at is set in this case.
  options = {};
  options.at = {1};
  EXPECT_EQ(
      open_error(csv, options),
      csv + ": --at applies to arrays of more than two dimensions; this is a CSV or TSV file");
}

}  // namespace
