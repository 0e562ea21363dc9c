// Which implementation the curve searches of the calling thread use: the
// fast one (default) or the plain reference, which is the definition of the
// results. Both give identical rows, slopes, intercepts and errors. And the
// threads a fast search may use.
#pragma once

#include <tmet/export.h>

namespace tmet {

enum class Search_kind { Fast, Reference };

TMET_API void Set_search_kind(Search_kind kind);
TMET_API Search_kind Current_search_kind();

// How many threads (the calling one included) a fast elastic search on a
// long curve may share its row loops with, for every thread of the process:
// 0 (the default) for the processors the process may run on, 1 for none
// started. Short curves never start one. The results are the same whatever
// the count.
TMET_API void Set_search_threads(unsigned count);
TMET_API unsigned Search_threads();

}  // namespace tmet
