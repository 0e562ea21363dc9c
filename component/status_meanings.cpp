#include <tmet/status_meanings.h>

#include <array>

namespace tmet {

namespace {

const std::array<Status_meaning, 15> Statuses = {{
    {0, "success: every wanted result was calculated", "nothing"},
    {1, "yield point not found automatically", "switch the yield point to manual and mark it on the curve"},
    {2, "upper yield point not found automatically", "switch the yield points to manual and mark them"},
    {3, "lower yield point not found", "switch the yield points to manual and mark them"},
    {4, "the marked elastic segment is not straight enough to fit a line",
     "mark the elastic segment again on the straight part of the curve"},
    {5, "the elastic range (percent of the maximum force) gives no straight enough line",
     "choose another range or mark the elastic segment by hand"},
    {6, "no elastic segment found by the slope search", "mark the elastic segment by hand or set a range"},
    {7, "not used by the calculations", "change the settings"},
    {8, "not used by the calculations", "change the settings"},
    {9, "not used by the calculations", "change the settings"},
    {10, "the yield point mark is not on the load channel", "mark the yield point again on the load curve"},
    {11, "the upper yield point mark is not on the load channel", "mark the upper yield point again on the load curve"},
    {12, "the lower yield point mark is not on the load channel", "mark the lower yield point again on the load curve"},
    {13, "the elastic segment marks are not on the load channel", "mark the elastic segment again on the load curve"},
    {14, "the end-of-yield mark is not on the load channel", "mark the end of yield again on the load curve"},
}};

const std::array<Message_meaning, 14> Messages = {{
    {"屈服点计算有误！请改为手动选取", "the yield point could not be calculated; switch to manual marking",
     "switch the yield point to manual and mark it"},
    {"上屈服点计算有误！请改为手动选取", "the upper yield point could not be calculated; switch to manual marking",
     "switch the yield points to manual and mark them"},
    {"下屈服点计算有误！请改为手动选取", "the lower yield point could not be calculated; switch to manual marking",
     "switch the yield points to manual and mark them"},
    {"选取的弹性段线性太差！请重新选取", "the marked elastic segment is too far from a straight line; mark it again",
     "mark the elastic segment on the straight part of the curve"},
    {"线性太差！自动计算所选取的弹性段可能有误！",
     "linearity too poor: the automatically chosen elastic segment may be wrong",
     "choose another elastic range or mark the segment by hand"},
    {"自动计算弹性直线有误！请改为手动选取", "the elastic line could not be found automatically; switch to manual marking",
     "mark the elastic segment by hand"},
    {"屈服点选取有误！请重新选取", "the yield point mark is wrong; mark it again", "mark it on the load channel"},
    {"上屈服点选取有误！请重新选取", "the upper yield point mark is wrong; mark it again", "mark it on the load channel"},
    {"下屈服点选取有误！请重新选取", "the lower yield point mark is wrong; mark it again", "mark it on the load channel"},
    {"弹性段选取有误！请重新选取", "the elastic segment mark is wrong; mark it again", "mark it on the load channel"},
    {"屈服结束点选取有误！请重新选取", "the end-of-yield mark is wrong; mark it again", "mark it on the load channel"},
    {"输入的数据不对！！",
     "the input is wrong: a specified value is not from 0.01 to 0.9, or an elastic range bound is not from 0 "
     "to 99",
     "correct the specified values and the elastic range in the settings dialog"},
    {"输出项目不能超过20项！！", "more than 20 output items are ticked", "untick output items or specified values"},
    {"设置文件保存失败！", "the settings file could not be saved; the settings apply to this session only",
     "read the reason on the box's second line; make tmet.ini and its folder writable, or choose another folder "
     "(TMET_FOLDER, tmet_set_folder, tmet.set_folder), and press OK again"},
}};

}  // namespace

std::span<const Status_meaning> Status_meanings() { return Statuses; }

const char* Status_meaning_of(int16_t code) {
  if (code < 1) return Statuses[0].meaning;
  if (code < static_cast<int16_t>(Statuses.size())) return Statuses[static_cast<size_t>(code)].meaning;
  return "not used by the calculations";
}

std::span<const Message_meaning> Message_meanings() { return Messages; }

const Message_meaning* Message_meaning_of(std::string_view text) {
  for (const Message_meaning& message : Messages)
    if (text == message.text) return &message;
  return nullptr;
}

}  // namespace tmet
