// The compiled part of the Python package tmet (module tmet._tmet): runs
// jobs held in memory and job files through the job session, each on a
// fresh component state with the GIL released. A job's fields come as the
// Python objects they are (dicts, lists, numbers, texts) and the answer goes
// back as Python objects, with no JSON text in between; errors become the
// package's exceptions (tmet.errors), carrying the component's error kind.
// It also reads curve files with the job library's reader.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cmath>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <tuple>
#include <utility>

#include <nlohmann/json.hpp>

#include "jobs/batch.h"
#include "jobs/job_file.h"
#include "jobs/curve_csv.h"
#include "jobs/host_error.h"
#include "jobs/machine_export.h"
#include "jobs/memory_job.h"
#include "jobs/output.h"
#include "jobs/result_details.h"
#include "jobs/search_option.h"
#include "jobs/standard_output.h"
#include "jobs/status_meaning.h"
#include "jobs/test_session.h"
#include "platform/runtime_thread_storage.h"
#include "python/memory_reserve.h"
#include <tmet/component_folder.h>
#include <tmet/version.h>

namespace py = pybind11;

namespace tmet::python {

using namespace tmet::jobs;

namespace {

// Blocks nest as deep as a job file's may (Most_json_depth); a block that
// holds itself is deeper than any.

// A job's fields as the reader takes them, from the Python objects given.
nlohmann::json Json_of(py::handle value, const std::string& name, int depth = 0) {
  if (depth >= Most_json_depth)
    throw Host_error(name, "arrays and objects nested more than " + std::to_string(Most_json_depth) +
                               " deep, or a block that holds itself");
  if (value.is_none()) return nullptr;
  if (py::isinstance<py::bool_>(value)) return value.cast<bool>();
  if (py::isinstance<py::int_>(value)) return value.cast<long long>();
  if (py::isinstance<py::float_>(value)) return value.cast<double>();
  if (py::isinstance<py::str>(value)) return value.cast<std::string>();
  if (py::isinstance<py::dict>(value)) {
    nlohmann::json object = nlohmann::json::object();
    for (auto [key, item] : value.cast<py::dict>()) {
      if (!py::isinstance<py::str>(key)) throw Host_error(name, "the keys of a block must be texts");
      object[key.cast<std::string>()] = Json_of(item, name, depth + 1);
    }
    return object;
  }
  if (py::isinstance<py::list>(value) || py::isinstance<py::tuple>(value)) {
    nlohmann::json array = nlohmann::json::array();
    for (py::handle item : value) array.push_back(Json_of(item, name, depth + 1));
    return array;
  }
  // numpy scalars and arrays, as the plain values they hold.
  if (py::hasattr(value, "tolist")) return Json_of(value.attr("tolist")(), name, depth + 1);
  throw Host_error(name, std::string(py::str(value.get_type().attr("__name__"))) + " cannot be given in a job");
}

// A value of the output object as the Python object it reads as (the keys
// of an object in their order when the value keeps it).
template <typename Json>
py::object Python_of(const Json& value) {
  switch (value.type()) {
    case nlohmann::detail::value_t::null: return py::none();
    case nlohmann::detail::value_t::boolean: return py::bool_(value.template get<bool>());
    case nlohmann::detail::value_t::number_integer: return py::int_(value.template get<long long>());
    case nlohmann::detail::value_t::number_unsigned: return py::int_(value.template get<unsigned long long>());
    case nlohmann::detail::value_t::number_float: return py::float_(value.template get<double>());
    case nlohmann::detail::value_t::string: return py::str(value.template get<std::string>());
    case nlohmann::detail::value_t::array: {
      py::list list;
      for (const Json& item : value) list.append(Python_of(item));
      return list;
    }
    case nlohmann::detail::value_t::object: {
      py::dict dict;
      for (const auto& [key, item] : value.items()) dict[py::str(key)] = Python_of(item);
      return dict;
    }
    default: return py::none();
  }
}

// What the component answered; the curve is kept for a job file's answer
// only (the caller of an evaluation holds its arrays).
struct Native_outcome {
  Job_outcome outcome;
};

enum class Curve_held { By_caller, In_answer };

using Curve_array = py::array_t<double, py::array::c_style | py::array::forcecast>;

// The package's ResultValue (a tuple type), handed over once when the
// package is imported and kept for the life of the process.
PyTypeObject*& Result_value_type() {
  static PyTypeObject* type = nullptr;
  return type;
}

void Use_result_value(py::type result_value) {
  if (!PyType_IsSubtype(reinterpret_cast<PyTypeObject*>(result_value.ptr()), &PyTuple_Type))
    throw Host_error("ResultValue", "must be a tuple type");
  Result_value_type() = reinterpret_cast<PyTypeObject*>(result_value.release().ptr());
}

py::object Text(const std::string& text) { return py::str(text.data(), text.size()); }

// One result as a ResultValue (name, key, symbol, value or None, unit,
// computed, why), made as the tuple it is, without calling its constructor
// (value None when the result was not calculated).
py::object Result_value_of(const Named_result& result, const Result_detail& detail) {
  std::array<py::object, 7> items{Text(result.name),
                                  Text(detail.key),
                                  Text(detail.symbol),
                                  detail.computed ? py::object(py::float_(Shown_value(result.value))) : py::none(),
                                  Text(detail.unit),
                                  py::bool_(detail.computed),
                                  Text(detail.why)};
  PyTypeObject* type = Result_value_type();
  if (type == nullptr) throw Host_error("ResultValue", "the package tmet did not hand over its ResultValue");
  py::object value = py::reinterpret_steal<py::object>(type->tp_alloc(type, 7));
  if (!value) throw py::error_already_set();
  for (size_t k = 0; k < items.size(); ++k) PyTuple_SET_ITEM(value.ptr(), k, items[k].release().ptr());
  return value;
}

// The component's answer as made while the GIL is released: the outcome
// (without its samples, unless kept) and the details of its results.
struct Native_answer {
  std::unique_ptr<Native_outcome> native;
  std::vector<Result_detail> details;
};

Native_answer Answer_of(Job_outcome outcome, Curve_held curve = Curve_held::By_caller) {
  Native_answer answer{std::make_unique<Native_outcome>(), Result_details_of(outcome)};
  answer.native->outcome = std::move(outcome);
  if (curve == Curve_held::By_caller) {  // the samples go, the metadata stays
    Curve_table kept;
    kept.metadata = answer.native->outcome.curve->metadata;
    answer.native->outcome.curve = Share_curve(std::move(kept));
  }
  return answer;
}

// The answer as tmet.Result takes it: (outcome, status, {key: ResultValue}
// in slot order), made with no Python code run. The outcome moves into the
// answer; the details stay with the caller (a batch frees them once its
// jobs have ended: freeing memory that a job's thread holds waits for that
// thread's heap while the thread works in it).
using Answer = py::tuple;

Answer Python_answer(Native_answer& answer) {
  const Job_outcome& outcome = answer.native->outcome;
  py::dict results;
  for (size_t k = 0; k < answer.details.size(); ++k)
    results[Text(answer.details[k].key)] = Result_value_of(outcome.results[k], answer.details[k]);
  int status = outcome.status;
  return py::make_tuple(py::cast(std::move(answer.native)), status, std::move(results));
}

Search_choice Search_of(const std::string& search) {
  Search_choice choice = Search_choice::Fast;
  if (!Parse_search_choice(search, choice))
    throw Host_error("search", "must be \"fast\" or \"reference\", not \"" + search + "\"");
  return choice;
}

void Check_arrays(const Curve_array& load, const Curve_array& deformation, const std::string& name) {
  if (load.ndim() != 1 || deformation.ndim() != 1)
    throw Host_error(name, "load and extension must be one-dimensional arrays");
  if (load.shape(0) != deformation.shape(0))
    throw Host_error(name, "load has " + std::to_string(load.shape(0)) + " values but extension has " +
                               std::to_string(deformation.shape(0)));
}

// One curve through the session on the calling thread's fresh component
// state, as `tmet run` runs a job.
Native_answer Evaluate_job(const Job& job, const Curve_array& load, const Curve_array& deformation,
                           const std::string& name, Search_choice choice) {
  size_t rows = static_cast<size_t>(load.shape(0));
  return Answer_of(Run_on_fresh_state([&] {
    Use_search_choice(choice);
    return Run_job_on_curve(job, Curve_of_arrays(load.data(), deformation.data(), rows, name), {},
                            Curve_keeping::Kept, Component_thread::Calling);
  }));
}

// Everything but the reading of the arguments and the making of the answer's
// Python objects runs with the GIL released.
Answer Evaluate(const py::dict& fields, const Curve_array& load, const Curve_array& deformation,
                const std::string& name, const std::string& search) {
  Check_arrays(load, deformation, name);
  nlohmann::json given = Json_of(fields, name);
  std::optional<Native_answer> answer;
  {
    py::gil_scoped_release released;
    Search_choice choice = Search_of(search);
    answer = Evaluate_job(Job_of_fields(given, name), load, deformation, name, choice);
  }
  return Python_answer(*answer);
}

// The answers of a batch as its jobs finish: each job marks its own done,
// and the caller waits for the next in the batch's order. The marks are
// atomic, so that a job takes the lock only when the caller sleeps on its
// answer (a job and the caller each store their side before they read the
// other's, so that one of them sees the other).
class Batch_answers {
 public:
  explicit Batch_answers(size_t count)
      : answers_(count), failures_(count), done_(std::make_unique<std::atomic<bool>[]>(count)) {}

