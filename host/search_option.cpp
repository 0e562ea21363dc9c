#include "host/search_option.h"

bool Parse_search_choice(std::string_view text, Search_choice& choice) {
  if (text == "fast") choice = Search_choice::Fast;
  else if (text == "reference") choice = Search_choice::Reference;
  else return false;
  return true;
}

// The component's switch of its searches (Set_search_kind in
// curve/search_kind.h) is not among the calls its shared library exports, so
// both choices run the component's default (fast) searches, whose results
// are the same as the reference ones.
void Use_search_choice(Search_choice) {}
