#include "jobs/batch.h"

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

#include "jobs/atomic_file.h"
#include "jobs/host_error.h"
#include "jobs/job_file.h"
#include "jobs/output.h"
#include "jobs/results_csv.h"
#include "jobs/run_job.h"
#include "jobs/standard_run.h"
#include <tmet/excerpt.h>
#include <tmet/thread_state.h>
#include "platform/huge_pages.h"
#include "platform/runtime_thread_storage.h"
#include "platform/thread_storage.h"

namespace tmet::jobs {

namespace {

struct Job_answer {
  std::optional<Job_outcome> outcome;
  std::string json;  // the outcome's line of a batch, written by the worker
  std::string error_file;
  std::string error_what;
  // The job could not get memory: its lines are printed from texts made
  // before the batch began, since making them now could fail the same way.
  bool out_of_memory = false;

  std::string Error_line() const { return "tmet: " + error_file + ": " + error_what; }
};

bool (*memory_reserve_check)() = nullptr;

// True when the thread's job was given memory from the program's reserve.
bool Took_from_reserve() { return memory_reserve_check != nullptr && memory_reserve_check(); }

Job_answer Out_of_memory() {
  Job_answer answer;
  answer.out_of_memory = true;
  return answer;
}

// Runs one job with its component calls on the calling thread, which runs
// nothing but jobs: Run_job starts the thread's component state afresh for
// each job, so the job answers as it would on a new thread.
Job_answer Run_job_here(const Job_entry& entry, Search_choice search, Curve_keeping keeping,
                        const Curve_reading& reading) {
  Job_answer answer;
  Took_from_reserve();  // what earlier work took is not this job's
  try {
    try {
      Use_search_choice(search);
      Job job = entry.read ? entry.read() : Read_job_file(entry.name);
      answer.outcome = Run_job(job, Run_checks{}, keeping, reading, Component_thread::Calling);
    } catch (const Host_error& error) {
      answer.error_file = error.Shown_file();
      answer.error_what = error.what();
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& error) {
      answer.error_file = Excerpt_of(entry.name, Host_error::Most_shown_file_characters);
      answer.error_what = error.what();
    }
  } catch (const std::bad_alloc&) {
    answer = Out_of_memory();
  }
  if (Took_from_reserve()) {
    answer = Out_of_memory();
    // The thread's buffers may hold reserve memory, which comes back only
    // when all of it is freed: they are made again by the next job.
    End_thread_objects();
  }
  return answer;
}

int Run_single(const Job_entry& entry, const Run_options& options) {
  // Only the files written after the evaluation (plot, report) need the samples.
  Curve_keeping keeping = options.write_files ? Curve_keeping::Kept : Curve_keeping::Released;
  Job_answer answer = Run_job_here(entry, options.search, keeping, Curve_reading_sharing(1));
  if (answer.out_of_memory) {
    std::cerr << "tmet: " << Excerpt_of(entry.name, Host_error::Most_shown_file_characters) << ": out of memory\n";
    return 2;
  }
  if (!answer.outcome) {
    std::cerr << answer.Error_line() << '\n';
    return 2;
  }
  // Moved, not copied: at millions of rows a copy of the samples costs more
  // than the figure.
  std::vector<Job_outcome> outcomes;
  outcomes.push_back(std::move(*answer.outcome));
  try {
    if (options.write_files) options.write_files(outcomes);
    if (!options.results_csv.empty())
      Write_file_atomically(options.results_csv, Results_csv(outcomes), "results CSV");
  } catch (const Host_error& error) {
    std::cerr << error.Line() << '\n';
    return 2;
  }
  std::cout << (options.json ? Outcome_json(outcomes.front()) + "\n" : Outcome_table(outcomes.front())) << std::flush;
  return 0;
}

void Show_progress(bool on_terminal, size_t finished, size_t total) {
  if (on_terminal) std::cerr << "\r\033[Ktmet: " << finished << '/' << total << " jobs" << std::flush;
}

// The answers of a batch, handed in by the workers in any order and printed
// in input order by a worker whose answer completes the next lines. One
// worker prints at a time, outside the lock, and prints as well the lines
// that others complete meanwhile: a worker handing in an answer waits for no
// printing, and a job's end wakes no other thread.
class Batch_board {
 public:
  // Everything the board needs to hand in and print answers is allocated
  // here, so that a batch short of memory still prints every line.
  Batch_board(const std::vector<Job_entry>& entries, bool keep_outcomes)
      : paths_(entries), answers_(entries.size()), keep_outcomes_(keep_outcomes),
        on_terminal_(::isatty(STDERR_FILENO) == 1) {
    ready_.reserve(entries.size());
    if (keep_outcomes) kept_.reserve(entries.size());
    for (const Job_entry& entry : entries)
      out_of_memory_lines_.push_back(Failure_json(entry.name, entry.name + ": out of memory"));
  }

