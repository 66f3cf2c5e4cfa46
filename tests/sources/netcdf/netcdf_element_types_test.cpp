// Every NetCDF number type in each file format that has it: the values at the limits of the
// type come through the block source bit for bit, and an edit lands in the file in the
// variable's own type, as the library reads it back.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <limits>

#include "dataset_support.hpp"
#include "netcdf_file.hpp"
#include "netcdf_files.hpp"

namespace dataset_tests {
namespace {

using engine::Kind;

// One parameterized case: the mode passed to nc_create, the netCDF type of "v", the kind the
// source must report, four values of that type and one value to write.
struct LimitCase {
  const char* label;
  int mode;
  nc_type type;
  Kind kind;
  std::vector<std::byte> values;  // a 2 x 2 variable, row-major
  std::vector<std::byte> edit;    // stored at row 1, column 0
};

// A double cannot hold 2^53 + 1 exactly, so the ±(2^53 + 1) values compare equal only if 64-bit
// integers pass through as integers and never through double.
constexpr std::int64_t kTwo53 = std::int64_t{1} << 53;

// Each format gets only types it can hold: unsigned and 64-bit types appear with CDF5 or netCDF-4,
// while mode 0 and NC_64BIT_OFFSET get byte, short, int, float and double; 16777217 is 2^24 + 1,
// which a float cannot hold exactly.
std::vector<LimitCase> limit_cases() {
  using L = std::numeric_limits<std::int64_t>;
  using U = std::numeric_limits<std::uint64_t>;
  const int cdf5 = NC_64BIT_DATA;
  const int nc4 = NC_NETCDF4;
  const double inf = std::numeric_limits<double>::infinity();
  return {
      {"classic_byte", 0, NC_BYTE, Kind::I1, bytes_of<std::int8_t>({-128, -1, 0, 127}),
       bytes_of<std::int8_t>({-127})},
      {"cdf5_ubyte", cdf5, NC_UBYTE, Kind::U1, bytes_of<std::uint8_t>({0, 1, 200, 255}),
       bytes_of<std::uint8_t>({254})},
      {"classic_short", 0, NC_SHORT, Kind::I2, bytes_of<std::int16_t>({-32768, -1, 256, 32767}),
       bytes_of<std::int16_t>({-32767})},
      {"cdf5_ushort", cdf5, NC_USHORT, Kind::U2, bytes_of<std::uint16_t>({0, 1, 256, 65535}),
       bytes_of<std::uint16_t>({65534})},
      {"offset64_int", NC_64BIT_OFFSET, NC_INT, Kind::I4,
       bytes_of<std::int32_t>({INT32_MIN, -1, 16777217, INT32_MAX}),
       bytes_of<std::int32_t>({INT32_MAX - 1})},
      {"cdf5_uint", cdf5, NC_UINT, Kind::U4,
       bytes_of<std::uint32_t>({0, 1u << 31, 16777217, UINT32_MAX}),
       bytes_of<std::uint32_t>({UINT32_MAX - 1})},
      {"cdf5_int64", cdf5, NC_INT64, Kind::I8,
       bytes_of<std::int64_t>({L::min(), -kTwo53 - 1, kTwo53 + 1, L::max()}),
       bytes_of<std::int64_t>({L::max() - 1})},
      {"cdf5_uint64", cdf5, NC_UINT64, Kind::U8,
       bytes_of<std::uint64_t>({0, kTwo53 + 1, U::max() - 1, U::max()}),
       bytes_of<std::uint64_t>({U::max()})},
      {"classic_float", 0, NC_FLOAT, Kind::R4,
       bytes_of<float>({FLT_MAX, -FLT_TRUE_MIN, -0.0f, std::numeric_limits<float>::infinity()}),
       bytes_of<float>({-FLT_MIN})},
      {"classic_double", 0, NC_DOUBLE, Kind::R8,
       bytes_of<double>({DBL_MAX, DBL_TRUE_MIN, -0.0, -inf}), bytes_of<double>({0.1})},
      // netCDF-4: the edits are the HDF5 reader's journaled writes.
      {"nc4_byte", nc4, NC_BYTE, Kind::I1, bytes_of<std::int8_t>({-128, -1, 0, 127}),
       bytes_of<std::int8_t>({-128})},
      {"nc4_ushort", nc4, NC_USHORT, Kind::U2, bytes_of<std::uint16_t>({0, 1, 256, 65535}),
       bytes_of<std::uint16_t>({65535})},
      {"nc4_int64", nc4, NC_INT64, Kind::I8,
       bytes_of<std::int64_t>({L::min(), -1, kTwo53 + 1, L::max()}),
       bytes_of<std::int64_t>({kTwo53 + 3})},
      {"nc4_uint64", nc4, NC_UINT64, Kind::U8,
       bytes_of<std::uint64_t>({0, 1, kTwo53 + 1, U::max()}),
       bytes_of<std::uint64_t>({U::max() - 2})},
      {"nc4_uint", nc4, NC_UINT, Kind::U4, bytes_of<std::uint32_t>({0, 1, 2, UINT32_MAX}),
       bytes_of<std::uint32_t>({UINT32_MAX})},
  };
}

// Makes gtest print a failing case as its label instead of a dump of the struct's bytes.
void PrintTo(const LimitCase& c, std::ostream* out) {
  *out << c.label;
}

class NetcdfLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(NetcdfLimits, ExactValuesAndEditsInTheVariablesOwnType) {
  const LimitCase& c = GetParam();
  ScratchFolder folder;
  const std::string path = folder.file("limits.nc");
  // The values go in row-major, so index 0 is (0,0), 1 is (0,1), 2 is (1,0) and 3 is (1,1).
  write_netcdf_bytes(path, c.mode, c.type, 2, 2, c.values.data());
  const std::size_t size = engine::element_size(c.kind);
  // Catches a case whose byte vector does not match the kind's element size, which would shift
  // every memcmp offset below.
  ASSERT_EQ(c.values.size(), 4 * size);
  {
    // The scope ends this opening before the file is read afresh at the end of the test.
    const auto opened = sources::netcdf::open_variable(path, {});
    const engine::Matrix& m = opened->matrix();
    ASSERT_EQ(m.kind, c.kind);
    EXPECT_FALSE(m.read_only);
    EXPECT_EQ(m.note, "");
    auto* source = std::get<engine::BlockSource*>(m.access);
    // The block is column-major: (0,0) (1,0) (0,1) (1,1).
    std::vector<std::byte> block(4 * size);
    ASSERT_TRUE(source->read_block(0, 0, 2, 2, block.data()).ok);
    // Pairs each column-major block slot with its row-major index; for example slot 1 holds (1,0),
    // which is stored element 2.
    const std::pair<std::size_t, std::size_t> order[] = {{0, 0}, {1, 2}, {2, 1}, {3, 3}};
    for (const auto& [cell, stored] : order)
      EXPECT_EQ(0, std::memcmp(block.data() + cell * size, c.values.data() + stored * size, size))
          << "element " << stored;
    // Row 1, column 0 is row-major element 2, the one checked after the file is reopened.
    const engine::SourceResult written = source->write_cell(1, 0, c.edit.data());
    ASSERT_TRUE(written.ok) << written.message;
  }
  nc_type type = NC_NAT;
  const std::vector<std::byte> stored = read_netcdf_bytes(path, &type);
  ASSERT_EQ(stored.size(), c.values.size());
  // The variable keeps its declared type, so the edit was stored in that type rather than through
  // a conversion.
  EXPECT_EQ(type, c.type);
  EXPECT_EQ(0, std::memcmp(stored.data() + 2 * size, c.edit.data(), size));
  // The three elements the edit did not name must still match what was written.
  for (const std::size_t untouched : {0u, 1u, 3u})
    EXPECT_EQ(
        0, std::memcmp(stored.data() + untouched * size, c.values.data() + untouched * size, size))
        << "element " << untouched;
}

std::string limit_label(const ::testing::TestParamInfo<LimitCase>& param) {
  return param.param.label;
}
// Each instance is named by its case label, for example
// Types/NetcdfLimits.ExactValuesAndEditsInTheVariablesOwnType/cdf5_uint64.
INSTANTIATE_TEST_SUITE_P(Types, NetcdfLimits, ::testing::ValuesIn(limit_cases()), limit_label);

}  // namespace
}  // namespace dataset_tests
