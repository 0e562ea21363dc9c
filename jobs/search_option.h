// The --search option: which implementation of the curve searches the
// component uses on the calling thread. "fast" is the default; "reference"
// selects the plain searches kept to verify the fast ones (results are the
// same either way).
#pragma once

#include <string_view>

namespace tmet::jobs {

enum class Search_choice { Fast, Reference };

// Reads "fast" or "reference"; false for anything else.
bool Parse_search_choice(std::string_view text, Search_choice& choice);

// Makes the component use the chosen searches on the calling thread.
void Use_search_choice(Search_choice choice);

}  // namespace tmet::jobs

