// std::vector of each element kind, at a breakpoint in stop_here.
#include <cstdint>
#include <cstdio>
#include <vector>

__attribute__((noinline)) void stop_here() {
  __asm__ volatile("" ::: "memory");
}

int main() {
  std::vector<double> d{1.5, 2.5, 3.5};
  std::vector<float> f{0.25f, 0.5f};
  std::vector<int16_t> s{-1, -2, -3, -4};
  std::vector<int32_t> i{7, 8};
  std::vector<double> empty;
  std::vector<char> c{'a'};
  // A const reference to d, so ref[1] prints as 2.50.
  const std::vector<double>& ref = d;
  stop_here();
  std::printf("after %.2f %d\n", ref[1], i[0]);
  // empty adds 0 and c adds 1, so the status is 0.
  return static_cast<int>(empty.size() + c.size()) - 1;
}
