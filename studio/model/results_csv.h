// The results of a test or of a series as CSV: one line per test (name,
// method, status, area, then one column per result name of the series), and
// for a series the mean, sd and CV lines below (sd and CV empty for a
// result calculated once). UTF-8 with a byte order mark, for Excel.
#pragma once

#include <string>
#include <vector>

#include "studio/model/studio_test.h"

namespace tmet::studio {

std::string Results_csv(const std::vector<Studio_test>& tests, bool with_statistics);

}  // namespace tmet::studio