  // On a job's thread, once per job.
  void Finish(size_t k, std::optional<Native_answer> answer, std::exception_ptr failure) {
    answers_[k] = std::move(answer);
    failures_[k] = std::move(failure);
    done_[k].store(true);
    if (awaited_.load() != k) return;
    std::lock_guard<std::mutex> lock(mutex_);
    finished_.notify_one();
  }

  // On the caller's thread: waits until job k is done.
  void Await(size_t k) {
    std::unique_lock<std::mutex> lock(mutex_);
    awaited_.store(k);
    finished_.wait(lock, [&] { return Done(k); });
  }

  // Whether job k is done (without waiting).
  bool Done(size_t k) const { return done_[k].load(); }

  std::optional<Native_answer>& Answer(size_t k) { return answers_[k]; }
  const std::exception_ptr& Failure(size_t k) const { return failures_[k]; }

 private:
  std::vector<std::optional<Native_answer>> answers_;
  std::vector<std::exception_ptr> failures_;
  std::unique_ptr<std::atomic<bool>[]> done_;
  std::atomic<size_t> awaited_{static_cast<size_t>(-1)};
  std::mutex mutex_;
  std::condition_variable finished_;
};

// The thread that runs a batch's jobs, joined (with the GIL released) before
// anything the jobs read goes, also when an error leaves early.
struct Joined_at_end {
  std::thread& thread;
  void Join() {
    if (!thread.joinable()) return;
    py::gil_scoped_release released;
    thread.join();
  }
  ~Joined_at_end() { Join(); }
};

// The nlohmann form of each job's fields, each curve's arrays checked in
// turn; a batch gives most curves the same fields object, which is
// converted once.
std::vector<nlohmann::json> Given_fields(const std::vector<py::dict>& fields, const std::vector<Curve_array>& loads,
                                         const std::vector<Curve_array>& deformations,
                                         const std::vector<std::string>& names) {
  std::vector<nlohmann::json> given;
  given.reserve(fields.size());
  for (size_t k = 0; k < fields.size(); ++k) {
    Check_arrays(loads[k], deformations[k], names[k]);
    given.push_back(k > 0 && fields[k].is(fields[k - 1]) ? given.back() : Json_of(fields[k], names[k]));
  }
  return given;
}

// A batch: every curve evaluated as Evaluate does, on `threads` native
// threads (started by a thread of the batch's own) with the GIL released.
// The calling thread meanwhile makes each answer's Python objects, in the
// batch's order as the jobs finish, and hands it to `make` (with its index)
// when given: the answers are ready when the last job is. The first failure
// (in the batch's order) is raised after all have run.
std::vector<py::object> Evaluate_many(const std::vector<py::dict>& fields, const std::vector<Curve_array>& loads,
                                      const std::vector<Curve_array>& deformations,
                                      const std::vector<std::string>& names, const std::string& search,
                                      unsigned threads, const std::optional<py::function>& make) {
  size_t count = fields.size();
  if (loads.size() != count || deformations.size() != count || names.size() != count)
    throw Host_error("evaluate_many", "the batch's lists differ in length");
  std::vector<nlohmann::json> given = Given_fields(fields, loads, deformations, names);
  Search_choice choice = Search_of(search);
  Batch_answers batch(count);
  // The failure of a job that could not get memory, made before the batch.
  const std::exception_ptr out_of_memory = std::make_exception_ptr(std::bad_alloc());
  Batch_memory_reserve reserve;
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t k = next++; k < count; k = next++) {
      Took_from_memory_reserve();  // what earlier work took is not this job's
      std::optional<Native_answer> answer;
      std::exception_ptr failure;
      try {
        answer = Evaluate_job(Job_of_fields(given[k], names[k]), loads[k], deformations[k], names[k], choice);
      } catch (...) {
        failure = std::current_exception();
      }
      bool took = Took_from_memory_reserve();
      Refill_memory_reserve();
      if (took) {
        answer.reset();
        failure = out_of_memory;
      }
      batch.Finish(k, std::move(answer), std::move(failure));
    }
  };
  unsigned workers = std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(count)));
  // The runner's thread prepares the runtime's storage as the job threads
  // do; without it no job can run, and each fails as out of memory.
  auto run_all = [&] {
    if (Prepare_runtime_thread_storage()) return Run_on_threads(workers, work, Prepare_job_thread);
    for (size_t k = 0; k < count; ++k) batch.Finish(k, std::nullopt, out_of_memory);
  };
  std::thread runner;
  try {
    runner = std::thread(run_all);
  } catch (const std::system_error&) {
    // No thread for the runner: the jobs run here, before their answers are made.
    py::gil_scoped_release released;
    run_all();
  }
  Joined_at_end joined{runner};
  std::vector<py::object> done;
  done.reserve(count);
  std::exception_ptr made_wrong;  // the first error of make, raised once all jobs have run
  bool failed = false;
  for (size_t k = 0; k < count; ++k) {
    if (!batch.Done(k)) {
      py::gil_scoped_release released;
      batch.Await(k);
    }
    failed = failed || batch.Failure(k);
    if (failed || made_wrong) continue;
    try {
      Answer answer = Python_answer(*batch.Answer(k));
      done.push_back(make ? (*make)(k, std::move(answer)) : std::move(answer));
    } catch (...) {
      made_wrong = std::current_exception();
    }
  }
  joined.Join();
  for (size_t k = 0; k < count; ++k)
    if (batch.Failure(k)) std::rethrow_exception(batch.Failure(k));
  if (made_wrong) std::rethrow_exception(made_wrong);
  return done;
}