  void Hand_in(size_t i, Job_answer answer) {
    std::unique_lock<std::mutex> lock(mutex_);
    answers_[i] = std::move(answer);
    ++finished_;
    if (printing_) return;  // the worker printing now prints it
    printing_ = true;
    for (;;) {
      size_t first = printed_;
      ready_.clear();  // keeps its room for every job
      for (; printed_ < paths_.size() && answers_[printed_]; ++printed_) {
        ready_.push_back(std::move(*answers_[printed_]));
        answers_[printed_].reset();
      }
      size_t finished = finished_;
      if (ready_.empty() && finished == shown_finished_) break;
      shown_finished_ = finished;
      lock.unlock();
      Print(first, ready_, finished);
      lock.lock();
    }
    printing_ = false;
  }

  // After the workers have ended.
  int Exit_status() const { return exit_status_; }
  std::vector<Job_outcome>& Kept_outcomes() { return kept_; }
  bool On_terminal() const { return on_terminal_; }
  bool Keeps_outcomes() const { return keep_outcomes_; }

 private:
  // The lines of jobs first, first + 1, ..., then the progress; only the
  // worker printing calls it.
  void Print(size_t first, std::vector<Job_answer>& ready, size_t finished) {
    if (on_terminal_ && !ready.empty()) std::cerr << "\r\033[K" << std::flush;
    for (size_t k = 0; k < ready.size(); ++k) {
      Job_answer& answer = ready[k];
      if (!answer.json.empty()) {
        std::cout << answer.json << '\n' << std::flush;
        if (keep_outcomes_) kept_.push_back(std::move(*answer.outcome));
        continue;
      }
      exit_status_ = 2;
      std::string line;
      try {
        if (!answer.out_of_memory) line = Failure_json(paths_[first + k].name, answer.error_file + ": " + answer.error_what);
      } catch (const std::bad_alloc&) {
        answer.out_of_memory = true;
      }
      if (answer.out_of_memory) {
        std::cerr << "tmet: " << Excerpt_of(paths_[first + k].name, Host_error::Most_shown_file_characters)
                  << ": out of memory\n";
        std::cout << out_of_memory_lines_[first + k] << '\n' << std::flush;
      } else {
        std::cerr << "tmet: " << answer.error_file << ": " << answer.error_what << '\n';
        std::cout << line << '\n' << std::flush;
      }
    }
    if (finished < paths_.size()) Show_progress(on_terminal_, finished, paths_.size());
  }

