// Four doubles side by side: the vector lanes of the curve searches' AVX2
// kernels, and the rounding of every lane to float32 and back that their
// running sums take after each row.
#pragma once

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace tmet {

using V4 = double __attribute__((vector_size(32)));

#if defined(__x86_64__)
// Every lane rounded to float32 and back, as static_cast<float> does, in one
// instruction each way: a chain of such sums from row to row is as long as
// its conversions, and GCC converts the generic form back in two halves
// through memory. For AVX2 code only.
__attribute__((target("avx2"), always_inline)) inline V4 To_float_avx2(V4 v) {
  return reinterpret_cast<V4>(_mm256_cvtps_pd(_mm256_cvtpd_ps(reinterpret_cast<__m256d>(v))));
}
#endif

}  // namespace tmet

#pragma GCC diagnostic pop
