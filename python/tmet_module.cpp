// The compiled part of the Python package tmet (module tmet._tmet): runs
// jobs held in memory and job files through the same code as `tmet run`,
// each on a fresh component state with the GIL released, and hands back the
// output object as JSON text with the details of each result. Errors become
// the package's exceptions (tmet.errors), carrying the component's error kind.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <atomic>
#include <cmath>
#include <exception>
#include <thread>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>

#include "capi/binding_job.h"
#include "capi/component_session.h"
#include "capi/result_details.h"
#include "capi/status_meaning.h"
#include "jobs/batch.h"
#include "jobs/host_error.h"
#include "jobs/output.h"
#include "jobs/search_option.h"
#include <tmet/component_folder.h>
#include <tmet/version.h>

namespace py = pybind11;

namespace tmet::python {

using namespace tmet::bindings;
using namespace tmet::jobs;

namespace {

// Each result as (name, symbol, value or None, unit, computed, why), and the
// status, so that the common questions need no reading of the JSON text.
using Result_tuple = std::tuple<std::string, std::string, std::optional<double>, std::string, bool, std::string>;

// What the component answered, kept for the output object, which is made
// when first asked for (with the standards evaluation it costs as much as a
// short evaluation). The curve is not kept.
struct Native_outcome {
  Job_outcome outcome;
  std::once_flag made;
  std::string json;

  const std::string& Json() {
    std::call_once(made, [this] { json = Outcome_json(outcome); });
    return json;
  }
};

using Answer = std::tuple<std::unique_ptr<Native_outcome>, int, std::vector<Result_tuple>>;
using Curve_array = py::array_t<double, py::array::c_style | py::array::forcecast>;

Answer Answer_of(Job_outcome outcome) {
  std::vector<Result_tuple> results;
  std::vector<Result_detail> details = Result_details_of(outcome);
  for (size_t k = 0; k < details.size(); ++k) {
    const Named_result& result = outcome.results[k];
    std::optional<double> value;
    if (std::isfinite(result.value)) value = Shown_value(result.value);
    results.emplace_back(result.name, details[k].symbol, value, details[k].unit, details[k].computed, details[k].why);
  }
  int status = outcome.status;
  auto native = std::make_unique<Native_outcome>();
  native->outcome = std::move(outcome);
  native->outcome.curve = Curve_table{};
  return {std::move(native), status, std::move(results)};
}

Search_choice Search_of(const std::string& search) {
  Search_choice choice = Search_choice::Fast;
  if (!Parse_search_choice(search, choice))
    throw Host_error("search", "must be \"fast\" or \"reference\", not \"" + search + "\"");
  return choice;
}

// Everything but the reading of the arguments and the making of the answer's
// Python objects runs with the GIL released.
Answer Evaluate(const std::string& fields_json, const Curve_array& load, const Curve_array& deformation,
                const std::string& name, const std::string& search) {
  if (load.ndim() != 1 || deformation.ndim() != 1)
    throw Host_error(name, "load and extension must be one-dimensional arrays");
  if (load.shape(0) != deformation.shape(0))
    throw Host_error(name, "load has " + std::to_string(load.shape(0)) + " values but extension has " +
                               std::to_string(deformation.shape(0)));
  const double* load_values = load.data();
  const double* deformation_values = deformation.data();
  size_t rows = static_cast<size_t>(load.shape(0));
  Answer answer;
  {
    py::gil_scoped_release released;
    Search_choice choice = Search_of(search);
    Job job = Job_of_fields(fields_json, name);
    answer = Answer_of(Run_on_fresh_state([&] {
      Use_search_choice(choice);
      return Run_job_on_curve(job, Curve_of_arrays(load_values, deformation_values, rows, name), {},
                              Curve_keeping::Kept, Component_thread::Calling);
    }));
  }
  return answer;
}

// A batch: every curve evaluated as Evaluate does, on `threads` native
// threads with the GIL released for the whole batch. The first failure (in
// the batch's order) is raised after all have run.
std::vector<Answer> Evaluate_many(const std::vector<std::string>& fields_json, const std::vector<Curve_array>& loads,
                                  const std::vector<Curve_array>& deformations, const std::vector<std::string>& names,
                                  const std::string& search, unsigned threads) {
  size_t count = fields_json.size();
  if (loads.size() != count || deformations.size() != count || names.size() != count)
    throw Host_error("evaluate_many", "the batch's lists differ in length");
  for (size_t k = 0; k < count; ++k) {
    if (loads[k].ndim() != 1 || deformations[k].ndim() != 1)
      throw Host_error(names[k], "load and extension must be one-dimensional arrays");
    if (loads[k].shape(0) != deformations[k].shape(0))
      throw Host_error(names[k], "load has " + std::to_string(loads[k].shape(0)) + " values but extension has " +
                                     std::to_string(deformations[k].shape(0)));
  }
  std::vector<std::optional<Answer>> answers(count);
  std::vector<std::exception_ptr> failures(count);
  {
    py::gil_scoped_release released;
    Search_choice choice = Search_of(search);
    std::atomic<size_t> next{0};
    auto work = [&] {
      for (size_t k = next++; k < count; k = next++) {
        try {
          Job job = Job_of_fields(fields_json[k], names[k]);
          size_t rows = static_cast<size_t>(loads[k].shape(0));
          answers[k] = Answer_of(Run_on_fresh_state([&] {
            Use_search_choice(choice);
            return Run_job_on_curve(job, Curve_of_arrays(loads[k].data(), deformations[k].data(), rows, names[k]), {},
                                    Curve_keeping::Kept, Component_thread::Calling);
          }));
        } catch (...) {
          failures[k] = std::current_exception();
        }
      }
    };
    Run_on_threads(std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(count))), work, Prepare_job_thread);
  }
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
  std::vector<Answer> done;
  done.reserve(count);
  for (std::optional<Answer>& answer : answers) done.push_back(std::move(*answer));
  return done;
}

