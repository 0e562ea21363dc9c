#include "jobs/run_job.h"

#include <exception>
#include <limits>
#include <new>
#include <system_error>
#include <thread>

#include "jobs/host_error.h"
#include "jobs/input_file.h"
#include "jobs/job_curve.h"
#include "jobs/output_file.h"
#include "jobs/standard_run.h"
#include "jobs/test_session.h"
#include "platform/runtime_thread_storage.h"
#include <tmet/search_kind.h>
#include <tmet/thread_state.h>

namespace tmet::jobs {

namespace {

// Everything about a job that can be found wrong before the settings
// dialog's OK saves the method's configuration: a job that fails here has
// written nothing. The curve and the channel names are read and checked
// before the component is started; further checks of a job belong here or
// in the session's Check_job.
void Check_before_saving(Test_session& session, Job& job, const Run_checks& checks) {
  session.Check_job(job);
  if (!checks.plot_path.empty()) (void)Output_target_of(checks.plot_path, "plot");
}

}  // namespace

namespace {
// The component's part of a job: the calls of Tmet_Class and what they answer.
void Run_component(const Job& job, Curve_table& curve, Set_data_arguments& set_data, const Run_checks& checks,
                   Curve_keeping keeping, Job_outcome& outcome);
}  // namespace

Job_outcome Run_job(const Job& job, const Run_checks& checks, Curve_keeping keeping, const Curve_reading& reading,
                    Component_thread thread) {
  Job asked = job;
  Curve_table curve = Read_job_curve(asked, reading);
  return Run_job_on_curve(asked, std::move(curve), checks, keeping, thread);
}

namespace {

// The component's calls on the calling thread, each side of them a fresh
// component state with the thread's search selection kept: the second one
// frees the component's copy of the curve (and its dialogs) before the
// standard evaluation, as the end of a thread of their own would. The first
// is refused while a Tmet_Class of the thread is alive; the second cannot
// be, the job's instance being gone.
void Run_component_here(const Job& job, Curve_table& curve, Set_data_arguments& set_data, const Run_checks& checks,
                        Curve_keeping keeping, Job_outcome& outcome) {
  auto start_afresh = [kind = Current_search_kind()] {
    Tmet_status reset = Reset_thread_state();
    Set_search_kind(kind);
    return reset;
  };
  Tmet_status started = start_afresh();
  if (!started.Ok()) throw Host_error(job.path, started.message, started.error);
  try {
    Run_component(job, curve, set_data, checks, keeping, outcome);
  } catch (...) {
    start_afresh();
    throw;
  }
  start_afresh();
}

// The same on a thread of their own, which selects the caller's searches;
// the component state ends with the thread.
void Run_component_on_own_thread(const Job& job, Curve_table& curve, Set_data_arguments& set_data,
                                 const Run_checks& checks, Curve_keeping keeping, Job_outcome& outcome) {
  std::exception_ptr failure;
  bool no_memory = false;
  std::thread component;
  try {
    component = std::thread([&, kind = Current_search_kind()] {
      no_memory = !Prepare_runtime_thread_storage();
      if (no_memory) return;
      try {
        Set_search_kind(kind);
        Run_component(job, curve, set_data, checks, keeping, outcome);
      } catch (...) {
        failure = std::current_exception();
      }
    });
  } catch (const std::system_error& error) {
    throw Host_error(job.path, std::string("cannot start a thread: ") + error.code().message());
  }
  component.join();
  if (no_memory) throw std::bad_alloc();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace

Job_outcome Run_job_on_curve(const Job& job, Curve_table curve, const Run_checks& checks, Curve_keeping keeping,
                             Component_thread thread) {
  Job_outcome outcome;
  outcome.job = job.path;
  outcome.job_read = job;
  outcome.method = job.method;
  outcome.channel_names = Channel_names(job, curve);
  // The component's copy of the curve (among its state) is gone when the
  // standard evaluation takes its copies, so that a long curve is not held
  // four times over. The component's argument is made on this thread, so
  // that the memory it frees when the component is done is at hand for
  // those copies.
  {
    Set_data_arguments set_data(job, curve);
    if (thread == Component_thread::Calling) Run_component_here(job, curve, set_data, checks, keeping, outcome);
    else Run_component_on_own_thread(job, curve, set_data, checks, keeping, outcome);
  }
  outcome.standard = Standard_report_of(job, outcome);
  return outcome;
}

namespace {

void Run_component(const Job& job, Curve_table& curve, Set_data_arguments& set_data, const Run_checks& checks,
                   Curve_keeping keeping, Job_outcome& outcome) {
  // The standard evaluation after the method reads the samples of tensile
  // and compression curves.
  bool standard_reads_samples = job.method == "拉伸试验" || job.method == "压缩试验";
  if (keeping == Curve_keeping::Kept || standard_reads_samples) outcome.curve = Share_curve(std::move(curve));
  else {
    Curve_table named;
    named.names = std::move(curve.names);
    named.metadata = std::move(curve.metadata);
    outcome.curve = Share_curve(std::move(named));
  }
  curve = Curve_table();

  Test_session session(job.path);
  session.Start();
  session.Select_method(job.method, outcome.channel_names);
  Job checked = job;
  Check_before_saving(session, checked, checks);
  outcome.job_read = checked;  // the specimen as the component takes it
  session.Apply_settings(checked);
  session.Evaluate(checked, set_data, outcome);
}

}  // namespace

}  // namespace tmet::jobs