Answer Run_job_file(const std::string& path, const std::string& search) {
  std::optional<Native_answer> answer;
  {
    py::gil_scoped_release released;
    Search_choice choice = Search_of(search);
    answer = Answer_of(Run_on_fresh_state([&] {
      Use_search_choice(choice);
      return Run_job(Read_job_file(path), {}, Curve_keeping::Kept, {}, Component_thread::Calling);
    }), Curve_held::In_answer);
  }
  return Python_answer(*answer);
}

// Applies a settings block for a method and saves it, evaluating nothing.
std::string Configure(const std::string& method, const py::dict& settings) {
  nlohmann::json fields = {{"method", Method_name_of(method)}, {"settings", Json_of(settings, "settings")}};
  py::gil_scoped_release released;
  Job job = Job_of_fields(fields, "settings");
  Run_on_fresh_state([&] {
    Test_session session("settings");
    session.Start();
    session.Select_method(job.method, {"负荷", "变形"});
    session.Apply_settings(job);
    return Job_outcome{};
  });
  return Component_file_path("tmet.ini");
}

std::vector<std::string> Methods() {
  std::vector<std::string> methods;
  py::gil_scoped_release released;
  Run_on_fresh_state([&] {
    Test_session session("methods");
    session.Start();
    methods = session.Methods();
    return Job_outcome{};
  });
  return methods;
}

