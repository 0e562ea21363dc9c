// Large buffers on transparent huge pages. The first write to a fresh 4 KiB
// page costs a page fault (about 2.5 µs on the virtual machines we measure
// on), so a curve of a million rows pays thousands of them for its copies.
// A buffer of Huge_page_threshold bytes or more is advised to the kernel
// (madvise MADV_HUGEPAGE) before it is first written, so that its whole
// 2 MiB pages come a fault each. Smaller buffers, and so the heaps of a
// batch of short curves, are left alone. Where the user chose how malloc
// uses huge pages (glibc.malloc.hugetlb in GLIBC_TUNABLES), nothing is
// advised: his choice stands. Header only, for every layer; it also reads
// the user's malloc tunables for the job layer's own malloc settings.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace tmet {

constexpr size_t Huge_page_threshold = size_t{2} << 20;
constexpr size_t Huge_page_size = size_t{2} << 20;

// True when tunables (the text of GLIBC_TUNABLES, "name=value:name=value",
// or null) sets the tunable name, such as "glibc.malloc.hugetlb".
inline bool Malloc_tunable_set(const char* tunables, std::string_view name) {
  if (tunables == nullptr) return false;
  std::string_view rest = tunables;
  while (!rest.empty()) {
    size_t end = rest.find(':');
    std::string_view item = rest.substr(0, end);
    size_t equals = item.find('=');
    if (equals != std::string_view::npos && item.substr(0, equals) == name) return true;
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return false;
}

// True unless GLIBC_TUNABLES sets glibc.malloc.hugetlb.
inline bool Huge_pages_left_to_us() {
  static const bool ours = !Malloc_tunable_set(std::getenv("GLIBC_TUNABLES"), "glibc.malloc.hugetlb");
  return ours;
}

// Advises the whole 2 MiB pages within data..data + bytes when bytes reach
// the threshold; a kernel that refuses (no transparent huge pages) changes
// nothing.
inline void Advise_huge_pages(void* data, size_t bytes) {
  if (bytes < Huge_page_threshold || !Huge_pages_left_to_us()) return;
  uintptr_t first = (reinterpret_cast<uintptr_t>(data) + Huge_page_size - 1) & ~(Huge_page_size - 1);
  uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(Huge_page_size - 1);
  if (end > first) (void)::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

// Storage for count values in a vector about to be overwritten whole: a
// vector too small for them gives up its values and gets new storage,
// advised as above before anything is written to it.
template <typename T>
void Reserve_on_huge_pages(std::vector<T>& values, size_t count) {
  if (values.capacity() >= count) return;
  std::vector<T>().swap(values);
  values.reserve(count);
  Advise_huge_pages(values.data(), count * sizeof(T));
}

}  // namespace tmet
