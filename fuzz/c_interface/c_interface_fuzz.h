// The fuzz target over the C interface <tmet/tmet.h>: arbitrary bytes make a
// method name, a settings block, a standard block, specimen values (of any
// kind, also kinds the header does not define), marks and a curve, handed
// to the calls a C host makes. Every call answers one of the header's codes
// with a reason for a failure, never a crash, and the next component
// created on the thread works as usual. libFuzzer calls it through
// c_interface_main.cpp; the tests replay the stored inputs through it.
#pragma once

#include <cstddef>
#include <cstdint>

void Fuzz_c_interface(const uint8_t* data, size_t size);
