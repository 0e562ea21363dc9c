// libFuzzer entry: the workstation's stored tests.
#include "fuzz/stored_tests/stored_tests_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz_stored_tests(data, size);
  return 0;
}
