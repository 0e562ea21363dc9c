// Two small curves with simple numbers whose results are worked out by hand
// in the tests: every deformation is a multiple of 1/64 mm and every load a
// multiple of 125 N, so that the line fits and the extensions are exact.
#pragma once

#include "synthetic_curve.h"

// Tensile, 40 rows, elastic line F = 8000 X - 500 on rows 1..11 (it meets
// zero load at X = 0.0625), upper yield at row 11, lower yield at row 13,
// hardening to the peak of 7000 N at rows 25 and 26, necking to row 39.
// The row table with each row's plastic extension is in hand_curves.cpp.
Curve_points Tensile_hand_curve();

// Compression, 40 rows, elastic line Y = 8000 X - 125 on rows 1..11, then
// hardening to 9000 N at row 39 (the last row).
Curve_points Compression_hand_curve();
