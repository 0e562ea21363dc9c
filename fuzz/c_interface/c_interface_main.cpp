// libFuzzer entry: the C interface.
#include "fuzz/c_interface/c_interface_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz_c_interface(data, size);
  return 0;
}
