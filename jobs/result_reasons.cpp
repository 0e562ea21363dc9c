/*
 * Turns a result's name, the method, its status code and the reported value into the reason why
 * the result was not calculated, or an empty text when it was. For tensile jobs the name gives the
 * stage that yields the result and the status the stage where the run stopped; the order of Stage
 * decides between them. Compression needs no stages, and a 0 counts as unset only for the names
 * May_stay_unset lists.
 */
#include "jobs/result_reasons.h"

#include <cstdint>
#include <string_view>

#include <tmet/status_meanings.h>

namespace tmet::jobs {

namespace {

// The stages of the tensile calculation, in the order they run.
enum class Stage { Peak, Yield, Upper_lower, Elastic, After };

bool Starts_with(std::string_view name, std::string_view key) { return name.substr(0, key.size()) == key; }

// The elongation after fracture: "δ" followed by a digit ("δ5(%)", "δ50(%)").
bool Is_fracture_elongation(std::string_view name) {
  // δ takes two bytes in UTF-8, so the digit is looked for at delta.size(), not at 1.
  std::string_view delta = "δ";
  return Starts_with(name, delta) && name.size() > delta.size() && name[delta.size()] >= '0' &&
         name[delta.size()] <= '9';
}

Stage Tensile_stage(std::string_view name) {
  for (std::string_view key : {"Fsu", "σsu", "FsL", "σsL"})
    if (Starts_with(name, key)) return Stage::Upper_lower;
  // The parenthesis ends the symbol, so "Fsc(kN)" does not match here and goes on to Elastic.
  for (std::string_view key : {"Fs(", "σs("})
    if (Starts_with(name, key)) return Stage::Yield;
  for (std::string_view key : {"Fb", "σb", "δgt"})
    if (Starts_with(name, key)) return Stage::Peak;
  if (Starts_with(name, "Fj") || Is_fracture_elongation(name)) return Stage::After;
  return Stage::Elastic;  // Fp, σp, Ft, σt, δg, δs, E
}

// The stage at which a tensile code stops the calculation (After: none).
Stage Tensile_stop(int status) {
  // Codes not listed, 0 among them, count as a run to the end.
  switch (status) {
    case 1: case 10: return Stage::Yield;
    case 2: case 3: case 11: case 12: return Stage::Upper_lower;
    case 4: case 5: case 6: case 13: return Stage::Elastic;
    default: return Stage::After;
  }
}

const char* Stage_name(Stage stage) {
  switch (stage) {
    case Stage::Yield: return "the yield point";
    case Stage::Upper_lower: return "the upper and lower yield points";
    case Stage::Elastic: return "the elastic line";
    default: return "the end";
  }
}

std::string Stopped(int status, const char* where) {
  return std::string("not calculated: the calculation stopped at ") + where + " with status " +
         std::to_string(status) + " (" + Status_meaning_of(static_cast<int16_t>(status)) + ")";
}

// A result of a calculation that ran to its end but stored nothing for it.
std::string Not_reached(std::string_view name) {
  if (Starts_with(name, "E")) return "not calculated: the extension at the middle of the elastic segment is 0";
  if (Starts_with(name, "Fsc") || Starts_with(name, "σsc")) return "not calculated: no yield point was found";
  if (Starts_with(name, "Fsu") || Starts_with(name, "σsu")) return "not calculated: no upper yield point was found";
  return "not calculated: the curve never reaches the specified extension";
}

bool May_stay_unset(std::string_view name) {
  for (std::string_view key : {"Fp", "σp", "Ft", "σt", "E", "Fsc", "σsc", "Fsu", "σsu"})
    if (Starts_with(name, key)) return true;
  return false;
}

// A result of an earlier stage than the stop keeps its value, one of a later stage gets the
// reason. With status 4 the stop is Elastic: "Fb(kN)" is Peak and gives an empty text, "δ5(%)" is
// After and gives the stop text.
std::string Tensile_reason(int status, std::string_view name, float value) {
  Stage stage = Tensile_stage(name);
  Stage stop = Tensile_stop(status);
  if (stop == Stage::After) return value == 0 && May_stay_unset(name) ? Not_reached(name) : std::string();
  if (stage < stop) return {};
  // Codes 12 and 3 stop after the upper yield point was found.
  bool upper = Starts_with(name, "Fsu") || Starts_with(name, "σsu");
  // With status 12 a "Fsu(kN)" of 25 stands, while a 0 there, or "FsL(kN)", gets the stop text.
  if (stage == stop && (status == 12 || status == 3) && upper && value != 0) return {};
  return Stopped(status, Stage_name(stop));
}

std::string Compression_reason(int status, std::string_view name, float value) {
  // A status from 1 up voids the result whatever its name or value.
  if (status >= 1) return Stopped(status, status == 1 || status == 10 ? "the yield point" : "the elastic line");
  if (value == 0 && May_stay_unset(name)) return Not_reached(name);
  return {};
}

}  // namespace

std::string Why_not_computed(int proc_no, int status, const std::string& name, float value) {
  if (proc_no == 1) return Tensile_reason(status, name, value);
  if (proc_no == 2) return Compression_reason(status, name, value);
  return "not calculated: the component calculates no results for this method, it only names them";
}

}  // namespace tmet::jobs

