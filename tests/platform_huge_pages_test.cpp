// The malloc tunables the user set, read from the text of GLIBC_TUNABLES as
// glibc reads it ("name=value" items separated by colons): tmet leaves
// those settings to him.
#include <gtest/gtest.h>

#include "platform/huge_pages.h"

using namespace tmet;

namespace {

struct Tunable_case {
  const char* tunables;
  const char* name;
  bool set;
};

TEST(Huge_pages_test, TunablesTheUserSetAreFoundByTheirWholeName) {
  const Tunable_case cases[] = {
      {nullptr, "glibc.malloc.hugetlb", false},
      {"", "glibc.malloc.hugetlb", false},
      {"glibc.malloc.hugetlb=1", "glibc.malloc.hugetlb", true},
      {"glibc.malloc.hugetlb=0", "glibc.malloc.hugetlb", true},
      {"glibc.malloc.arena_max=2:glibc.malloc.top_pad=0", "glibc.malloc.top_pad", true},
      {"glibc.malloc.arena_max=2:glibc.malloc.top_pad=0", "glibc.malloc.arena_max", true},
      {"glibc.malloc.arena_max=2:glibc.malloc.top_pad=0", "glibc.malloc.mmap_threshold", false},
      // A longer name that begins with the one asked for, and a name without a value.
      {"glibc.malloc.hugetlbx=1", "glibc.malloc.hugetlb", false},
      {"glibc.malloc.hugetlb", "glibc.malloc.hugetlb", false},
      {"x.glibc.malloc.hugetlb=1", "glibc.malloc.hugetlb", false},
  };
  for (const Tunable_case& c : cases)
    EXPECT_EQ(Malloc_tunable_set(c.tunables, c.name), c.set)
        << (c.tunables ? c.tunables : "(not set)") << " asked for " << c.name;
}

}  // namespace
