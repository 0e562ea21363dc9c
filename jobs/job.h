// A job as read from its file: the method, the curve file, the channel names,
// an optional settings block, the operator's marks and the specimen values of
// one evaluation.
//
// Conventions: texts stay UTF-8 here (the component's UTF-16 starts in
// run_job); rows and channels are 0-based as the component counts them; a
// missing entry reads as its empty value (0 for marks, empty for specimen
// values, "left as the dialog shows it" for settings).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "jobs/machine_export.h"
#include "jobs/standard_job.h"

namespace tmet::jobs {

// The elastic segment option of a settings block.
struct Elastic_setting {
  enum class Mode { Manual, Slope, Range };
  Mode mode = Mode::Slope;
  // The texts typed into the two range boxes (mode Range only), percent.
  std::string lower;
  std::string upper;
};

// The settings block: what the operator sets in the method's settings dialog.
// An absent field leaves its controls as the dialog shows them on opening.
struct Job_settings {
  std::optional<std::string> load;          // name picked in the load channel box
  std::optional<std::string> deformation;   // name picked in the deformation channel box
  std::optional<std::vector<std::string>> outputs;    // result symbols to tick
  std::optional<std::vector<std::string>> specified;  // texts of value boxes 1..5
  std::optional<std::string> total;         // text of the total (bend: residual) box
  std::optional<Elastic_setting> elastic;
  std::optional<bool> yield_by_hand;        // "manual" true, "auto" false
};

// One mark on the curve: a row and the channel it was set on.
struct Mark_point {
  int32_t row = 0;
  uint8_t channel = 0;
};

// The elastic-segment mark: first and last row, and its channel.
struct Segment_mark {
  int32_t first_row = 0;
  int32_t last_row = 0;
  uint8_t channel = 0;
};

// A specimen value as the job gives it: absent (empty), a number or a text.
using Specimen_value = std::variant<std::monostate, double, std::string>;

// What the lab records about the test beside the curve, each a text (empty
// when not given): the job's "metadata" object, shown in the report's header.
struct Job_metadata {
  std::string lab;
  std::string specimen_id;
  std::string material;
  std::string lot;
  std::string date;           // date and time of the test, as given ("2026-12-22 14:05")
  std::string operator_name;  // "operator" in the file
  std::string machine;
  std::string speed;        // a number in the file: mm/min
  std::string temperature;  // a number in the file: °C
  std::string standard;     // the standard applied ("ISO 6892-1:2019, method B")
};

// A field of the metadata: its key in the job file, its member and the unit
// a number given for it is in ("" for a text-only field).
struct Metadata_field {
  const char* key;
  std::string Job_metadata::*value;
  const char* unit;
};

// The fields in the order a report shows them.
inline const std::array<Metadata_field, 10>& Metadata_fields() {
  static const std::array<Metadata_field, 10> fields = {{{"lab", &Job_metadata::lab, ""},
                                                         {"specimen_id", &Job_metadata::specimen_id, ""},
                                                         {"material", &Job_metadata::material, ""},
                                                         {"lot", &Job_metadata::lot, ""},
                                                         {"date", &Job_metadata::date, ""},
                                                         {"operator", &Job_metadata::operator_name, ""},
                                                         {"machine", &Job_metadata::machine, ""},
                                                         {"speed", &Job_metadata::speed, "mm/min"},
                                                         {"temperature", &Job_metadata::temperature, "°C"},
                                                         {"standard", &Job_metadata::standard, ""}}};
  return fields;
}

struct Job {
  std::string path;        // the job file as named on the command line
  std::string id;          // the specimen's ID, for a row of a specimen table
  std::string method;      // text passed to Set_Proc
  std::string curve_path;  // the CSV file, resolved against the job's folder
  // The "curve" block's sheet and channels with their units (the specimen's
  // gauge and area are added where the curve is read).
  Curve_request curve_request;
  std::optional<std::vector<std::string>> channels;  // names for Set_Data_Ch
  std::optional<Job_settings> settings;
  std::array<Mark_point, 5> points{};
  Segment_mark segment;
  // Val1(0..8): shape, a, b, gauge, val4, l0, lu, spare1, spare2.
  std::array<Specimen_value, 9> specimen{};
  std::optional<Standard_job> standard;  // the "standard" block, when given
  Job_metadata metadata;
};

}  // namespace tmet::jobs

