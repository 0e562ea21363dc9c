// The fast elastic search (see searches_fast.h).
//
// For one start row i the plain search fits the windows i..j for j = hi
// down to i + 10. Their float32 running sums are the prefixes of one forward
// pass from row i, so one pass gives the sums, the slope and the intercept of
// every end row. The residual is then judged without the row loop where the
// certified bound of elastic_bound.h decides it, first quickly, then block by
// block; only windows that stay undecided run the row loop of Line_fit,
// up to 64 consecutive ones in one pass once two in a row need it, and a
// long run of long ones in passes that threads compute ahead of the search.
// Windows are judged in growing chunks from the end row hi downwards, so
// that a search that stops at once judges only a few. The columns and the
// reference's sums are held for a part of the windows at a time
// (Formed_part of them), formed again from the running sums at the part's
// start when the search comes to it: a long curve's search then needs a few
// megabytes beside its lines and verdicts (9 bytes a window) instead of
// 113 bytes a window. Once the first start
// row has failed, the next ones are judged four at a time in one pass
// (Four_start_rows below), and only their windows that this pass does not
// rule out are judged as above.
#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "curve/elastic_bound.h"
#include "curve/line_fit.h"
#include "curve/line_fit_steps.h"
#include "curve/search_steps.h"
#include "curve/searches_fast.h"
#include "curve/searches_reference.h"
#include "curve/search_threads.h"
#include "platform/huge_pages.h"

namespace tmet {

namespace {

constexpr int32_t First_chunk = 8;
constexpr int32_t Largest_chunk = 512;
static_assert(Elastic_search_layout{}.part_windows == Reference_line::Formed_part, "the parts the reference forms");
// The storage that the pool keeps for the next search: what a search of a
// few hundred thousand rows needs.
constexpr size_t Pool_keeps_bytes = 16 << 20;

// The storage of one search: its columns, lines, verdicts and reference.
struct Scratch {
  std::vector<float> floats;
  std::vector<double> doubles;
  std::vector<Window_verdict> verdicts;
  std::vector<Running_sums> part_sums;
  Reference_line reference;

  size_t Bytes() const {
    return floats.capacity() * sizeof(float) + doubles.capacity() * sizeof(double) + verdicts.capacity();
  }
};

// The storage of finished searches, for the next search on any thread: a
// job on a fresh thread finds it allocated (and its pages mapped) instead
// of making and zeroing it anew. Every search writes what it reads of it.
class Scratch_pool {
 public:
  std::unique_ptr<Scratch> Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (free_.empty()) return std::make_unique<Scratch>();
    std::unique_ptr<Scratch> scratch = std::move(free_.back());
    free_.pop_back();
    return scratch;
  }

  // The storage of a long curve's search is given back to the system.
  void Give(std::unique_ptr<Scratch> scratch) {
    if (scratch->Bytes() > Pool_keeps_bytes) return;
    std::lock_guard<std::mutex> lock(mutex_);
    free_.push_back(std::move(scratch));
  }

 private:
  std::mutex mutex_;
  std::vector<std::unique_ptr<Scratch>> free_;
};

Scratch_pool& Pool() {
  static Scratch_pool pool;
  return pool;
}

// The columns of the windows of one start row, and their lines and
// verdicts, in storage taken from the pool for the whole search.
class Start_row_windows {
 public:
  Start_row_windows(const float* xs, const float* ys, int32_t lo, int32_t hi, const Elastic_search_layout& layout)
      : scratch_(Pool().Take().release()),
        xs_(xs),
        ys_(ys),
        part_(layout.part_windows),
        threads_(layout.threads),
        threaded_rows_(layout.threaded_rows),
        every_row_loop_(layout.row_loop_for_every_window) {
    Scratch& s = *scratch_;
    size_t n = static_cast<size_t>(hi - lo + 1);
    size_t part = std::min(n, static_cast<size_t>(part_));
    if (s.floats.size() < 2 * n + 4 * part) {
      Reserve_on_huge_pages(s.floats, 2 * n + 4 * part);
      s.floats.resize(2 * n + 4 * part);
    }
    if (s.doubles.size() < 5 * part) s.doubles.resize(5 * part);
    if (s.verdicts.size() < n) s.verdicts.resize(n);
    slopes_ = s.floats.data();
    intercepts_ = slopes_ + n;
    c_.Sx = intercepts_ + n;
    c_.Sy = c_.Sx + part;
    c_.Sxx = c_.Sy + part;
    c_.Sxy = c_.Sxx + part;
    c_.X = s.doubles.data();
    c_.Y = c_.X + part;
    c_.XX = c_.Y + part;
    c_.XY = c_.XX + part;
    c_.YY = c_.XY + part;
    verdicts_ = s.verdicts.data();
  }

