// The threads that a long search shares its row loops with: how many it may
// use, and pieces of work computed ahead of a reader that takes them in
// order.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tmet {

// The number set by Set_search_threads, else the processors this process
// may run on (at least 1, at most Most_search_threads).
unsigned Search_thread_count();
constexpr unsigned Most_search_threads = 64;

// Pieces 0 .. count - 1 of a piece of work each, computed on threads ahead
// of the one reader (the thread that made it), which asks for them in
// increasing order and may pass some over. A piece's input is written by
// prepare on the reader's thread before any thread sees it; work turns it
// into the piece's output on any thread (the reader's too, while it waits)
// and must not throw. Up to `ahead` pieces past the one asked for last are
// handed out (at most four more than its number, so that few are handed out
// for a reader that stops soon): they keep the threads busy while one of
// them is slow, and are what is computed for nothing when the reader stops.
// Threads that cannot be started leave their work to the others and to the
// reader; the destructor waits for the pieces in hand.
class Ordered_pieces {
 public:
  using Prepare = std::function<void(int piece, float* input)>;
  using Work = std::function<void(int piece, const float* input, float* output)>;
  Ordered_pieces(int count, size_t input_floats, size_t output_floats, unsigned threads, int ahead, Prepare prepare,
                 Work work);
  ~Ordered_pieces();
  Ordered_pieces(const Ordered_pieces&) = delete;
  Ordered_pieces& operator=(const Ordered_pieces&) = delete;

  // The output of piece, once computed; piece at least the one asked for last.
  const float* Output(int piece);

 private:
  struct Piece {
    std::vector<float> input, output;
    bool done = false;
  };
  void Hand_out_up_to(int piece, std::unique_lock<std::mutex>& lock);
  void Compute_next(std::unique_lock<std::mutex>& lock);
  void Help();

  const int count_;
  const size_t input_floats_, output_floats_;
  const int ahead_;
  const Prepare prepare_;
  const Work work_;
  std::mutex mutex_;
  std::condition_variable handed_out_, finished_;
  std::vector<std::unique_ptr<Piece>> pieces_;
  int wanted_ = 0;     // the piece asked for last: those below are not needed
  int next_ = 0;       // the next piece for a thread to take
  int available_ = 0;  // pieces below it are prepared (or passed over)
  bool stop_ = false;
  std::vector<std::thread> helpers_;
};

}  // namespace tmet
