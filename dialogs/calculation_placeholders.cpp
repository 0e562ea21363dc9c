// TEMPORARY: weak stand-ins for functions that other units of the component
// define, so that the library and its tests link before those units land.
// The real (strong) definitions override these. DELETE THIS FILE once
// tensile/, compression/ and curve/ define Tensile_calculation,
// Compression_calculation and Find_result_slot: in the static library a weak
// stand-in could otherwise keep the real object from being pulled in.
#include "compression/compression_calculation.h"
#include "component/state.h"
#include "curve/searches.h"
#include "tensile/tensile_calculation.h"

__attribute__((weak)) int16_t Tensile_calculation(const std::array<Text, 6>&) { return 0; }

__attribute__((weak)) int16_t Compression_calculation(const std::array<Text, 6>&) { return 0; }

__attribute__((weak)) bool Find_result_slot(const Text& key, int16_t& slot) {
  const std::array<Text, 21>& names = State().Jg_name;
  for (int16_t i = 0; i <= 19; ++i) {
    if (names[i].empty()) return false;
    if (Contains_chars(names[i], key)) {
      slot = i;
      return true;
    }
  }
  return false;
}
