// The fracture search: a sliding window over the extension with its highest
// force, a fall from it by more than the share of Fm, and the largest rise
// of the force after each row to tell a fall that is made good again.
#include "standard/fracture_search.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tmet::standard {

namespace {

// The largest rise of the force from any row at or after a row to any later
// row, for each row from first on (one pass from the end).
std::vector<double> Largest_rise_after(std::span<const double> F, int32_t first) {
  std::vector<double> rise(F.size() - static_cast<size_t>(first), 0.0);
  double highest = F.back();
  for (size_t k = F.size() - 1; k-- > static_cast<size_t>(first);) {
    highest = std::max(highest, F[k + 1]);
    size_t at = k - static_cast<size_t>(first);
    rise[at] = std::max(at + 1 < rise.size() ? rise[at + 1] : 0.0, highest - F[k]);
  }
  return rise;
}

// The rows before row i within the window, by their forces, highest first
// (a queue of falling forces: its front, rows[head], is the window's
// highest). The queue is a vector whose front moves up; the rows left
// behind are dropped now and then, so it holds little more than the window.
struct Window {
  std::span<const double> F, x;
  double width;
  int32_t left;
  std::vector<int32_t> rows;
  size_t head = 0;

  void Enter(int32_t i) {
    while (rows.size() > head && F[rows.back()] <= F[i]) rows.pop_back();
    rows.push_back(i);
  }
  // Moves the window to end before row i: it always holds row i - 1.
  void Reach(int32_t i) {
    Enter(i - 1);
    while (left < i - 1 && x[i] - x[left] > width) ++left;
    while (rows[head] < left) ++head;
    if (head >= 4096 && 2 * head >= rows.size()) {
      rows.erase(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(head));
      head = 0;
    }
  }
  int32_t Highest() const { return rows[head]; }
};

// Where the fall seen at row i begins: the fall is followed on to where the
// force stops falling; its steepest step from one row to the next is found
// between the window's highest row and there, and the fall begins at the
// row before the first step of at least a quarter of that (a collapse that
// spreads over many rows begins where its steps grow, not where the gentler
// fall of necking before it began).
int32_t Fall_begins(std::span<const double> F, int32_t top, int32_t i) {
  int32_t bottom = i;
  while (bottom + 1 < static_cast<int32_t>(F.size()) && F[bottom + 1] <= F[bottom]) ++bottom;
  double steepest = 0;
  for (int32_t k = top + 1; k <= bottom; ++k) steepest = std::max(steepest, F[k - 1] - F[k]);
  for (int32_t k = top + 1; k <= bottom; ++k)
    if (F[k - 1] - F[k] >= 0.25 * steepest) return k - 1;
  return top;
}

// Whether the fall that begins at row begins goes on to below half of Fm
// within twice the window of extension (or the record ends first): a
// fracture collapses, a yield drop settles on its plateau.
bool Collapses(std::span<const double> F, std::span<const double> x, int32_t begins, double Fm, double window) {
  for (size_t k = static_cast<size_t>(begins); k < F.size(); ++k) {
    if (x[k] > x[static_cast<size_t>(begins)] + 2 * window) return false;
    if (F[k] < 0.5 * Fm) return true;
  }
  return true;
}

}  // namespace

Fracture Find_fracture(std::span<const double> F, std::span<const double> extension, int32_t Fm_row, double drop,
                       double window_mm) {
  int32_t last = static_cast<int32_t>(F.size()) - 1;
  double fall = drop * F[Fm_row];
  Window window{F, extension, window_mm, Fm_row, {}};
  std::vector<double> rise;  // made when a fall is first seen
  for (int32_t i = Fm_row + 1; i <= last; ++i) {
    window.Reach(i);
    int32_t top = window.Highest();
    if (!(F[top] - F[i] > fall)) continue;
    if (rise.empty()) rise = Largest_rise_after(F, Fm_row);
    if (rise[static_cast<size_t>(i - Fm_row)] > fall) continue;
    int32_t begins = Fall_begins(F, top, i);
    if (Collapses(F, extension, begins, F[Fm_row], window_mm)) return {true, begins};
  }
  return {false, last};
}

}  // namespace tmet::standard
