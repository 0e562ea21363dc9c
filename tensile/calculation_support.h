// Helpers shared by the tensile and the compression calculation: the curve
// seen through the selected channel pair, the result-name lookups, the
// elastic-segment fits of the marked and the percentage modes, and the
// elastic line handed to the host.
//
// Conventions: rows are 0-based rows of Data and every read goes through the
// bounds-checked Data(channel, row), so a row taken from an operator's mark
// that lies outside the matrix is a subscript-out-of-range error. Loads are
// in newtons, deformations in the unit of Gauge_len. Values that take part in
// a comparison are narrowed to float32 before it; quotients go through
// Checked_div.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "platform/text.h"

// The residual a marked or percentage segment may reach and still count as
// straight (mean squared load residual, N²; equal passes).
constexpr float Linearity_limit = 0.3f;

// Channels of the curve: Xy_ch(0,0) deformation (X), Xy_ch(0,1) load (Y).
uint8_t Deformation_channel();
uint8_t Load_channel();
// X(i) and F(i) (the compression calculation calls the load Y(i)).
float Deformation(int32_t row);
float Load(int32_t row);

// The load and the deformation channel's rows for a scan over rows
// first..last, checked once (subscript-out-of-range as reading them would
// be); null for an empty range.
const float* Load_rows(int32_t first, int32_t last);
const float* Deformation_rows(int32_t first, int32_t last);

// True when one of the keys finds a result slot.
bool Any_key_found(std::initializer_list<const char16_t*> keys);
bool Key_found(const Text& key);

// Jg(0) to Jg(19) back to 0; Jg(20) is never touched.
void Clear_results();

// A specified value text read as its leading number, as a float32.
float Specified_number(const Text& value_text);
// The deformation that a specified percentage of the gauge length stands
// for: number × Gauge_len / 100, as a float32.
float Specified_deformation(float number);

// Fits the elastic line over rows first..last. False when the fit is
// degenerate, when the range is a single row (one point defines no line,
// although rounding can make the fit look defined) or when the residual
// exceeds Linearity_limit.
bool Fit_elastic_segment(int32_t first, int32_t last, float& slope, float& intercept, float& residual);

// The percentage range: the rows just before the load magnitude rises
// through peak × Elastic_pct(0) / 100 and peak × Elastic_pct(1) / 100
// (both strict), the latest such rows until both are past row 0.
void Percentage_range(float peak, int32_t& first, int32_t& last);

// True when the operator marks the elastic segment (Main_menu_en(3)).
bool Elastic_segment_marked();
// True when both percentages of automatic mode 1 are set.
bool Percentage_mode();

// The elastic line in the configured mode, into the work record's El_slope,
// El_intercept, El_residual, El_start and El_end: the segment marked by the
// operator (codes 13, 4), the range between two percentages of peak (5), or
// the straight window below the yield point or the first slope turn (6).
// peak is the base of the percentages and, when no turn is found, the
// reference force of the slope mode (tensile: the largest load magnitude;
// compression: the peak load with its sign). The slope mode searches the
// first slope turn into Yield_row when it is 0. Answers 0 when the line is
// found. Defined for Tensile_work and Compression_work.
template <typename Work>
int16_t Find_elastic_line(Work& w, float peak);

// Writes the elastic line for the host: from the first to the last recorded
// row's deformation, on the deformation and load channels.
void Hand_line_to_host(float slope, float intercept);

// The middle row of a segment, halves to the even row (10 and 31 give 20).
int32_t Middle_row(int32_t first, int32_t last);
