/*
 * Drives the C interface with calls decoded from a byte string and aborts when an answer breaks a
 * property. Run_calls takes the bytes in a fixed order through Input: flags, texts, specimen
 * values, marks, then rows of load and deformation. Changing that order changes what a stored
 * input means. A refused call is a valid answer as long as Checked accepts its code and reason.
 * Afterwards a second component runs a fixed evaluation, to show that the first left nothing
 * harmful behind.
 */
#include "fuzz/c_interface/c_interface_fuzz.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <tmet/tmet.h>

namespace {

[[noreturn]] void Property_failed(const char* what) {
  std::fprintf(stderr, "c_interface: property failed: %s (%s)\n", what, tmet_last_error());
  std::abort();
}

// The input read piece by piece; past its end every piece is empty or 0.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }

  // The bytes up to the next NUL (or the end).
  std::string Text() {
    std::string text;
    while (at_ < size_ && data_[at_] != 0) text += static_cast<char>(data_[at_++]);
    // Steps over the NUL, so the next piece starts behind it.
    if (at_ < size_) ++at_;
    return text;
  }

  template <typename T>
  T Raw() {
    T value{};
    // Takes what is left when the input is too short: with 3 bytes left a double gets those as its
    // first three bytes and zeros for the rest.
    size_t n = std::min(sizeof value, size_ - std::min(at_, size_));
    std::memcpy(&value, data_ + at_, n);
    at_ += n;
    return value;
  }

