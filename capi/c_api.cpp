// The C interface (tmet/tmet.h) over Component_session: every call checks
// its handle and arguments, runs on the handle's own thread only, and turns
// any exception into an error code and the thread's last error text.
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <thread>

#include "capi/component_session.h"
#include "capi/curve_file.h"
#include "jobs/status_meaning.h"
#include "jobs/host_error.h"
#include "platform/thread_storage.h"
#include <tmet/component_folder.h>
#include <tmet/tmet.h>

using namespace tmet;
using namespace tmet::bindings;
using namespace tmet::jobs;
using namespace tmet::standard;

struct tmet_curve {
  tmet::bindings::Curve_file file;
};

struct tmet_component {
  std::thread::id owner = std::this_thread::get_id();
  Component_session session;

  explicit tmet_component(const tmet_callbacks* callbacks) : session(callbacks) {}
};

namespace tmet::bindings {
namespace {

// The thread's texts are made on first use (platform/thread_storage.h); a
// last error that could not be kept for want of memory reads "out of memory".
[[gnu::tls_model("initial-exec")]] thread_local std::string* last_error = nullptr;
[[gnu::tls_model("initial-exec")]] thread_local bool last_error_lost = false;
[[gnu::tls_model("initial-exec")]] thread_local std::string* settings_path = nullptr;
[[gnu::tls_model("initial-exec")]] thread_local tmet_component* live_component = nullptr;

// As the tmet program does: TMET_FOLDER, when set, is the folder of the
// settings file, taken once when the library is loaded.
[[maybe_unused]] const bool folder_from_environment = [] {
  const char* folder = std::getenv("TMET_FOLDER");
  if (folder == nullptr || *folder == '\0') return false;
  Set_component_folder(folder);
  return true;
}();

tmet_error Fail(tmet_error code, const std::string& why) noexcept {
  try {
    Thread_object(last_error) = why;
    last_error_lost = false;
  } catch (const std::bad_alloc&) {
    last_error_lost = true;
  }
  return code;
}

tmet_error Code_of(Tmet_error_kind kind) {
  if (kind == Tmet_error_kind::None) return TMET_ERROR_INPUT;
  return static_cast<tmet_error>(static_cast<int>(kind));
}

// Runs a call with every exception turned into an error code and the
// thread's last error.
template <typename Call>
tmet_error Caught(Call call) {
  try {
    return call();
  } catch (const Host_error& error) {
    return Fail(Code_of(error.Kind()), error.Shown_file() + ": " + error.what());
  } catch (const std::bad_alloc&) {
    return Fail(TMET_ERROR_OUT_OF_MEMORY, "out of memory");
  } catch (const std::exception& error) {
    return Fail(TMET_ERROR_INTERNAL, error.what());
  } catch (...) {
    return Fail(TMET_ERROR_INTERNAL, "an unknown fault");
  }
}

// Runs one call on a handle: the handle's thread only, never from inside one
// of its callbacks, no exception out.
template <typename Call>
tmet_error Guarded(tmet_component* component, Call call) {
  if (component == nullptr) return Fail(TMET_ERROR_INPUT, "no component (a null handle)");
  if (component->owner != std::this_thread::get_id())
    return Fail(TMET_ERROR_WRONG_THREAD, "the component belongs to another thread");
  if (component->session.In_callback())
    return Fail(TMET_ERROR_STATE, "the component cannot be called from inside one of its callbacks");
  return Caught([&] { return call(component->session); });
}

template <typename Call>
tmet_error Guarded_outcome(tmet_component* component, Call call) {
  return Guarded(component, [&](Component_session& session) {
    if (!session.Has_outcome()) return Fail(TMET_ERROR_STATE, "no evaluation has answered yet");
    return call(session);
  });
}

tmet_error Null_argument(const char* name) { return Fail(TMET_ERROR_INPUT, std::string("\"") + name + "\" is null"); }

tmet_error Past_end(const char* what, size_t index, size_t count) {
  return Fail(TMET_ERROR_INPUT, std::string(what) + " " + std::to_string(index) + " is past the end (" +
                                    std::to_string(count) + " in all)");
}

void Fill_result(const Component_session& session, size_t index, tmet_result* result) {
  const Named_result& named = session.Outcome().results[index];
  const Result_detail& detail = session.Details()[index];
  result->name = named.name.c_str();
  result->symbol = detail.symbol.c_str();
  result->unit = detail.unit.c_str();
  result->value = Shown_value(named.value);
  result->computed = detail.computed ? 1 : 0;
  result->why = detail.why.c_str();
}

// The standards evaluation of the last evaluation, or a state error.
template <typename Call>
tmet_error Guarded_standard(tmet_component* component, Call call) {
  return Guarded_outcome(component, [&](Component_session& session) {
    if (!session.Outcome().standard)
      return Fail(TMET_ERROR_STATE, "the method " + session.Outcome().method + " has no standards evaluation");
    return call(*session.Outcome().standard);
  });
}

void Fill_quantity(const standard::Quantity& q, tmet_standard_quantity* out) {
  out->symbol = q.symbol.c_str();
  out->unit = q.unit.c_str();
  out->determined = q.value ? 1 : 0;
  out->value = q.value.value_or(0);
  out->row = q.row;
  out->code = Refusal_code_name(q.why.code);
  out->why = q.why.sentence.c_str();
}

}  // namespace
}  // namespace tmet::bindings

