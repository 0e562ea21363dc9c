// Checks of the recorded channels before anything is read off the curve:
// single-row outliers of the force or the extension, judged against the
// curve's own scatter from row to row, and the faults of the extension
// channel (an extensometer frozen, slipping back, taken off or jumping).
//
// Conventions: the channels are magnitudes in N and mm, rows count from 0;
// nothing here knows the modulus fit, only a rough elastic slope taken from
// the curve's rise.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <tmet/standard_evaluation.h>

namespace tmet::standard {

// The scatter of values from row to row over first..last, from the median
// second difference (which a straight or gently curved line does not
// change); on long curves from evenly spread rows.
double Row_scatter(std::span<const double> values, int32_t first, int32_t last);

// The highest of values over first..last (first <= last).
double Highest_of(std::span<const double> values, int32_t first, int32_t last);

// The smallest step of values from one row to the next over rows 0..last
// (0 when they never change): the channel's resolution.
double Smallest_step(std::span<const double> values, int32_t last);

// The row-to-row scatter (Row_scatter) of the force and of the extension
// over all their rows, as the outlier search finds it: a later check over
// all the rows of a channel that had no outlier takes it from here.
struct Channel_scatter {
  double F = 0, x = 0;
};

// The rows of force or extension that stand out from both neighbours, which
// agree with each other, by more than eight times the row-to-row scatter and
// 5 % of their level. When there are some, store_F and store_x receive
// copies with each read as the mean of its neighbours, and F and x are
// pointed at them. scatter receives the channels' scatters.
std::vector<Outlier_row> Replace_outliers(std::span<const double>& F, std::span<const double>& x,
                                          std::vector<double>& store_F, std::vector<double>& store_x,
                                          double gauge_mm, Channel_scatter& scatter);

// The sentence of the warning about the outlier rows.
std::string Outlier_warning(const std::vector<Outlier_row>& outliers);

// The elastic slope (N/mm) of the first rise of the curve from 10 % to 40 %
// of Fm, or 0 when the extension does not rise there.
double Rough_elastic_slope(std::span<const double> F, std::span<const double> x, double Fm);

// The first fault of the extension channel at or before row last: where it
// stands still over three rows or more while the force rises by more than
// 2 % of Fm and 1.5 times the elastic rise over one step of its resolution
// (past 10 % of Fm, so that a preload counts not), or falls by more
// than drop · Fm and it never moves again before row last; where it runs
// back, past 10 % of Fm, by more than 0.5 % of the extension reached, eight
// times its scatter from row to row, and what an unloading of the force at
// the elastic slope explains (taken off when it falls below a tenth of it);
// where it jumps forward in one row by more than fifty times
// its usual step and 0.5 % of the gauge length. Kind None when it holds.
// x_scatter: Row_scatter(x, 0, last) when the caller knows it.
Extension_fault Find_extension_fault(std::span<const double> F, std::span<const double> x, double Fm, int32_t last,
                                     double drop, double gauge_mm, std::optional<double> x_scatter = std::nullopt);

// The extension as the fracture search measures it: the recorded extension
// up to row trusted, past it the usual step per row carried on (the
// extension the test would have reached), so that a fall of the force past
// a failed extensometer is judged by its length in rows at the test's pace.
std::vector<double> Extension_carried_on(std::span<const double> x, int32_t trusted);

// The extension continued from the crosshead past row k: x up to k, then
// x[k] plus the crosshead's travel since row k.
std::vector<double> Continued_from_crosshead(std::span<const double> x, std::span<const double> crosshead, int32_t k);

}  // namespace tmet::standard
