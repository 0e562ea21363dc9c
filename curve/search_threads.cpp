#include "curve/search_threads.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <system_error>
#include <utility>

#include <tmet/search_kind.h>

namespace tmet {

namespace {

std::atomic<unsigned> chosen_threads{0};

unsigned Processors_available() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
  return std::thread::hardware_concurrency();
}

}  // namespace

void Set_search_threads(unsigned count) { chosen_threads = count; }

unsigned Search_threads() { return chosen_threads; }

unsigned Search_thread_count() {
  unsigned count = chosen_threads;
  if (count == 0) count = Processors_available();
  return std::clamp(count, 1u, Most_search_threads);
}

Ordered_pieces::Ordered_pieces(int count, size_t input_floats, size_t output_floats, unsigned threads, int ahead,
                               Prepare prepare, Work work)
    : count_(count),
      input_floats_(input_floats),
      output_floats_(output_floats),
      ahead_(std::max(ahead, 1)),
      prepare_(std::move(prepare)),
      work_(std::move(work)),
      pieces_(static_cast<size_t>(std::max(count, 0))) {
  // The reader is one of the threads.
  for (unsigned t = 1; t < threads; ++t) {
    try {
      helpers_.emplace_back([this] { Help(); });
    } catch (const std::system_error&) {
      break;
    } catch (const std::bad_alloc&) {
      break;
    }
  }
}

Ordered_pieces::~Ordered_pieces() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  handed_out_.notify_all();
  for (std::thread& helper : helpers_) helper.join();
}

// Prepares the pieces up to `ahead` past piece, fewer for the first pieces
// (the reader's thread, with the lock released while it writes a piece's
// input).
void Ordered_pieces::Hand_out_up_to(int piece, std::unique_lock<std::mutex>& lock) {
  const int last = std::min(count_, piece + 1 + std::min(ahead_, 4 + piece));
  while (available_ < last) {
    const int next = available_;
    lock.unlock();
    auto prepared = std::make_unique<Piece>();
    prepared->input.resize(input_floats_);
    prepared->output.resize(output_floats_);
    prepare_(next, prepared->input.data());
    lock.lock();
    pieces_[static_cast<size_t>(next)] = std::move(prepared);
    ++available_;
    handed_out_.notify_one();
  }
}

// Takes the next piece and computes it with the lock released; a piece the
// reader has passed over meanwhile is dropped.
void Ordered_pieces::Compute_next(std::unique_lock<std::mutex>& lock) {
  const int taken = next_++;
  Piece* piece = pieces_[static_cast<size_t>(taken)].get();
  lock.unlock();
  work_(taken, piece->input.data(), piece->output.data());
  lock.lock();
  piece->done = true;
  if (taken < wanted_) pieces_[static_cast<size_t>(taken)].reset();
  finished_.notify_all();
}

void Ordered_pieces::Help() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    handed_out_.wait(lock, [this] { return stop_ || next_ < available_; });
    if (stop_) return;
    Compute_next(lock);
  }
}

const float* Ordered_pieces::Output(int piece) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The pieces passed over: the finished ones are freed, the others are
  // not started or are dropped when their thread is done.
  for (int passed = wanted_; passed < piece; ++passed) {
    std::unique_ptr<Piece>& p = pieces_[static_cast<size_t>(passed)];
    if (p && (p->done || passed >= next_)) p.reset();
  }
  wanted_ = piece;
  next_ = std::max(next_, piece);
  available_ = std::max(available_, piece);  // none is prepared for nothing
  Hand_out_up_to(piece, lock);
  while (!pieces_[static_cast<size_t>(piece)]->done) {
    if (next_ < available_)
      Compute_next(lock);
    else
      finished_.wait(lock);
  }
  return pieces_[static_cast<size_t>(piece)]->output.data();
}

}  // namespace tmet
