// Number texts against the C and C++ libraries: real fields written with Nwrite (1PE15.6,
// 1PD15.6) and snprintf("%15.6E"), and the same field texts read with Nread, strtod and
// std::from_chars. Every benchmark goes through the same values or texts.
#include <benchmark/benchmark.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "numtext.hpp"

namespace {

// 2^16 = 65536, a power of two; each loop indexes with i % kCount, so after 65536 iterations a
// benchmark goes through the same values again.
constexpr std::size_t kCount = 1 << 16;
// The width of each written field, the same 15 as in the snprintf format.
constexpr std::int16_t kValueWidth = 15;
// The width of each read record; the longest text "%.6E" gives for a finite double is 14
// characters, as in -1.234567E+308, which leaves 11 blanks.
constexpr std::int16_t kFieldWidth = 25;

// Finite values spread over each width's whole exponent range, both signs.
struct ValueSet {
  std::vector<float> floats;
  std::vector<double> doubles;

  ValueSet() {
    std::mt19937_64 random(12345);
    while (floats.size() < kCount) {
      // Random bit patterns rather than random magnitudes: the exponent bits come out uniform, so
      // every binade is about equally likely. Patterns with all exponent bits set (infinities and
      // NaNs) are dropped and drawn again.
      float f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
      if (std::isfinite(f)) floats.push_back(f);
    }
    while (doubles.size() < kCount) {
      double d = std::bit_cast<double>(random());
      if (std::isfinite(d)) doubles.push_back(d);
    }
  }
};

// Built once, on the first call; each benchmark calls it before its timing loop, so making the
// values is never timed.
const ValueSet& values() {
  static const ValueSet set;
  return set;
}

// The texts the values show, as typed into a G25.0 field: text, then blanks.
struct TextSet {
  std::vector<std::string> records;  // 25 characters each, blank-filled (and a NUL)
  std::vector<std::string> texts;    // the bare text

  TextSet() {
    auto add = [this](double value) {
      char text[32];
      // Six decimals, as the writers use. A float is widened to double first, so its exponent has
      // two digits.
      int n = std::snprintf(text, sizeof text, "%.6E", value);
      texts.emplace_back(text, static_cast<std::size_t>(n));
      // Pads to kFieldWidth; n is at most 14, so at least 11 blanks follow. For example,
      // 1.000000E+00 is 12 characters and gets 13 blanks.
      records.push_back(texts.back() + std::string(kFieldWidth - n, ' '));
    };
    // Half of the texts come from floats and half from doubles, kCount in all, so r[i % kCount]
    // stays in range.
    for (std::size_t i = 0; i < kCount / 2; ++i) add(values().floats[i]);
    for (std::size_t i = 0; i < kCount / 2; ++i) add(values().doubles[i]);
  }
};

const TextSet& texts() {
  static const TextSet set;
  return set;
}

void BM_Nwrite_1PE15_6(benchmark::State& state) {
  const auto& v = values().floats;
  const numtext::Format format = VALFMT(std::int16_t{1});
  char record[kValueWidth];
  std::size_t i = 0;
  for (auto _ : state) {
    Nwrite(record, kValueWidth, format, {v[i++ % kCount]});
    // Keeps the written record from being optimized away as never read.
    benchmark::DoNotOptimize(record);
  }
  // Reports a rate of values per second, one value per iteration.
  state.SetItemsProcessed(state.iterations());
}

void BM_Snprintf_R4(benchmark::State& state) {
  const auto& v = values().floats;
  // Fifteen characters plus the NUL snprintf always writes; a widened float's exponent has two
  // digits, so its text never exceeds 15.
  char record[kValueWidth + 1];
  std::size_t i = 0;
  for (auto _ : state) {
    std::snprintf(record, sizeof record, "%15.6E", static_cast<double>(v[i++ % kCount]));
    benchmark::DoNotOptimize(record);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Nwrite_1PD15_6(benchmark::State& state) {
  const auto& v = values().doubles;
  const numtext::Format format = VALFMT(std::int16_t{2});
  char record[kValueWidth];
  std::size_t i = 0;
  for (auto _ : state) {
    Nwrite(record, kValueWidth, format, {v[i++ % kCount]});
    benchmark::DoNotOptimize(record);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Snprintf_R8(benchmark::State& state) {
  const auto& v = values().doubles;
  char record[kValueWidth + 2];  // "%15.6E" needs 16 characters for 3-digit exponents
  std::size_t i = 0;
  for (auto _ : state) {
    std::snprintf(record, sizeof record, "%15.6E", v[i++ % kCount]);
    benchmark::DoNotOptimize(record);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Nread_R8(benchmark::State& state) {
  const auto& r = texts().records;
  double value = 0;
  std::size_t i = 0;
  for (auto _ : state) {
    // Nread gets the whole 25-character record, blanks included; both its result and the value it
    // read are kept live.
    benchmark::DoNotOptimize(Nread(r[i++ % kCount].data(), kFieldWidth, value));
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Nread_R4(benchmark::State& state) {
  const auto& r = texts().records;
  float value = 0;
  std::size_t i = 0;
  for (auto _ : state) {
    // The same texts as the R8 read, half of them written from doubles, read here into a float.
    benchmark::DoNotOptimize(Nread(r[i++ % kCount].data(), kFieldWidth, value));
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Strtod(benchmark::State& state) {
  const auto& r = texts().records;
  std::size_t i = 0;
  for (auto _ : state) {
    // c_str supplies the NUL after the blanks; strtod stops at the first blank after the number.
    benchmark::DoNotOptimize(std::strtod(r[i++ % kCount].c_str(), nullptr));
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_FromChars(benchmark::State& state) {
  const auto& t = texts().texts;
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string& text = t[i++ % kCount];
    double value = 0;
    // from_chars takes a range, so it gets the bare text with its exact end and scans no padding.
    std::from_chars(text.data(), text.data() + text.size(), value);
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

// The benchmarks run in this order of registration: each writer next to its snprintf counterpart,
// then the readers.
BENCHMARK(BM_Nwrite_1PE15_6);
BENCHMARK(BM_Snprintf_R4);
BENCHMARK(BM_Nwrite_1PD15_6);
BENCHMARK(BM_Snprintf_R8);
BENCHMARK(BM_Nread_R8);
BENCHMARK(BM_Nread_R4);
BENCHMARK(BM_Strtod);
BENCHMARK(BM_FromChars);
