// Every integer and float width, either byte order, and complex pairs: the values at the
// limits of each type come through the block source bit for bit, and an edit lands in the
// file in the file's own type and byte order, as the library reads it back.
#include <gtest/gtest.h>

#include <cfloat>
#include <complex>
#include <cstring>
#include <limits>

#include "dataset_support.hpp"
#include "hdf5_file.hpp"
#include "hdf5_files.hpp"

namespace dataset_tests {
namespace {

using engine::Kind;

struct LimitCase {
  const char* label;
  hid_t (*file_type)();    // a new type, closed by the test
  hid_t (*memory_type)();  // the values' native type, likewise
  Kind kind;
  std::vector<std::byte> values;  // a 2 x 2 dataset, row-major
  std::vector<std::byte> edit;    // stored at row 1, column 0
};

const double kInf = std::numeric_limits<double>::infinity();
const float kInfF = std::numeric_limits<float>::infinity();
constexpr std::int64_t kTwo53 = std::int64_t{1} << 53;

std::vector<LimitCase> limit_cases() {
  using L = std::numeric_limits<std::int64_t>;
  using U = std::numeric_limits<std::uint64_t>;
  return {
      {"i1", [] { return H5Tcopy(H5T_STD_I8LE); }, [] { return H5Tcopy(H5T_NATIVE_INT8); },
       Kind::I1, bytes_of<std::int8_t>({-128, -1, 0, 127}), bytes_of<std::int8_t>({-127})},
      {"u1", [] { return H5Tcopy(H5T_STD_U8BE); }, [] { return H5Tcopy(H5T_NATIVE_UINT8); },
       Kind::U1, bytes_of<std::uint8_t>({0, 1, 200, 255}), bytes_of<std::uint8_t>({254})},
      {"i2_big_endian", [] { return H5Tcopy(H5T_STD_I16BE); },
       [] { return H5Tcopy(H5T_NATIVE_INT16); }, Kind::I2,
       bytes_of<std::int16_t>({-32768, -1, 256, 32767}), bytes_of<std::int16_t>({-32767})},
      {"u2_big_endian", [] { return H5Tcopy(H5T_STD_U16BE); },
       [] { return H5Tcopy(H5T_NATIVE_UINT16); }, Kind::U2,
       bytes_of<std::uint16_t>({0, 1, 256, 65535}), bytes_of<std::uint16_t>({65534})},
      {"u4", [] { return H5Tcopy(H5T_STD_U32LE); }, [] { return H5Tcopy(H5T_NATIVE_UINT32); },
       Kind::U4, bytes_of<std::uint32_t>({0, 1u << 31, 16777217, 4294967295u}),
       bytes_of<std::uint32_t>({4294967294u})},
      {"i8_big_endian", [] { return H5Tcopy(H5T_STD_I64BE); },
       [] { return H5Tcopy(H5T_NATIVE_INT64); }, Kind::I8,
       bytes_of<std::int64_t>({L::min(), -kTwo53 - 1, kTwo53 + 1, L::max()}),
       bytes_of<std::int64_t>({L::max() - 1})},
      {"i8", [] { return H5Tcopy(H5T_STD_I64LE); }, [] { return H5Tcopy(H5T_NATIVE_INT64); },
       Kind::I8, bytes_of<std::int64_t>({L::min(), -1, kTwo53 + 1, L::max()}),
       bytes_of<std::int64_t>({kTwo53 + 3})},
      {"u8_big_endian", [] { return H5Tcopy(H5T_STD_U64BE); },
       [] { return H5Tcopy(H5T_NATIVE_UINT64); }, Kind::U8,
       bytes_of<std::uint64_t>({0, kTwo53 + 1, U::max() - 1, U::max()}),
       bytes_of<std::uint64_t>({U::max()})},
      {"u8", [] { return H5Tcopy(H5T_STD_U64LE); }, [] { return H5Tcopy(H5T_NATIVE_UINT64); },
       Kind::U8, bytes_of<std::uint64_t>({0, 1, kTwo53 + 1, U::max()}),
       bytes_of<std::uint64_t>({U::max() - 2})},
      {"f4_big_endian", [] { return H5Tcopy(H5T_IEEE_F32BE); },
       [] { return H5Tcopy(H5T_NATIVE_FLOAT); }, Kind::R4,
       bytes_of<float>({FLT_MAX, -FLT_TRUE_MIN, -0.0f, kInfF}), bytes_of<float>({-FLT_MIN})},
      {"f8_big_endian", [] { return H5Tcopy(H5T_IEEE_F64BE); },
       [] { return H5Tcopy(H5T_NATIVE_DOUBLE); }, Kind::R8,
       bytes_of<double>({DBL_MAX, DBL_TRUE_MIN, -0.0, -kInf}), bytes_of<double>({0.1})},
      // Half floats: the largest, the smallest subnormal, negative zero, infinity.
      {"f2", half_float_type, half_float_type, Kind::F2,
       bytes_of<std::uint16_t>({0x7bff, 0x0001, 0x8000, 0x7c00}),
       bytes_of<std::uint16_t>({0xc500})},
      {"f2_big_endian",
       [] {
         const hid_t type = half_float_type();
         H5Tset_order(type, H5T_ORDER_BE);
         return type;
       },
       half_float_type, Kind::F2, bytes_of<std::uint16_t>({0xfbff, 0x03ff, 0x3c00, 0xfc00}),
       bytes_of<std::uint16_t>({0x3555})},
      {"c8", [] { return complex_pair_type(H5T_IEEE_F32LE); },
       [] { return complex_pair_type(H5T_NATIVE_FLOAT); }, Kind::C8,
       bytes_of<std::complex<float>>({{3, -4}, {FLT_MAX, -0.0f}, {-kInfF, FLT_TRUE_MIN}, {0, 1}}),
       bytes_of<std::complex<float>>({{-1.5f, 2.25f}})},
      {"c16_big_endian", [] { return complex_pair_type(H5T_IEEE_F64BE); },
       [] { return complex_pair_type(H5T_NATIVE_DOUBLE); }, Kind::C16,
       bytes_of<std::complex<double>>({{3, -4}, {DBL_MAX, -0.0}, {kInf, DBL_TRUE_MIN}, {0, 1}}),
       bytes_of<std::complex<double>>({{0.1, -1e300}})},
  };
}

void PrintTo(const LimitCase& c, std::ostream* out) {
  *out << c.label;
}

class Hdf5Limits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(Hdf5Limits, ExactValuesAndEditsInTheFilesOwnType) {
  const LimitCase& c = GetParam();
  ScratchFolder folder;
  const std::string path = folder.file("limits.h5");
  const hid_t file_type = c.file_type();
  const hid_t memory_type = c.memory_type();
  write_hdf5_bytes(path, "/v", file_type, memory_type, {2, 2}, c.values.data());
  const std::size_t size = engine::element_size(c.kind);
  ASSERT_EQ(c.values.size(), 4 * size);
  {
    const auto opened = sources::hdf5::open_dataset(path, {});
    const engine::Matrix& m = opened->matrix();
    ASSERT_EQ(m.kind, c.kind);
    EXPECT_FALSE(m.read_only);
    EXPECT_EQ(m.note, "");
    auto* source = std::get<engine::BlockSource*>(m.access);
    // The block is column-major: (0,0) (1,0) (0,1) (1,1).
    std::vector<std::byte> block(4 * size);
    ASSERT_TRUE(source->read_block(0, 0, 2, 2, block.data()).ok);
    const std::pair<std::size_t, std::size_t> order[] = {{0, 0}, {1, 2}, {2, 1}, {3, 3}};
    for (const auto& [cell, stored] : order)
      EXPECT_EQ(0, std::memcmp(block.data() + cell * size, c.values.data() + stored * size, size))
          << "element " << stored;
    const engine::SourceResult written = source->write_cell(1, 0, c.edit.data());
    ASSERT_TRUE(written.ok) << written.message;
  }
  bool same_type = false;
  const std::vector<std::byte> stored =
      read_hdf5_bytes(path, "/v", memory_type, file_type, &same_type);
  ASSERT_EQ(stored.size(), c.values.size());
  EXPECT_TRUE(same_type);
  EXPECT_EQ(0, std::memcmp(stored.data() + 2 * size, c.edit.data(), size));
  for (const std::size_t untouched : {0u, 1u, 3u})
    EXPECT_EQ(
        0, std::memcmp(stored.data() + untouched * size, c.values.data() + untouched * size, size))
        << "element " << untouched;
  H5Tclose(file_type);
  H5Tclose(memory_type);
}

std::string limit_label(const ::testing::TestParamInfo<LimitCase>& param) {
  return param.param.label;
}
INSTANTIATE_TEST_SUITE_P(Types, Hdf5Limits, ::testing::ValuesIn(limit_cases()), limit_label);

// A compound that is not exactly {r, i} of one float type stays refused as compound values.
TEST(Hdf5Complex, OnlyTheRIPairIsComplex) {
  ScratchFolder folder;
  const std::string path = folder.file("pairs.h5");
  const hid_t named = H5Tcreate(H5T_COMPOUND, 16);
  H5Tinsert(named, "real", 0, H5T_IEEE_F64LE);
  H5Tinsert(named, "imag", 8, H5T_IEEE_F64LE);
  const hid_t mixed = H5Tcreate(H5T_COMPOUND, 12);
  H5Tinsert(mixed, "r", 0, H5T_IEEE_F64LE);
  H5Tinsert(mixed, "i", 8, H5T_IEEE_F32LE);
  const hid_t pair = complex_pair_type(H5T_IEEE_F32BE);
  write_hdf5(path, {{"/named", named, {2}, {}, {}},
                    {"/mixed", mixed, {2}, {}, {}},
                    {"/z", pair, {3, 2}, {}, {}}});
  H5Tclose(named);
  H5Tclose(mixed);
  H5Tclose(pair);
  const std::vector<sources::ArrayEntry> entries = sources::hdf5::list_datasets(path);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "/z");
  EXPECT_EQ(entries[0].type, "c8");
  for (const char* name : {"/named", "/mixed"}) {
    sources::FileOptions options;
    options.dataset = name;
    EXPECT_THROW(sources::hdf5::open_dataset(path, options), sources::FileError) << name;
  }
}

}  // namespace
}  // namespace dataset_tests