  // The forward pass from row start to first_end, the highest end row to
  // be judged, keeping the running sums at the start of each part and the
  // columns of the last; false when a float32 sum leaves the float range on
  // the way.
  bool Start(int32_t start, int32_t first_end) {
    pieces_.reset();  // its threads are done with the last start row
    start_ = start;
    count_ = first_end - start + 1;
    judged_from_ = count_;
    chunk_ = First_chunk;
    exact_count_ = 0;
    scratch_->reference.Clear();
    std::vector<Running_sums>& part_sums = scratch_->part_sums;
    part_sums.clear();
    Running_sums sums;
    for (int32_t first = 0; first < count_; first += part_) {
      part_sums.push_back(sums);
      c_.first_k = first;
      Extend_columns(xs_, ys_, start, first, Part_end(first), sums, c_);
    }
    c_.max_abs_x = sums.max_abs_x;
    c_.max_abs_y = sums.max_abs_y;
    return sums.Finite();
  }

  // The line and verdict of the window start..end; ends are asked for from
  // first_end downwards.
  Window_verdict Judge(int32_t end, float& slope, float& intercept) {
    int32_t k = end - start_;
    Judge_down_to(k);
    slope = slopes_[k];
    intercept = intercepts_[k];
    Window_verdict verdict = verdicts_[k];
    if (verdict == Window_verdict::Undecided) verdict = Refine(k, slope, intercept);
    // A degenerate window (which fails) keeps its verdict.
    if (every_row_loop_ && verdict != Window_verdict::Unusual && slope != Degenerate_slope)
      verdict = Window_verdict::Undecided;
    return verdict;
  }

  // The row loop of Line_fit for the residual of the window start..end,
  // whose line Judge gave. Once two windows in a row need it, the windows
  // below, which the search takes next, get theirs in the same pass over
  // the rows: a long window the bound leaves undecided is mostly followed
  // by more of them (and by many more on a long curve, whose passes then
  // run on threads, see Sum_on_threads_from).
  float Exact_residual(int32_t end, float slope, float intercept) {
    int32_t k = end - start_;
    if (!pieces_ && (k > exact_from_ || k <= exact_from_ - exact_count_)) Sum_residuals_from(k);
    float sum = pieces_ ? pieces_->Output((pieces_top_ - k) / Residual_lanes)[(pieces_top_ - k) % Residual_lanes]
                        : exact_sums_[exact_from_ - k];
    // A sum beyond the float range: the checked row loop raises where
    // Line_fit does.
    if (!std::isfinite(sum)) sum = Residual_sum(xs_, ys_, start_, end, slope, intercept);
    return Mean_residual(sum, k + 1);
  }

 private:
  // Lines and quick verdicts of the windows down to index k, in chunks that
  // grow from the end row first judged.
  void Judge_down_to(int32_t k) {
    while (k < judged_from_) {
      int32_t last = judged_from_ - 1;
      int32_t first = std::max({Window_span, judged_from_ - chunk_, last / part_ * part_});
      Hold_columns(last);
      Judge_windows(c_, first, last, slopes_, intercepts_, verdicts_);
      judged_from_ = first;
      chunk_ = std::min(Largest_chunk, 4 * chunk_);
    }
  }

  // The residual sums of the windows k, k - 1, ...: of k alone unless the
  // window just above it needed its row loop too, else of 16, then of the
  // lanes of a pass (none shorter than the search's shortest). A run that
  // goes on past that, over windows worth threads, goes on in passes
  // computed ahead on them (Sum_on_threads_from).
  void Sum_residuals_from(int32_t k) {
    bool run_of_undecided = exact_count_ > 0 && k == exact_from_ - exact_count_;
    if (run_of_undecided && exact_count_ == Residual_lanes && Threads_for(k) > 1) return Sum_on_threads_from(k);
    int32_t wanted = !run_of_undecided ? 1 : exact_count_ < 16 ? 16 : Residual_lanes;
    exact_count_ = std::min(wanted, k - Window_span + 1);
    exact_from_ = k;
    Judge_down_to(k - exact_count_ + 1);
    float slopes[Residual_lanes], intercepts[Residual_lanes];
    for (int32_t w = 0; w < exact_count_; ++w) {
      slopes[w] = slopes_[k - w];
      intercepts[w] = intercepts_[k - w];
    }
    Residual_sums_of_ending_rows(xs_, ys_, start_, start_ + k, exact_count_, slopes, intercepts, exact_sums_);
  }

