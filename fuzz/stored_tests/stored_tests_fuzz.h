// The fuzz target over the workstation's stored tests: a series file holding
// one test is changed by arbitrary bytes past the database layer (a column
// of the test given other text, bytes or numbers, or bytes of the file
// overwritten), then opened and read. Each read answers the test, names it
// as damaged, or refuses the file with a Host_error naming it; never a
// crash. libFuzzer calls it through stored_tests_main.cpp; the tests replay
// the stored inputs through it.
#pragma once

#include <cstddef>
#include <cstdint>

void Fuzz_stored_tests(const uint8_t* data, size_t size);
