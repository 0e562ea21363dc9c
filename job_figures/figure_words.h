// The words of a figure or report in its one language: the Chinese text or
// the English one, chosen by the figure's language.
#pragma once

#include "figure/figure.h"

namespace tmet::job_figures {

inline bool Chinese(figure::Figure_language language) { return language == figure::Figure_language::Chinese; }

inline const char* Say(figure::Figure_language language, const char* chinese, const char* english) {
  return Chinese(language) ? chinese : english;
}

}  // namespace tmet::job_figures