  // The windows from k down, in passes of Residual_lanes windows (pieces)
  // that threads compute ahead of the search, which takes their sums in its
  // own order; what the search passes over is dropped. The pieces handed
  // out ahead grow with the run up to two for each thread (a slow pass
  // leaves the others work), so that a run that ends soon leaves few sums
  // unused.
  void Sum_on_threads_from(int32_t k) {
    const int32_t top = k;
    const int count = static_cast<int>((top - Window_span) / Residual_lanes + 1);
    const unsigned threads = Threads_for(k);
    auto lanes_of = [top](int piece) {
      return static_cast<int>(std::min<int32_t>(Residual_lanes, top - piece * Residual_lanes - Window_span + 1));
    };
    auto prepare = [this, top, lanes_of](int piece, float* lines) {
      const int32_t highest = top - piece * Residual_lanes;
      Judge_down_to(highest - lanes_of(piece) + 1);
      for (int w = 0; w < lanes_of(piece); ++w) {
        lines[w] = slopes_[highest - w];
        lines[Residual_lanes + w] = intercepts_[highest - w];
      }
    };
    auto work = [xs = xs_, ys = ys_, start = start_, top, lanes_of](int piece, const float* lines, float* sums) {
      const int32_t highest = top - piece * Residual_lanes;
      Residual_sums_of_ending_rows(xs, ys, start, start + highest, lanes_of(piece), lines, lines + Residual_lanes,
                                   sums);
    };
    pieces_top_ = top;
    pieces_ = std::make_unique<Ordered_pieces>(count, 2 * Residual_lanes, Residual_lanes, threads,
                                               static_cast<int>(2 * threads), prepare, work);
  }

  // The threads for passes over windows of k + 1 rows: one for windows
  // shorter than threaded_rows_, where a thread's start would cost more than
  // it saves.
  unsigned Threads_for(int32_t k) const {
    if (k + 1 < threaded_rows_) return 1;
    return threads_ == 0 ? Search_thread_count() : threads_;
  }

  // Against the reference window of this start row; a window whose line has
  // drifted too far from it becomes the new reference.
  Window_verdict Refine(int32_t k, float slope, float intercept) {
    Reference_line& reference = scratch_->reference;
    bool drift = true;
    Window_verdict verdict = Window_verdict::Undecided;
    if (reference.Covers(k)) {
      Hold_columns(k);
      if (!reference.Holds(k))
        reference.Form(xs_, start_, c_, c_.first_k, std::min(Part_end(c_.first_k), reference.Reference_window()));
      verdict = reference.Judge(c_, k, slope, intercept, drift);
    }
    if (verdict != Window_verdict::Undecided || !drift) return verdict;
    Rebase(k, slope, intercept);
    return reference.Judge(c_, k, slope, intercept, drift);
  }

  // Window k as the reference: its sums formed part by part, the part of
  // window k last.
  void Rebase(int32_t k, float slope, float intercept) {
    Reference_line& reference = scratch_->reference;
    reference.Begin(xs_, start_, k, slope, intercept, part_);
    for (int32_t first = 0; first <= k; first += part_) {
      Hold_columns(first);
      reference.Form(xs_, start_, c_, first, std::min(Part_end(first), k));
    }
  }

  // The last window of the part that starts at window first.
  int32_t Part_end(int32_t first) const { return std::min(first + part_, count_) - 1; }

  // The columns of the part of window k, formed again from the running sums
  // at its start unless they are held.
  void Hold_columns(int32_t k) {
    int32_t first = k / part_ * part_;
    if (first == c_.first_k) return;
    Running_sums sums = scratch_->part_sums[static_cast<size_t>(first / part_)];
    c_.first_k = first;
    Extend_columns(xs_, ys_, start_, first, Part_end(first), sums, c_);
  }