Answer Run_job_file(const std::string& path, const std::string& search) {
  py::gil_scoped_release released;
  Search_choice choice = Search_of(search);
  return Answer_of(Run_on_fresh_state([&] {
    Use_search_choice(choice);
    return Run_job(Read_job_file(path), {}, Curve_keeping::Kept, {}, Component_thread::Calling);
  }));
}

// Applies a settings block for a method and saves it, evaluating nothing.
std::string Configure(const std::string& method, const std::string& settings_json) {
  py::gil_scoped_release released;
  Run_on_fresh_state([&] {
    Component_session session(nullptr);
    session.Start();
    session.Select_method(method);
    session.Apply_settings_json(settings_json);
    return Job_outcome{};
  });
  return Component_file_path("tmet.ini");
}

std::vector<std::string> Methods() {
  std::vector<std::string> methods;
  py::gil_scoped_release released;
  Run_on_fresh_state([&] {
    Component_session session(nullptr);
    session.Start();
    methods = session.Methods();
    return Job_outcome{};
  });
  return methods;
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
  py::class_<Native_outcome>(module, "Outcome", "What the component answered; json() is the output object")
      .def("json", [](Native_outcome& native) {
        const std::string* json = nullptr;
        {
          py::gil_scoped_release released;
          json = &native.Json();
        }
        return *json;
      });
  module.def("evaluate", &Evaluate, py::arg("fields_json"), py::arg("load"), py::arg("deformation"),
             py::arg("name"), py::arg("search"));
  module.def("evaluate_many", &Evaluate_many, py::arg("fields_json"), py::arg("loads"), py::arg("deformations"),
             py::arg("names"), py::arg("search"), py::arg("threads"));
  module.def("run_job", &Run_job_file, py::arg("path"), py::arg("search"));
  module.def("configure", &Configure, py::arg("method"), py::arg("settings_json"));
  module.def("methods", &Methods);
  module.def("status_meaning", [](int code) { return std::string(Status_meaning(code)); });
  module.def("method_name", &Method_name_of);
  module.def("set_folder", [](const std::string& folder) { Set_component_folder(folder); });
  module.def("settings_file", [] { return Component_file_path("tmet.ini"); });
}
