// A read-only view of a recorded curve, for the curve functions that work on
// a curve passed to them: the contiguous rows of each of the eight channels,
// the number of rows of the matrix (Data_ptr + 11 in the component) and the
// number of recorded rows (Data_ptr) at which the searches stop.
//
// Conventions: Value(channel, row) is checked as Data(channel, row) is, with
// the same subscript-out-of-range errors; Channel() is for scans that have
// checked their bounds. A default view is a curve that does not exist yet.
// A channel that holds no rows reads as 0 (a point read gives 0 without
// taking memory; a scan gets rows of zeros, made on its first use).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/huge_pages.h"

namespace tmet {

class Curve_view {
 public:
  static constexpr int Channel_count = 8;
  // The rows of each channel; an empty channel is all zeros.
  using Channels = std::array<std::vector<float>, Channel_count>;

  Curve_view() = default;
  // channels holds Channel_count channels of rows values each, or none
  // (zeros); a scan of an empty channel fills it with zeros.
  Curve_view(Channels* channels, int32_t rows, int32_t recorded_rows)
      : exists_(true), rows_(rows), recorded_rows_(recorded_rows), channels_(channels) {}

  bool Exists() const { return exists_; }
  int32_t Row_count() const { return rows_; }
  // Data_ptr: the rows that the host recorded, 0..Data_ptr - 1.
  int32_t Recorded_rows() const { return recorded_rows_; }

  float Value(long long channel, long long row) const {
    size_t index = Checked_index(exists_, rows_, channel, row);
    const std::vector<float>& rows = (*channels_)[static_cast<size_t>(channel)];
    return rows.empty() ? 0.0f : rows[index];
  }
  const float* Channel(int channel) const { return Filled(*channels_, channel, rows_); }
  // The rows of one channel for a scan over rows first..last, checked once
  // as reading the first and the last of them would be; a scan of no rows
  // (first > last) reads nothing, is not checked and gives null.
  const float* Scan_rows(long long channel, long long first_row, long long last_row) const;

  // The checked row of (channel, row) in a matrix of this shape.
  static size_t Checked_index(bool exists, int32_t rows, long long channel, long long row);
  // The rows of a channel, made as zeros when it has none yet: reading and
  // making them is the same to every reader (a curve belongs to one
  // thread). The rows of another channel never move the ones handed out.
  static float* Filled(Channels& channels, int channel, int32_t rows) {
    std::vector<float>& stored = channels[static_cast<size_t>(channel)];
    if (stored.size() != static_cast<size_t>(rows)) {
      Reserve_on_huge_pages(stored, static_cast<size_t>(rows));
      stored.assign(static_cast<size_t>(rows), 0.0f);
    }
    return stored.data();
  }

 private:
  bool exists_ = false;
  int32_t rows_ = 0;
  int32_t recorded_rows_ = 0;
  Channels* channels_ = nullptr;
};

}  // namespace tmet
