#include <tmet/search_kind.h>

namespace tmet {

namespace {
[[gnu::tls_model("initial-exec")]] thread_local Search_kind selected_kind = Search_kind::Fast;
}

void Set_search_kind(Search_kind kind) { selected_kind = kind; }
Search_kind Current_search_kind() { return selected_kind; }

}  // namespace tmet
