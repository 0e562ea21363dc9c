#include "studio/model/status_text.h"

#include <tmet/status_meanings.h>

namespace tmet::studio {

using namespace tmet::jobs;

namespace {

std::string Message_line(const std::string& message) {
  const Message_meaning* meaning = Message_meaning_of(message);
  if (meaning == nullptr) return message;
  return message + " — " + meaning->meaning + " (" + meaning->what_to_do + ")";
}

}  // namespace

std::string Status_text(const Test_result& result) {
  if (!result.error.empty()) return "the component failed: " + result.error;
  std::string text = "status " + std::to_string(result.status) + ": " + Status_meaning_of(static_cast<int16_t>(result.status));
  for (const std::string& line : result.information) text += "\nnote: " + line;
  for (const std::string& line : result.warnings) text += "\nwarning: " + line;
  if (result.status <= 0) return text;
  for (const Status_meaning& meaning : Status_meanings())
    if (meaning.code == result.status) text += " — " + std::string(meaning.what_to_do);
  for (const std::string& message : result.messages) text += "\n" + Message_line(message);
  if (result.status <= 9)
    text += "\nThe settings dialog is open on its tab 2: correct the configuration, press OK and evaluate again.";
  else
    text += "\nThe marking menu was raised again: mark the point named in the message and evaluate again.";
  return text;
}

bool Evaluated_ok(const Test_result& result) { return result.error.empty() && result.status <= 0; }

}  // namespace tmet::studio

