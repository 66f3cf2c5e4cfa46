// C++'s bool and std::complex, in arrays and vectors, at a breakpoint in stop_here.
#include <complex>
#include <cstdio>
#include <vector>

bool flags[2][2] = {{true, false}, {false, true}};
std::complex<double> z[2] = {{3.0, -4.0}, {0.1, 1e300}};

__attribute__((noinline)) void stop_here() {
  asm volatile("" ::: "memory");
}

int main() {
  std::vector<std::complex<float>> zf = {{1.5f, -2.5f}, {0.0f, 1.0f}};
  std::vector<bool> bits = {true, false, true};
  stop_here();
  std::printf("after %d %.17g%+.17gi %g%+gi\n", static_cast<int>(flags[0][1]), z[1].real(),
              z[1].imag(), static_cast<double>(zf[0].real()), static_cast<double>(zf[0].imag()));
  return bits.size() == 3 ? 0 : 1;
}
