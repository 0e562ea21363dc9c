// Statistics of a test series: per result name, over the tests of the
// series that were evaluated without failure, the count, mean, sample
// standard deviation and coefficient of variation.
#pragma once

#include <string>
#include <vector>

#include "studio/model/studio_test.h"

namespace tmet::studio {

struct Result_statistics {
  std::string name;  // "Fb(kN)"
  size_t count = 0;
  double mean = 0;
  double sd = 0;     // sample standard deviation (n - 1); 0 for one value
  double cv = 0;     // sd / |mean| in percent; 0 when the mean is 0
};

// In the order the names first appear in the series.
std::vector<Result_statistics> Series_statistics(const std::vector<Studio_test>& series);

}  // namespace tmet::studio