py::object Dialog_of(const Job_outcome& outcome) {
  if (!outcome.dialog) return py::none();
  py::dict dialog;
  dialog["caption"] = outcome.dialog->caption;
  dialog["tab"] = outcome.dialog->tab;
  return dialog;
}

// A curve's channels as (name, values) pairs, the values the component's
// 32-bit floats as doubles.
using Named_channels = std::vector<std::pair<std::string, py::array_t<double>>>;

Named_channels Channels_of(const Curve_table& curve) {
  Named_channels channels;
  for (size_t c = 0; c < curve.channels.size(); ++c) {
    const std::vector<float>& column = curve.channels[c];
    py::array_t<double> values(static_cast<py::ssize_t>(column.size()));
    double* out = values.mutable_data();
    for (size_t r = 0; r < column.size(); ++r) out[r] = static_cast<double>(column[r]);
    channels.emplace_back(c < curve.names.size() ? curve.names[c] : std::string(), std::move(values));
  }
  return channels;
}

// A curve file read as a job reads it: a machine's export as written, the
// load and deformation channels named (with their units, or those the file
// shows) converted to N and mm: the channels, the metadata lines, and the
// names of the load and deformation channels the request resolved.
using Curve_read = std::tuple<Named_channels, std::vector<std::string>, std::optional<std::string>,
                              std::optional<std::string>>;

