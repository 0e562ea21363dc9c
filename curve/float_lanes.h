// Four doubles side by side (eight with AVX-512): the vector lanes of the
// curve searches' kernels, and the rounding of every lane to float32 and back
// that their running sums take after each row.
#pragma once

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace tmet {

using V4 = double __attribute__((vector_size(32)));
using V8 = double __attribute__((vector_size(64)));

#if defined(__x86_64__)
// Every lane rounded to float32 and back, as static_cast<float> does, in one
// instruction each way: a chain of such sums from row to row is as long as
// its conversions, and GCC converts the generic form back in two halves
// through memory. For AVX2 code only.
__attribute__((target("avx2"), always_inline)) inline V4 To_float_avx2(V4 v) {
  return reinterpret_cast<V4>(_mm256_cvtps_pd(_mm256_cvtpd_ps(reinterpret_cast<__m256d>(v))));
}

// The same for eight lanes, for AVX-512 code only (every lane selected: the
// zero lanes of the masked forms are never taken, and their unmasked forms
// leave GCC 12 warning of an undefined source).
__attribute__((target("avx512f"), always_inline)) inline V8 To_float_avx512(V8 v) {
  const __mmask8 every_lane = 0xff;
  return reinterpret_cast<V8>(
      _mm512_maskz_cvtps_pd(every_lane, _mm512_maskz_cvtpd_ps(every_lane, reinterpret_cast<__m512d>(v))));
}
#endif

}  // namespace tmet

#pragma GCC diagnostic pop