  size_t Left() const { return size_ - std::min(at_, size_); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// A code added to the header has to be added here too, or Checked aborts on it.
bool Known(tmet_error code) {
  switch (code) {
    case TMET_OK: case TMET_ERROR_OVERFLOW: case TMET_ERROR_DIVISION_BY_ZERO: case TMET_ERROR_SUBSCRIPT_OUT_OF_RANGE:
    case TMET_ERROR_TYPE_MISMATCH: case TMET_ERROR_FILE: case TMET_ERROR_OUT_OF_MEMORY: case TMET_ERROR_INTERNAL:
    case TMET_ERROR_INPUT: case TMET_ERROR_WRONG_THREAD: case TMET_ERROR_STATE:
      return true;
  }
  return false;
}

// A call's answer: a code of the header, with a reason when it failed; an
// internal error is a fault of the component, never of the input.
tmet_error Checked(tmet_error code) {
  if (!Known(code)) Property_failed("a code the header does not define");
  if (code != TMET_OK && std::strlen(tmet_last_error()) == 0) Property_failed("a failure without a reason");
  if (code == TMET_ERROR_INTERNAL) Property_failed("an internal error");
  return code;
}

// Eight names, matching the flags % 8 that picks one; the two must change together.
const char* const Method_names[] = {"拉伸试验", "tensile", "compression", "bend3", "shear", "fatigue", "压缩试验", ""};

// The specimen values, each of a kind picked by a byte (3 and up are kinds
// the header does not define), numbers and texts from the input.
void Read_specimen(Input& input, tmet_value (&specimen)[TMET_SPECIMEN_COUNT], std::vector<std::string>& texts) {
  // Sized before the loop because the specimen values keep pointers into these strings. The vector
  // must not grow afterwards and must outlive the evaluation.
  texts.resize(TMET_SPECIMEN_COUNT);
  for (int k = 0; k < TMET_SPECIMEN_COUNT; ++k) {
    int kind = input.Byte() % 5;
    // Copied as bytes, which brings the undefined kinds 3 and 4 in without a conversion to the
    // field's type.
    std::memcpy(&specimen[k].kind, &kind, sizeof kind);
    specimen[k].number = input.Raw<double>();
    texts[static_cast<size_t>(k)] = input.Text();
    // A text value gets a null pointer when the next byte is odd. That byte is read for text
    // values only.
    specimen[k].text = kind == TMET_VALUE_TEXT && (input.Byte() & 1) ? nullptr : texts[static_cast<size_t>(k)].c_str();
  }
}

void Read_marks(Input& input, tmet_marks& marks) {
  for (int k = 0; k < 5; ++k) {
    marks.point_rows[k] = input.Raw<int32_t>();
    marks.point_channels[k] = input.Byte();
  }
  marks.segment_first_row = input.Raw<int32_t>();
  marks.segment_last_row = input.Raw<int32_t>();
  marks.segment_channel = input.Byte();
}

// The folder of the settings file, made once for the process and removed
// when it ends.
class Settings_folder {
 public:
  Settings_folder() {
    path_ = (std::filesystem::temp_directory_path() / "tmet-fuzz-c-XXXXXX").string();
    // mkdtemp writes the final name over the six X in place, so path_ holds the real folder
    // afterwards.
    if (::mkdtemp(path_.data()) == nullptr) std::abort();
  }
  ~Settings_folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

const std::string& Settings_path() {
  // Made at the first call and removed at a normal exit; an abort runs no destructors and leaves
  // the folder behind.
  static const Settings_folder folder;
  return folder.Path();
}

void Run_calls(tmet_component* component, Input& input) {
  uint8_t flags = input.Byte();
  // The low three bits pick the name and also switch settings, standard and marks: 5 means
  // "fatigue" with settings and marks. With the top bit set the name comes from the input instead.
  std::string method = (flags & 0x80) ? input.Text() : Method_names[flags % 8];
  std::string settings = input.Text();
  std::string standard = input.Text();
  if (Checked(tmet_select_method(component, method.c_str())) != TMET_OK) return;
  if (flags & 1) Checked(tmet_apply_settings(component, settings.c_str()));
  if (flags & 2) Checked(tmet_set_standard(component, standard.empty() ? nullptr : standard.c_str()));
  tmet_value specimen[TMET_SPECIMEN_COUNT];
  std::vector<std::string> texts;
  Read_specimen(input, specimen, texts);
  tmet_marks marks{};
  if (flags & 4) Read_marks(input, marks);
  // A row takes 16 bytes, so 40 remaining bytes make 2 rows and 8 stay unread. The cap of 4096
  // bounds the time of a run.
  size_t rows = std::min<size_t>(input.Left() / 16, 4096);
  std::vector<double> load(rows), deformation(rows);
  for (size_t r = 0; r < rows; ++r) {
    load[r] = input.Raw<double>();
    deformation[r] = input.Raw<double>();
  }
  tmet_error evaluated = Checked(tmet_evaluate(component, load.data(), deformation.data(), rows,
                                               (flags & 4) ? &marks : nullptr, (flags & 8) ? specimen : nullptr));
  if (evaluated != TMET_OK) return;
  const char* json = nullptr;
  if (Checked(tmet_outcome_json(component, &json)) != TMET_OK || json == nullptr)
    Property_failed("an evaluation without its output");
  size_t count = 0;
  Checked(tmet_result_count(component, &count));
  // Goes one past the last result on purpose: that index too must be answered with a known code,
  // and with a reason if it is refused.
  for (size_t k = 0; k <= count; ++k) {
    tmet_result result;
    Checked(tmet_result_at(component, k, &result));
  }
}

}  // namespace

void Fuzz_c_interface(const uint8_t* data, size_t size) {
  Input input(data, size);
  if (tmet_set_folder(Settings_path().c_str()) != TMET_OK) Property_failed("the settings folder is refused");
  tmet_component* component = nullptr;
  if (tmet_create(nullptr, &component) != TMET_OK) Property_failed("a component cannot be created");
  Run_calls(component, input);
  if (tmet_destroy(component) != TMET_OK) Property_failed("a component cannot be destroyed");
  // The next component works as usual.
  if (tmet_create(nullptr, &component) != TMET_OK) Property_failed("no component after the last one");
  double load[12], deformation[12];
  // The load rises by 1000 a row to 8000 at row 8 and falls to 5000 at row 11.
  for (int r = 0; r < 12; ++r) load[r] = 1000.0 * (r < 8 ? r : 16 - r), deformation[r] = 0.01 * r;
  if (tmet_select_method(component, "tensile") != TMET_OK) Property_failed("no method after the input");
  Checked(tmet_evaluate(component, load, deformation, 12, nullptr, nullptr));
  tmet_destroy(component);
}