std::optional<Channel_request> Request_of(const std::string& channel, const std::string& unit,
                                          std::optional<double> gauge_mm, std::optional<double> area_mm2) {
  if (channel.empty()) return std::nullopt;
  return Channel_request{channel, unit, gauge_mm, area_mm2};
}

Curve_read Read_curve(const std::string& path, const std::string& load, const std::string& load_unit,
                      const std::string& deformation, const std::string& deformation_unit,
                      std::optional<std::string> sheet, std::optional<double> gauge_mm,
                      std::optional<double> area_mm2) {
  Export_reading reading;
  {
    py::gil_scoped_release released;
    Curve_request request;
    request.sheet = std::move(sheet);
    request.load = Request_of(load, load_unit, std::nullopt, area_mm2);
    request.deformation = Request_of(deformation, deformation_unit, gauge_mm, std::nullopt);
    reading = Read_machine_export(path, request);
  }
  return {Channels_of(reading.table), std::move(reading.table.metadata), reading.load_name, reading.deformation_name};
}

void Raise_package_error(const std::string& kind, const std::string& file, const std::string& message) {
  py::object errors = py::module_::import("tmet.errors");
  const char* name = kind == "input" ? "InputError" : kind == Error_kind_name(Tmet_error_kind::File_error) ? "SettingsFileError"
                                                                                                   : "ComponentError";
  py::object type = errors.attr(name);
  py::object error = type(message, file, kind);
  PyErr_SetObject(type.ptr(), error.ptr());
}

void Translate(std::exception_ptr failure) {
  try {
    if (failure) std::rethrow_exception(failure);
  } catch (const Host_error& error) {
    bool input = error.Kind() == Tmet_error_kind::None;
    Raise_package_error(input ? "input" : Error_kind_name(error.Kind()), error.File(), error.what());
  } catch (const Tmet_error& error) {
    Raise_package_error(Error_kind_name(error.Kind()), "", error.what());
  } catch (const std::bad_alloc&) {
    std::string kind = Error_kind_name(Tmet_error_kind::Out_of_memory);
    Raise_package_error(kind, "", kind);
  }
}

}  // namespace

}  // namespace tmet::python

