// What running one job through the component gave: the results by name, the
// marks and the elastic line of the last JgDataOk, the message boxes, the
// events in order, the dialog a failed calculation opened, and the standards-
// based evaluation beside the method.
//
// Conventions: the component's UTF-16 texts are UTF-8 here; values are the
// component's own 32-bit floats; rows and channels 0-based.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "jobs/curve_csv.h"
#include "jobs/job.h"
#include "jobs/standard_report.h"
#include <tmet/text.h>
#include <tmet/types.h>
#include <tmet/variant.h>

namespace tmet::jobs {

// What one MenuData event carried.
struct Menu_report {
  std::array<std::string, 4> Main_menu;
  std::array<bool, 4> Main_menu_en{};
  std::array<std::string, 5> Sub_menu;
  std::array<bool, 5> Sub_menu_en{};
  uint8_t x_channel = 0;  // Xy_ch(0,0), the deformation channel
  uint8_t y_channel = 0;  // Xy_ch(0,1), the load channel
  bool Y_rev = false;
};

// The arguments of a MenuData event as UTF-8 texts and plain booleans.
Menu_report Menu_report_of(const std::array<tmet::Text, 4>& Main_menu, const std::array<tmet::Vb_bool, 4>& Main_menu_en,
                           const std::array<tmet::Text, 5>& Sub_menu, const std::array<tmet::Vb_bool, 5>& Sub_menu_en,
                           const tmet::Array2<uint8_t, 2, 2>& Xy_ch, tmet::Vb_bool Y_rev);

struct Named_result {
  std::string name;
  float value = 0;
  std::string why;  // why it was not calculated; empty when it was

  bool Computed() const { return why.empty(); }
};

// The elastic line handed over with JgDataOk: from (x[0], y[0]) to
// (x[1], y[1]) in the channels x_channel and y_channel (10: no line).
struct Line_report {
  std::array<float, 2> x{};
  std::array<float, 2> y{};
  uint8_t x_channel = 10;
  uint8_t y_channel = 10;

  bool Drawn() const { return x_channel != 10 && y_channel != 10; }
};

// The settings dialog that a failed calculation opened.
struct Dialog_report {
  std::string caption;
  int tab = 0;
};

struct Job_outcome {
  std::string job;     // the job file as named
  std::string method;
  int proc_no = 0;     // the method's number, 0 when none was selected
  int status = 0;      // the calculation's code, 0 when none ran
  float area = 0;      // the specimen's cross-section area, mm²
  std::vector<Named_result> results;  // non-empty Jg_name slots in order
  std::array<Mark_point, 5> points{};  // S_point_ptr / S_point_ch of the last JgDataOk
  Line_report line;
  std::vector<std::string> messages;  // message boxes shown, in order
  // What the host says beside the method's answer: about the specimen
  // (the area form), and warnings about results (one calculated from a size
  // given as 0).
  std::vector<std::string> information;
  std::vector<std::string> warnings;
  std::vector<std::string> events;    // "ProcName", "MenuData", "JgDataOk" in order
  std::optional<Dialog_report> dialog;
  std::string settings_file;

  // For the figure and the report: the job as read, the channel names given,
  // the curve and the last menus.
  Job job_read;
  std::vector<std::string> channel_names;
  Shared_curve curve = No_curve();
  std::optional<Menu_report> menus;

  // The standards-based evaluation of the same curve (tensile and
  // compression methods), beside the method's answer.
  std::optional<Standard_report> standard;
};

}  // namespace tmet::jobs