extern "C" {

const char* tmet_last_error(void) {
  if (last_error_lost) return "out of memory";
  return last_error == nullptr ? "" : last_error->c_str();
}

const char* tmet_error_name(tmet_error error) {
  switch (error) {
    case TMET_OK: return "ok";
    case TMET_ERROR_OVERFLOW: return "overflow";
    case TMET_ERROR_DIVISION_BY_ZERO: return "division by zero";
    case TMET_ERROR_SUBSCRIPT_OUT_OF_RANGE: return "subscript out of range";
    case TMET_ERROR_TYPE_MISMATCH: return "type mismatch";
    case TMET_ERROR_FILE: return "file error";
    case TMET_ERROR_OUT_OF_MEMORY: return "out of memory";
    case TMET_ERROR_INTERNAL: return "internal error";
    case TMET_ERROR_INPUT: return "input";
    case TMET_ERROR_WRONG_THREAD: return "wrong thread";
    case TMET_ERROR_STATE: return "state";
  }
  return "unknown error";
}

const char* tmet_status_meaning(int status) { return Status_meaning(status); }

const char* tmet_version(void) { return TMET_VERSION; }

tmet_error tmet_set_folder(const char* folder) {
  try {
    Set_component_folder(folder == nullptr ? std::string() : std::string(folder));
  } catch (const std::exception& error) {
    return Fail(TMET_ERROR_INTERNAL, error.what());
  }
  return TMET_OK;
}

const char* tmet_settings_file(void) {
  try {
    std::string& path = Thread_object(settings_path);
    try {
      path = Component_file_path("tmet.ini");
    } catch (const std::exception&) {
      path.clear();
    }
    return path.c_str();
  } catch (const std::bad_alloc&) {
    return "";
  }
}

tmet_error tmet_create(const tmet_callbacks* callbacks, tmet_component** component) {
  if (component == nullptr) return Null_argument("component");
  *component = nullptr;
  if (live_component != nullptr)
    return Fail(TMET_ERROR_STATE, "this thread already holds a component (one per thread: they would share its state)");
  tmet_component* created = nullptr;
  try {
    created = new tmet_component(callbacks);
  } catch (const std::bad_alloc&) {
    return Fail(TMET_ERROR_OUT_OF_MEMORY, "out of memory");
  }
  live_component = created;
  tmet_error started = Guarded(created, [](Component_session& session) {
    session.Start();
    return TMET_OK;
  });
  if (started != TMET_OK) {
    live_component = nullptr;
    delete created;
    return started;
  }
  *component = created;
  return TMET_OK;
}

tmet_error tmet_destroy(tmet_component* component) {
  if (component == nullptr) return TMET_OK;
  if (component->owner != std::this_thread::get_id())
    return Fail(TMET_ERROR_WRONG_THREAD, "the component belongs to another thread");
  if (component->session.In_callback())
    return Fail(TMET_ERROR_STATE, "the component cannot be destroyed from inside one of its callbacks");
  if (live_component == component) live_component = nullptr;
  delete component;
  return TMET_OK;
}

tmet_error tmet_method_count(tmet_component* component, size_t* count) {
  if (count == nullptr) return Null_argument("count");
  return Guarded(component, [&](Component_session& session) {
    *count = session.Methods().size();
    return TMET_OK;
  });
}

tmet_error tmet_method_name(tmet_component* component, size_t index, const char** name) {
  if (name == nullptr) return Null_argument("name");
  return Guarded(component, [&](Component_session& session) {
    if (index >= session.Methods().size()) return Past_end("method", index, session.Methods().size());
    *name = session.Methods()[index].c_str();
    return TMET_OK;
  });
}

tmet_error tmet_select_method(tmet_component* component, const char* method) {
  if (method == nullptr) return Null_argument("method");
  return Guarded(component, [&](Component_session& session) {
    session.Select_method(method);
    return TMET_OK;
  });
}

tmet_error tmet_apply_settings(tmet_component* component, const char* settings_json) {
  if (settings_json == nullptr) return Null_argument("settings_json");
  return Guarded(component, [&](Component_session& session) {
    if (!session.Method_selected()) return Fail(TMET_ERROR_STATE, "no method selected (tmet_select_method)");
    session.Apply_settings_json(settings_json);
    return TMET_OK;
  });
}

tmet_error tmet_evaluate(tmet_component* component, const double* load, const double* deformation, size_t rows,
                         const tmet_marks* marks, const tmet_value* specimen) {
  if (rows > 0 && load == nullptr) return Null_argument("load");
  if (rows > 0 && deformation == nullptr) return Null_argument("deformation");
  return Guarded(component, [&](Component_session& session) {
    if (!session.Method_selected()) return Fail(TMET_ERROR_STATE, "no method selected (tmet_select_method)");
    session.Evaluate(load, deformation, rows, marks, specimen);
    return TMET_OK;
  });
}

tmet_error tmet_status(tmet_component* component, int* status) {
  if (status == nullptr) return Null_argument("status");
  return Guarded_outcome(component, [&](Component_session& session) {
    *status = session.Outcome().status;
    return TMET_OK;
  });
}

tmet_error tmet_area(tmet_component* component, double* area) {
  if (area == nullptr) return Null_argument("area");
  return Guarded_outcome(component, [&](Component_session& session) {
    *area = session.Outcome().area;
    return TMET_OK;
  });
}

tmet_error tmet_message_count(tmet_component* component, size_t* count) {
  if (count == nullptr) return Null_argument("count");
  return Guarded_outcome(component, [&](Component_session& session) {
    *count = session.Outcome().messages.size();
    return TMET_OK;
  });
}

tmet_error tmet_message(tmet_component* component, size_t index, const char** text) {
  if (text == nullptr) return Null_argument("text");
  return Guarded_outcome(component, [&](Component_session& session) {
    const std::vector<std::string>& messages = session.Outcome().messages;
    if (index >= messages.size()) return Past_end("message", index, messages.size());
    *text = messages[index].c_str();
    return TMET_OK;
  });
}

tmet_error tmet_result_count(tmet_component* component, size_t* count) {
  if (count == nullptr) return Null_argument("count");
  return Guarded_outcome(component, [&](Component_session& session) {
    *count = session.Outcome().results.size();
    return TMET_OK;
  });
}

tmet_error tmet_result_at(tmet_component* component, size_t index, tmet_result* result) {
  if (result == nullptr) return Null_argument("result");
  return Guarded_outcome(component, [&](Component_session& session) {
    if (index >= session.Outcome().results.size()) return Past_end("result", index, session.Outcome().results.size());
    Fill_result(session, index, result);
    return TMET_OK;
  });
}

tmet_error tmet_result_by_symbol(tmet_component* component, const char* symbol, tmet_result* result) {
  if (symbol == nullptr) return Null_argument("symbol");
  if (result == nullptr) return Null_argument("result");
  return Guarded_outcome(component, [&](Component_session& session) {
    std::string keys;
    for (size_t k = 0; k < session.Details().size(); ++k) {
      const Result_detail& detail = session.Details()[k];
      keys += (keys.empty() ? "" : ", ") + detail.key;
      if (detail.symbol != symbol && detail.key != symbol) continue;
      Fill_result(session, k, result);
      return TMET_OK;
    }
    return Fail(TMET_ERROR_INPUT, std::string("no result \"") + symbol + "\" in this evaluation (its results: " +
                                      (keys.empty() ? "none" : keys) + ")");
  });
}

tmet_error tmet_point(tmet_component* component, size_t index, int32_t* row, uint8_t* channel) {
  if (row == nullptr) return Null_argument("row");
  if (channel == nullptr) return Null_argument("channel");
  return Guarded_outcome(component, [&](Component_session& session) {
    if (index >= 5) return Past_end("point", index, 5);
    *row = session.Outcome().points[index].row;
    *channel = session.Outcome().points[index].channel;
    return TMET_OK;
  });
}

tmet_error tmet_elastic_line(tmet_component* component, tmet_line* line) {
  if (line == nullptr) return Null_argument("line");
  return Guarded_outcome(component, [&](Component_session& session) {
    const Line_report& report = session.Outcome().line;
    for (size_t i = 0; i < 2; ++i) {
      line->x[i] = report.x[i];
      line->y[i] = report.y[i];
    }
    line->x_channel = report.x_channel;
    line->y_channel = report.y_channel;
    line->drawn = report.Drawn() ? 1 : 0;
    return TMET_OK;
  });
}

tmet_error tmet_set_standard(tmet_component* component, const char* standard_json) {
  return Guarded(component, [&](Component_session& session) {
    session.Set_standard_json(standard_json == nullptr ? "" : standard_json);
    return TMET_OK;
  });
}

tmet_error tmet_standard_json(tmet_component* component, const char** json) {
  if (json == nullptr) return Null_argument("json");
  return Guarded_standard(component, [&](const Standard_report&) {
    *json = component->session.Standard_json_text().c_str();
    return TMET_OK;
  });
}

tmet_error tmet_standard_count(tmet_component* component, size_t* count) {
  if (count == nullptr) return Null_argument("count");
  return Guarded_standard(component, [&](const Standard_report& report) {
    *count = report.Reported().size();
    return TMET_OK;
  });
}

tmet_error tmet_standard_at(tmet_component* component, size_t index, tmet_standard_quantity* quantity) {
  if (quantity == nullptr) return Null_argument("quantity");
  return Guarded_standard(component, [&](const Standard_report& report) {
    std::vector<const Quantity*> shown = report.Reported();
    if (index >= shown.size()) return Past_end("quantity", index, shown.size());
    Fill_quantity(*shown[index], quantity);
    return TMET_OK;
  });
}

tmet_error tmet_standard_by_symbol(tmet_component* component, const char* symbol, tmet_standard_quantity* quantity) {
  if (symbol == nullptr) return Null_argument("symbol");
  if (quantity == nullptr) return Null_argument("quantity");
  return Guarded_standard(component, [&](const Standard_report& report) {
    for (const Quantity* q : report.Reported()) {
      if (q->symbol != symbol) continue;
      Fill_quantity(*q, quantity);
      return TMET_OK;
    }
    return Fail(TMET_ERROR_INPUT, std::string("no standard quantity \"") + symbol + "\" in this evaluation");
  });
}

tmet_error tmet_standard_modulus_of(tmet_component* component, tmet_standard_modulus* modulus) {
  if (modulus == nullptr) return Null_argument("modulus");
  return Guarded_standard(component, [&](const Standard_report& report) {
    const Modulus_fit& m = report.result.modulus;
    modulus->determined = m.determined ? 1 : 0;
    modulus->E_GPa = m.E_MPa / 1000;
    modulus->R2 = m.R2;
    modulus->Sm_m = m.Sm_m;
    modulus->quality_met = m.quality_met ? 1 : 0;
    modulus->first_row = m.first_row;
    modulus->last_row = m.last_row;
    modulus->code = Refusal_code_name(m.why.code);
    modulus->why = m.why.sentence.c_str();
    return TMET_OK;
  });
}

tmet_error tmet_outcome_json(tmet_component* component, const char** json) {
  if (json == nullptr) return Null_argument("json");
  return Guarded_outcome(component, [&](Component_session& session) {
    *json = session.Outcome_json_text().c_str();
    return TMET_OK;
  });
}

tmet_error tmet_curve_read(const char* path, const char* curve_json, const tmet_value* specimen, tmet_curve** curve) {
  if (curve == nullptr) return Null_argument("curve");
  *curve = nullptr;
  if (path == nullptr) return Null_argument("path");
  return Caught([&] {
    *curve = new tmet_curve{Read_curve_file_for_c(path, curve_json, specimen)};
    return TMET_OK;
  });
}

tmet_error tmet_curve_destroy(tmet_curve* curve) {
  delete curve;
  return TMET_OK;
}

tmet_error tmet_curve_samples(const tmet_curve* curve, size_t* rows, const double** load, const double** deformation) {
  if (curve == nullptr) return Null_argument("curve");
  if (rows == nullptr) return Null_argument("rows");
  if (load == nullptr) return Null_argument("load");
  if (deformation == nullptr) return Null_argument("deformation");
  *rows = curve->file.load.size();
  *load = curve->file.load.data();
  *deformation = curve->file.deformation.data();
  return TMET_OK;
}

tmet_error tmet_curve_channels(const tmet_curve* curve, const char** load_name, const char** deformation_name) {
  if (curve == nullptr) return Null_argument("curve");
  if (load_name == nullptr) return Null_argument("load_name");
  if (deformation_name == nullptr) return Null_argument("deformation_name");
  *load_name = curve->file.load_name.c_str();
  *deformation_name = curve->file.deformation_name.c_str();
  return TMET_OK;
}

tmet_error tmet_curve_metadata_count(const tmet_curve* curve, size_t* count) {
  if (curve == nullptr) return Null_argument("curve");
  if (count == nullptr) return Null_argument("count");
  *count = curve->file.metadata.size();
  return TMET_OK;
}

tmet_error tmet_curve_metadata(const tmet_curve* curve, size_t index, const char** line) {
  if (curve == nullptr) return Null_argument("curve");
  if (line == nullptr) return Null_argument("line");
  if (index >= curve->file.metadata.size()) return Past_end("metadata line", index, curve->file.metadata.size());
  *line = curve->file.metadata[index].c_str();
  return TMET_OK;
}

}  // extern "C"
