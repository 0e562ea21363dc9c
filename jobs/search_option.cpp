/*
 * Turns the option's text into a Search_choice, leaving choice untouched for an unknown word, and
 * sets the matching Search_kind for the component.
 */
#include "jobs/search_option.h"

#include <tmet/search_kind.h>

namespace tmet::jobs {

bool Parse_search_choice(std::string_view text, Search_choice& choice) {
  if (text == "fast") choice = Search_choice::Fast;
  else if (text == "reference") choice = Search_choice::Reference;
  else return false;
  return true;
}

void Use_search_choice(Search_choice choice) {
  Set_search_kind(choice == Search_choice::Reference ? Search_kind::Reference : Search_kind::Fast);
}

}  // namespace tmet::jobs

