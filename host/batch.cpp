#include "host/batch.h"

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <optional>
#include <thread>

#include "host/host_error.h"
#include "host/job_file.h"
#include "host/output.h"
#include "host/run_job.h"

namespace {

struct Job_answer {
  std::optional<Job_outcome> outcome;
  std::string json;  // the outcome's line of a batch, written by the worker
  std::string error_file;
  std::string error_what;

  std::string Error_line() const { return "tmet: " + error_file + ": " + error_what; }
};

Job_answer Run_guarded(const std::string& path, Search_choice search, Curve_keeping keeping,
                       const Curve_reading& reading) {
  Job_answer answer;
  try {
    Use_search_choice(search);
    answer.outcome = Run_job(Read_job_file(path), Run_checks{}, keeping, reading);
  } catch (const Host_error& error) {
    answer.error_file = error.File();
    answer.error_what = error.what();
  } catch (const std::exception& error) {
    answer.error_file = path;
    answer.error_what = error.what();
  }
  return answer;
}

// Runs one job; Run_job gives the component a thread of its own, which
// starts with a fresh component state.
Job_answer Run_on_fresh_thread(const std::string& path, Search_choice search, Curve_keeping keeping,
                               const Curve_reading& reading) {
  return Run_guarded(path, search, keeping, reading);
}

int Run_single(const std::string& path, const Run_options& options) {
  // Only the files written after the evaluation (plot, report) need the samples.
  Curve_keeping keeping = options.write_files ? Curve_keeping::Kept : Curve_keeping::Released;
  Job_answer answer = Run_on_fresh_thread(path, options.search, keeping, Curve_reading_sharing(1));
  if (!answer.outcome) {
    std::cerr << answer.Error_line() << '\n';
    return 2;
  }
  try {
    if (options.write_files) options.write_files({*answer.outcome});
  } catch (const Host_error& error) {
    std::cerr << error.Line() << '\n';
    return 2;
  }
  std::cout << (options.json ? Outcome_json(*answer.outcome) + "\n" : Outcome_table(*answer.outcome)) << std::flush;
  return 0;
}

// The answers of a batch, filled by the workers in any order.
struct Batch_board {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::optional<Job_answer>> answers;
  size_t finished = 0;
};

// Each worker also writes its jobs' output lines, so that the thread that
// prints them in order has nothing else to do; an outcome is kept only
// for the files written after the batch.
void Work(const std::vector<std::string>& paths, Search_choice search, Curve_keeping keeping,
          const Curve_reading& reading, std::atomic<size_t>& next, Batch_board& board) {
  for (size_t i = next++; i < paths.size(); i = next++) {
    Job_answer answer = Run_on_fresh_thread(paths[i], search, keeping, reading);
    if (answer.outcome) {
      answer.json = Outcome_json(*answer.outcome);
      if (keeping == Curve_keeping::Released) answer.outcome.reset();
    }
    std::lock_guard<std::mutex> lock(board.mutex);
    board.answers[i] = std::move(answer);
    ++board.finished;
    board.changed.notify_all();
  }
}

void Show_progress(bool on_terminal, size_t finished, size_t total) {
  if (on_terminal) std::cerr << "\r\033[Ktmet: " << finished << '/' << total << " jobs" << std::flush;
}

// The jobs' large buffers (curves, channels, search scratch) are taken from
// the heap and kept there for the next buffer: mapped and unmapped each time
// they are paid for again page by page, and in a batch they make the threads
// queue on the address-space lock of the process.
void Keep_buffers_between_jobs() {
  ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
  ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

int Run_batch(const std::vector<std::string>& paths, const Run_options& options) {
  bool on_terminal = ::isatty(STDERR_FILENO) == 1;
  Batch_board board;
  board.answers.resize(paths.size());
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  // Only the files written after the batch (plots, reports) need the samples.
  Curve_keeping keeping = options.write_files ? Curve_keeping::Kept : Curve_keeping::Released;
  unsigned threads = std::max(1u, std::min<unsigned>(options.jobs, static_cast<unsigned>(paths.size())));
  Curve_reading reading = Curve_reading_sharing(threads);
  for (unsigned t = 0; t < threads; ++t)
    workers.emplace_back(Work, std::cref(paths), options.search, keeping, reading, std::ref(next), std::ref(board));

  int exit_status = 0;
  std::vector<Job_outcome> kept;  // for write_files only
  for (size_t i = 0; i < paths.size(); ++i) {
    std::unique_lock<std::mutex> lock(board.mutex);
    board.changed.wait(lock, [&] {
      Show_progress(on_terminal, board.finished, paths.size());
      return board.answers[i].has_value();
    });
    Job_answer answer = std::move(*board.answers[i]);
    lock.unlock();
    if (on_terminal) std::cerr << "\r\033[K" << std::flush;
    if (!answer.json.empty()) {
      std::cout << answer.json << '\n' << std::flush;
      if (options.write_files) kept.push_back(std::move(*answer.outcome));
    } else {
      std::cerr << answer.Error_line() << '\n';
      std::cout << Failure_json(paths[i], answer.error_file + ": " + answer.error_what) << '\n' << std::flush;
      exit_status = 2;
    }
  }
  for (std::thread& worker : workers) worker.join();
  if (on_terminal) std::cerr << "\r\033[K" << std::flush;
  try {
    if (options.write_files && !kept.empty()) options.write_files(kept);
  } catch (const Host_error& error) {
    std::cerr << error.Line() << '\n';
    exit_status = 2;
  }
  return exit_status;
}

}  // namespace

int Run_job_files(const std::vector<std::string>& paths, const Run_options& options) {
  Keep_buffers_between_jobs();
  if (paths.size() == 1) return Run_single(paths.front(), options);
  return Run_batch(paths, options);
}