  struct Give_back {
    void operator()(Scratch* scratch) const { Pool().Give(std::unique_ptr<Scratch>(scratch)); }
  };
  std::unique_ptr<Scratch, Give_back> scratch_;
  const float* xs_;
  const float* ys_;
  // Windows whose columns are held at a time.
  int32_t part_;
  // Threads for the row loops, for windows of threaded_rows_ rows or more
  // (0: Search_thread_count()).
  unsigned threads_;
  int32_t threaded_rows_;
  bool every_row_loop_;
  int32_t start_ = 0;
  int32_t count_ = 0;
  int32_t judged_from_ = 0;
  int32_t chunk_ = First_chunk;
  Elastic_columns c_;
  float* slopes_ = nullptr;
  float* intercepts_ = nullptr;
  Window_verdict* verdicts_ = nullptr;
  // Residual sums of the windows exact_from_ down to exact_from_ -
  // exact_count_ + 1 of this start row.
  int32_t exact_from_ = 0;
  int32_t exact_count_ = 0;
  float exact_sums_[Residual_lanes] = {};
  // The passes on threads of a run that went on, from window pieces_top_
  // down (none before).
  std::unique_ptr<Ordered_pieces> pieces_;
  int32_t pieces_top_ = 0;
};

// The start rows after the first are judged four at a time in one pass
// (Open_ends_of_four_starts), where the processor allows it; a start row
// whose windows all certainly fail is then skipped, the others are judged
// on their own from their highest open end row down. The last start row is
// never in a group, so that the outputs of a search that finds nothing come
// from its one window as in the plain search.
class Four_start_rows {
 public:
  bool Covers(int32_t start) const { return ready_ && start >= first_ && start < first_ + 4; }
  // Judges the start rows start..start + 3 with the end rows up to hi; false
  // where the processor cannot.
  bool Judge(const float* xs, const float* ys, int32_t start, int32_t hi) {
    first_ = start;
    ready_ = Open_ends_of_four_starts(xs, ys, start, hi, open_end_);
    return ready_;
  }
  int32_t Open_end(int32_t start) const { return open_end_[start - first_]; }

 private:
  bool ready_ = false;
  int32_t first_ = 0;
  int32_t open_end_[4] = {-1, -1, -1, -1};
};

}  // namespace

bool Auto_elastic_range_fast(const Curve_view& curve, uint8_t x_channel, uint8_t y_channel, float reference_force,
                             float& slope, float& intercept, int32_t& first_row, int32_t& last_row) {
  return Auto_elastic_range_fast(curve, x_channel, y_channel, reference_force, slope, intercept, first_row, last_row,
                                 Elastic_search_layout{});
}

bool Auto_elastic_range_fast(const Curve_view& curve, uint8_t x_channel, uint8_t y_channel, float reference_force,
                             float& slope, float& intercept, int32_t& first_row, int32_t& last_row,
                             const Elastic_search_layout& layout) {
  slope = 0;
  intercept = 0;
  int32_t lo = 0, hi = 0;
  Elastic_bounds(curve, y_channel, reference_force, lo, hi);
  if (static_cast<int64_t>(hi) - lo < 11) return false;
  // The bounds scan has read the load channel up to row hi; a deformation
  // channel outside the curve is left to the plain loop, which raises.
  if (x_channel >= Curve_view::Channel_count)
    return Elastic_windows_reference(curve, x_channel, y_channel, lo, hi, slope, intercept, first_row, last_row);
  const float* xs = curve.Channel(x_channel);
  const float* ys = curve.Channel(y_channel);
  Start_row_windows windows(xs, ys, lo, hi, layout);
  const int32_t last_start = hi - Window_span;
  Four_start_rows group;
  for (int32_t i = lo; i <= last_start; ++i) {
    // The end rows above first_end certainly fail: the plain search tries
    // them without any effect that a later window does not overwrite.
    int32_t first_end = hi;
    if (group.Covers(i) || (i > lo && i + 3 < last_start && group.Judge(xs, ys, i, hi))) {
      first_end = group.Open_end(i);
      if (first_end < 0) continue;
    }
    // A sum beyond the float range: the plain loop raises on the window i..hi.
    if (!windows.Start(i, first_end))
      return Elastic_windows_reference(curve, x_channel, y_channel, i, hi, slope, intercept, first_row, last_row);
    for (int32_t j = first_end; j >= i + Window_span; --j) {
      float m = 0, b = 0;
      Window_verdict verdict = windows.Judge(j, m, b);
      if (verdict == Window_verdict::Unusual) {
        // A slope or intercept beyond the float range: Line_fit itself
        // writes what it writes and raises.
        float residual = 0;
        Line_fit(curve, x_channel, y_channel, i, j, slope, intercept, residual);
        if (!(residual < Elastic_residual_limit)) continue;
        first_row = i;
        last_row = j;
        return true;
      }
      slope = m;
      intercept = b;
      if (verdict == Window_verdict::Fails) continue;
      if (verdict == Window_verdict::Undecided && !(windows.Exact_residual(j, m, b) < Elastic_residual_limit))
        continue;
      first_row = i;
      last_row = j;
      return true;
    }
  }
  return false;
}

}  // namespace tmet