using namespace tmet;
using namespace tmet::python;

PYBIND11_MODULE(_tmet, module) {
  module.doc() = "The compiled part of tmet: jobs run through the component as `tmet run` runs them.";
  module.attr("version") = TMET_VERSION;
  py::register_exception_translator(Translate);
  py::class_<Native_outcome>(module, "Outcome", "What the component answered")
      .def_property_readonly("job", [](const Native_outcome& n) { return n.outcome.job; })
      .def_property_readonly("method", [](const Native_outcome& n) { return n.outcome.method; })
      .def_property_readonly("area", [](const Native_outcome& n) { return Shown_value(n.outcome.area); })
      .def_property_readonly("messages", [](const Native_outcome& n) { return n.outcome.messages; })
      .def_property_readonly("events", [](const Native_outcome& n) { return n.outcome.events; })
      .def_property_readonly("information", [](const Native_outcome& n) { return n.outcome.information; })
      .def_property_readonly("warnings", [](const Native_outcome& n) { return n.outcome.warnings; })
      .def_property_readonly("settings_file", [](const Native_outcome& n) { return n.outcome.settings_file; })
      .def_property_readonly("metadata", [](const Native_outcome& n) { return n.outcome.curve->metadata; })
      .def_property_readonly("dialog", [](const Native_outcome& n) { return Dialog_of(n.outcome); })
      .def_property_readonly("points",
                             [](const Native_outcome& n) {
                               std::vector<std::pair<int32_t, int>> points;
                               for (const Mark_point& p : n.outcome.points) points.emplace_back(p.row, p.channel);
                               return points;
                             })
      .def_property_readonly("line",
                             [](const Native_outcome& n) {
                               const Line_report& l = n.outcome.line;
                               return std::make_tuple(std::make_pair(Shown_value(l.x[0]), Shown_value(l.x[1])),
                                                      std::make_pair(Shown_value(l.y[0]), Shown_value(l.y[1])),
                                                      int{l.x_channel}, int{l.y_channel});
                             })
      .def("standard",
           [](const Native_outcome& n) {
             return n.outcome.standard ? Python_of(Standard_object(*n.outcome.standard)) : py::object(py::none());
           })
      .def("curve", [](const Native_outcome& n) { return Channels_of(*n.outcome.curve); })
      .def("output", [](const Native_outcome& n) {
        std::string text;
        {
          py::gil_scoped_release released;
          text = Outcome_json(n.outcome);
        }
        return Python_of(nlohmann::ordered_json::parse(text));
      });
  module.def("evaluate", &Evaluate, py::arg("fields"), py::arg("load"), py::arg("deformation"),
             py::arg("name"), py::arg("search"));
  module.def("evaluate_many", &Evaluate_many, py::arg("fields"), py::arg("loads"), py::arg("deformations"),
             py::arg("names"), py::arg("search"), py::arg("threads"), py::arg("make") = py::none());
  module.def("use_result_value", &Use_result_value, py::arg("result_value"));
  module.def("run_job", &Run_job_file, py::arg("path"), py::arg("search"));
  module.def("read_curve", &Read_curve, py::arg("path"), py::arg("load"), py::arg("load_unit"),
             py::arg("deformation"), py::arg("deformation_unit"), py::arg("sheet"), py::arg("gauge_mm"),
             py::arg("area_mm2"));
  module.def("configure", &Configure, py::arg("method"), py::arg("settings"));
  module.def("methods", &Methods);
  module.def("status_meaning", [](int code) { return std::string(Status_meaning(code)); });
  module.def("method_name", &Method_name_of);
  module.def("set_folder", [](const std::string& folder) { Set_component_folder(folder); });
  module.def("settings_file", [] { return Component_file_path("tmet.ini"); });
}
