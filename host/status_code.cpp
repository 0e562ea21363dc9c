#include "host/status_code.h"

#include <algorithm>
#include <array>

namespace {

struct Status_message {
  int code;
  const char* text;
  bool tensile;
  bool compression;
};

const std::array<Status_message, 11> Status_messages = {{
    {1, "屈服点计算有误！请改为手动选取", true, true},
    {2, "上屈服点计算有误！请改为手动选取", true, false},
    {3, "下屈服点计算有误！请改为手动选取", true, false},
    {4, "选取的弹性段线性太差！请重新选取", true, true},
    {5, "线性太差！自动计算所选取的弹性段可能有误！", true, true},
    {6, "自动计算弹性直线有误！请改为手动选取", true, true},
    {10, "屈服点选取有误！请重新选取", true, true},
    {11, "上屈服点选取有误！请重新选取", true, false},
    {12, "下屈服点选取有误！请重新选取", true, false},
    {13, "弹性段选取有误！请重新选取", true, true},
    {14, "屈服结束点选取有误！请重新选取", true, true},
}};

bool Has_calculation(int16_t Proc_no) { return Proc_no == 1 || Proc_no == 2; }

int Code_of_message(int16_t Proc_no, const std::string& text) {
  for (const Status_message& message : Status_messages) {
    bool for_method = Proc_no == 1 ? message.tensile : message.compression;
    if (for_method && text == message.text) return message.code;
  }
  return 0;
}

}  // namespace

int Observed_status_code(const Set_data_observation& observation) {
  if (!Has_calculation(observation.Proc_no)) return 0;
  const std::vector<std::string> success = {"JgDataOk", "JgDataOk"};
  if (observation.events == success) return 0;
  for (const std::string& text : observation.messages)
    if (int code = Code_of_message(observation.Proc_no, text)) return code;
  bool menus = std::find(observation.events.begin(), observation.events.end(), "MenuData") !=
               observation.events.end();
  return menus ? 15 : 7;
}

bool Opens_dialog(int status) { return status >= 1 && status <= 9; }