  const std::vector<Job_entry>& paths_;
  std::mutex mutex_;
  std::vector<std::optional<Job_answer>> answers_;
  size_t finished_ = 0;
  size_t printed_ = 0;         // the lines taken for printing, in input order
  size_t shown_finished_ = 0;  // the count of finished jobs last shown
  bool printing_ = false;      // a worker is printing
  // Written by the printing worker only, read after the workers have ended.
  int exit_status_ = 0;
  std::vector<Job_outcome> kept_;  // the outcomes printed, for the files written after the batch
  std::vector<Job_answer> ready_;  // the answers being printed
  std::vector<std::string> out_of_memory_lines_;  // each job's output line when it ran out of memory
  bool keep_outcomes_;
  bool on_terminal_;
};

// Each worker writes its jobs' output lines; an outcome is kept only for
// the files written after the batch.
void Work(const std::vector<Job_entry>& paths, Search_choice search, Curve_keeping keeping,
          const Curve_reading& reading, std::atomic<size_t>& next, Batch_board& board) {
  for (size_t i = next++; i < paths.size(); i = next++) {
    Job_answer answer = Run_job_here(paths[i], search, keeping, reading);
    if (answer.outcome) {
      try {
        answer.json = Outcome_json(*answer.outcome);
      } catch (const std::bad_alloc&) {
        answer = Out_of_memory();
      }
      if (Took_from_reserve()) answer = Out_of_memory();
      if (!board.Keeps_outcomes()) answer.outcome.reset();
    }
    board.Hand_in(i, std::move(answer));
  }
}

// True when the user chose the malloc setting himself: glibc.malloc.NAME in
// GLIBC_TUNABLES, or its older variable MALLOC_NAME_.
bool User_set_malloc(const char* tunable, const char* variable) {
  return std::getenv(variable) != nullptr || Malloc_tunable_set(std::getenv("GLIBC_TUNABLES"), tunable);
}

// The jobs' large buffers (curves, channels, search scratch) are taken from
// the heap and kept there for the next buffer: mapped and unmapped each time
// they are paid for again page by page, and in a batch they make the threads
// queue on the address-space lock of the process. The heaps grow by 8 MB at
// a time (address space only: a page costs memory when first written), so
// that a worker's heap is not widened a few pages at a time while the
// other workers run (a hundred mprotect calls in a batch of 32 jobs on 8
// threads, 22 with the padding). A setting the user chose for malloc
// (GLIBC_TUNABLES, or the older MALLOC_*_ variables) is left as he chose it.
void Keep_buffers_between_jobs() {
  if (!User_set_malloc("glibc.malloc.mmap_threshold", "MALLOC_MMAP_THRESHOLD_")) ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
  if (!User_set_malloc("glibc.malloc.trim_threshold", "MALLOC_TRIM_THRESHOLD_")) ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
  if (!User_set_malloc("glibc.malloc.top_pad", "MALLOC_TOP_PAD_")) ::mallopt(M_TOP_PAD, 8 << 20);
}

int Run_batch(const std::vector<Job_entry>& paths, const Run_options& options) {
  // Only the files written after the batch (plots, reports) need the samples.
  Curve_keeping keeping = options.write_files ? Curve_keeping::Kept : Curve_keeping::Released;
  Batch_board board(paths, options.write_files || !options.results_csv.empty());
  std::atomic<size_t> next{0};
  unsigned threads = std::max(1u, std::min<unsigned>(options.jobs, static_cast<unsigned>(paths.size())));
  Curve_reading reading = Curve_reading_sharing(threads);
  Run_on_threads(threads, [&] { Work(paths, options.search, keeping, reading, next, board); },
                 Prepare_job_thread);
  if (board.On_terminal()) std::cerr << "\r\033[K" << std::flush;

  int exit_status = board.Exit_status();
  try {
    if (options.write_files && !board.Kept_outcomes().empty()) options.write_files(board.Kept_outcomes());
    if (!options.results_csv.empty())
      Write_file_atomically(options.results_csv, Results_csv(board.Kept_outcomes()), "results CSV");
  } catch (const Host_error& error) {
    std::cerr << error.Line() << '\n';
    exit_status = 2;
  }
  return exit_status;
}

}  // namespace

void Set_memory_reserve_check(bool (*check)()) { memory_reserve_check = check; }

bool Prepare_job_thread() {
  if (!Prepare_runtime_thread_storage()) return false;
  void* probe = std::malloc(size_t{1} << 20);
  if (probe == nullptr) return false;
  std::free(probe);
  Took_from_reserve();
  bool ready = false;
  try {
    ready = Reset_thread_state().Ok();
    if (ready) Prepare_standard_buffers();
  } catch (const std::bad_alloc&) {
    ready = false;
  }
  // The thread's objects live as long as the thread: made from the reserve,
  // they would keep it from the jobs that need it.
  if (Took_from_reserve()) ready = false;
  if (!ready) End_thread_objects();
  return ready;
}

// Runs `work` on `count` new threads, each beginning as soon as it is
// prepared, while the calling thread starts the others and then waits for
// them all. (Holding the threads until the last one had been started cost a
// batch of 32 short jobs on 8 threads about 0.3 ms, and of 256 on 15 threads
// about 1 ms: the threads start one by one, some 70 µs each.) A thread that
// cannot be started leaves the work to those that run (to the calling thread
// when none can). Even one worker is a thread of its own: every job then
// runs the same way whatever the number of workers, and the calling thread,
// which draws the batch's figures and report, holds none of the jobs'
// thread state.
void Run_on_threads(unsigned count, const std::function<void()>& work, const std::function<bool()>& prepare) {
  std::atomic<unsigned> working{0};
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < count; ++t) {
    try {
      threads.emplace_back([&] {
        if (prepare && !prepare()) return;
        ++working;
        work();
      });
    } catch (const std::system_error&) {
      break;
    } catch (const std::bad_alloc&) {
      break;
    }
  }
  for (std::thread& thread : threads) thread.join();
  if (working == 0) work();
}

int Run_jobs(const std::vector<Job_entry>& entries, const Run_options& options) {
  Keep_buffers_between_jobs();
  if (entries.size() == 1) return Run_single(entries.front(), options);
  return Run_batch(entries, options);
}

int Run_job_files(const std::vector<std::string>& paths, const Run_options& options) {
  std::vector<Job_entry> entries;
  for (const std::string& path : paths) entries.push_back({path, {}});
  return Run_jobs(entries, options);
}

}  // namespace tmet::jobs

