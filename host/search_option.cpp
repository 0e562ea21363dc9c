#include "host/search_option.h"

bool Parse_search_choice(std::string_view text, Search_choice& choice) {
  if (text == "fast") choice = Search_choice::Fast;
  else if (text == "reference") choice = Search_choice::Reference;
  else return false;
  return true;
}

// The component has a single implementation of its searches so far, so both
// choices run the same code.
void Use_search_choice(Search_choice) {}
