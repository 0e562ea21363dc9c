/*
 * Builds the PDF report of a run's jobs and the PDF of a validation run in memory and returns
 * their bytes. Report_pdf settles the language and the template in a Report_context, then the
 * series pages and the pages of each job write through one Report_flow, whose position passes from
 * block to block, so the order of the calls is the order on paper. Reasons for missing values are
 * gathered in Footnotes while the rows of a table are made and printed under it. The last footer
 * must be drawn before the painter ends, and the bytes are complete only after that.
 */
#include "job_figures/report_pdf.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>
#include <optional>

#include <tmet/status_meanings.h>
#include "figure/figure_painter.h"
#include "figure/qt_environment.h"
#include "job_figures/figure_of_job.h"
#include "job_figures/figure_words.h"
#include "job_figures/report_layout.h"
#include "jobs/output.h"
#include "jobs/specimen_check.h"
#include "jobs/standard_output.h"

namespace tmet::job_figures {

using namespace tmet::jobs;
using namespace tmet::figure;

namespace {

// Looks for one lead byte and decodes nothing: in UTF-8 the bytes after a lead byte lie in 0x80 to
// 0xBF, so they cannot be taken for one. "负" (E8 B4 9F) is found, while "²" (C2 B2) and "—" (E2 80
// 94) are not.
bool Has_chinese(const std::string& text) {
  // The bytes are read as unsigned char because a signed char holds 0xE8 as a negative number,
  // which would fail the range test.
  for (unsigned char c : text)
    if (c >= 0xE4 && c <= 0xE9) return true;  // lead bytes of U+4E00 .. U+9FFF
  return false;
}

// The method's own words an English report shows with their meaning beside.
const std::pair<const char*, const char*> Glossary[] = {
    {"负荷", "load"}, {"力", "force"},    {"变形", "deformation"}, {"位移", "displacement"}, {"引伸计", "extensometer"},
    {"时间", "time"}, {"应力", "stress"}, {"应变", "strain"},      {"挠度", "deflection"},   {"不输出", "not output"}};

// A text of the method (a channel name, a box's text, a shape, a message) as
// a report in the language shows it: in an English report a Chinese text
// with its English meaning beside it, where it has one.
std::string Beside(const std::string& text, Figure_language language) {
  // The meanings are tried in turn: the glossary, the shapes, then the messages, and the first
  // that fits is used. "负荷" becomes "负荷 (load)" in an English report and stays as it is in a
  // Chinese one.
  if (Chinese(language) || !Has_chinese(text)) return text;
  // The glossary matches whole texts only; a longer text that merely contains one of its words
  // goes on to the next lookups.
  for (const auto& [chinese, english] : Glossary)
    if (text == chinese) return text + " (" + english + ")";
  // A name equal to the text counts as no translation, which avoids showing the same words twice.
  std::string shape = Shape_english_name(text);
  if (shape != text) return text + " (" + shape + ")";
  std::string meaning = Message_meaning_text(text);
  if (!meaning.empty() && meaning != text) return text + " (" + meaning + ")";
  // With no meaning found the text is shown alone, so nothing of the method's wording is lost.
  return text;
}

// Here the English name leads and the method's own name follows in brackets, the reverse of the
// order in Beside.
std::string Method_text(const std::string& method, Figure_language language) {
  return Chinese(language) ? method : Method_english_name(method) + " (" + method + ")";
}

// The status in a word or two: the component's own in a Chinese report.
std::string Status_text(int status, Figure_language language) {
  if (!Chinese(language)) return std::to_string(status) + "  " + Status_meaning_of(static_cast<int16_t>(status));
  // Every status below 1 reads as success here, negative ones included; from 1 on it reads as a
  // calculation not completed. The English text asks Status_meaning_of instead.
  return std::to_string(status) + (status < 1 ? "  成功" : "  计算未完成");
}

std::string Joined(const std::vector<std::string>& texts, Figure_language language) {
  std::string joined;
  for (const std::string& text : texts) joined += (joined.empty() ? "" : ", ") + Beside(text, language);
  return joined;
}

// get_if gives null when the variant holds another type, so a value that is neither number nor
// text falls through to the dash.
std::string Value_text(const Specimen_value& value) {
  if (const double* number = std::get_if<double>(&value)) return Float_text(static_cast<float>(*number));
  if (const std::string* text = std::get_if<std::string>(&value)) return *text;
  return "—";
}

// Four significant digits: 210.456 gives "210.5" and 0.123456 gives "0.1235". From 10000 on %g
// changes to an exponent, so 12345.6 gives "1.235e+04". The longest such text is far shorter than
// the buffer.
std::string Number(double value) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.4g", value);
  return buffer;
}

// The labels of the metadata fields, by key.
const char* Field_label(const std::string& key, Figure_language language) {
  // Each row holds the key, the Chinese and the English label. A field added to Metadata_fields
  // needs a row here too, or its value would stand beside an empty label; the array's size has to
  // grow with it.
  static const std::array<std::array<const char*, 3>, 10> labels = {{{"lab", "实验室", "laboratory"},
                                                                     {"specimen_id", "试样编号", "specimen ID"},
                                                                     {"material", "材料", "material"},
                                                                     {"lot", "批号", "lot"},
                                                                     {"date", "试验日期", "date and time"},
                                                                     {"operator", "操作员", "operator"},
                                                                     {"machine", "试验机", "machine"},
                                                                     {"speed", "试验速度", "test speed"},
                                                                     {"temperature", "试验温度", "temperature"},
                                                                     {"standard", "执行标准", "standard applied"}}};
  for (const auto& label : labels)
    if (key == label[0]) return Chinese(language) ? label[1] : label[2];
  return "";
}

// What every report page shares: the language and the template.
struct Report_context {
  Figure_language language;
  // Held by reference, so the template must outlive the context; both last for the whole of
  // Report_pdf.
  const Report_template& choice;

  const char* Say(const char* chinese, const char* english) const {
    return job_figures::Say(language, chinese, english);
  }
  // The same title heads the first page of each part, runs in the footer and names the PDF
  // document.
  std::string Title() const { return choice.title.empty() ? Say("试验报告", "Test report") : choice.title; }
  std::vector<std::string> Signature_captions() const {
    // A list given in the template is used even when it is empty, which means no signature lines
    // at all; only a template without the list gets the two default captions.
    if (choice.signatures) return *choice.signatures;
    return {Say("试验人员", "Tested by"), Say("审核人员", "Approved by")};
  }
};

// The metadata rows: the template's fields ("—" for one the job lacks), or
// every field the job gives; two fields to a row.
Report_table Metadata_table(const std::vector<std::pair<std::string, std::string>>& fields) {
  Report_table table;
  // The widths add up to 499, the text width of an upright page (595 - 2 * 48), so
  // Report_flow::Table does not shrink them. The other tables here keep to the same sum.
  table.widths = {80, 170, 80, 169};
  for (size_t k = 0; k < fields.size(); k += 2) {
    std::vector<std::string> row = {fields[k].first, fields[k].second};
    // With an odd number of fields the last row has two cells only. Three fields make a row of
    // four cells and one of two, whose value may then run on to the right edge.
    if (k + 1 < fields.size()) row.insert(row.end(), {fields[k + 1].first, fields[k + 1].second});
    table.rows.push_back(row);
  }
  return table;
}

// The fields shown for a list of jobs: a value they all share, or "—";
// without a template only the fields with a value.
std::vector<std::pair<std::string, std::string>> Shared_fields(const std::vector<const Job_outcome*>& outcomes,
                                                               const Report_context& context) {
  std::vector<std::pair<std::string, std::string>> fields;
  for (const Metadata_field& field : Metadata_fields()) {
    bool chosen = context.choice.fields && std::find(context.choice.fields->begin(), context.choice.fields->end(),
                                                     field.key) != context.choice.fields->end();
    // Takes the first job's value as the candidate, so the list must not be empty. For a single
    // job the candidate is simply its own value.
    std::string value = outcomes.front()->job_read.metadata.*field.value;
    // One differing job clears the value, and nothing sets it again: lots "A", "A", "B" end up
    // empty. With a template that names the field it shows as "—", without a template the field is
    // left out.
    for (const Job_outcome* outcome : outcomes)
      if (outcome->job_read.metadata.*field.value != value) value.clear();
    if (context.choice.fields ? chosen : !value.empty())
      fields.emplace_back(Field_label(field.key, context.language), value.empty() ? "—" : value);
  }
  if (context.choice.fields) {  // in the template's order
    // By now the fields carry labels and no keys, so they are matched by label. This needs the
    // labels of one language to differ from each other, as those in Field_label do.
    std::vector<std::pair<std::string, std::string>> ordered;
    for (const std::string& key : *context.choice.fields)
      for (const auto& field : fields)
        if (field.first == Field_label(key, context.language)) ordered.push_back(field);
    return ordered;
  }
  return fields;
}

// The head of a page: the title, the logo at the right, the metadata.
void Header_block(Report_flow& flow, const std::string& title, const std::vector<const Job_outcome*>& outcomes,
                  const Report_context& context) {
  // The top is noted before anything is drawn, as the heading moves the flow down and the logo
  // does not. Logo and title stay together because this runs at the top of a page, where the
  // heading's Need makes no break.
  double top = flow.Y();
  if (!context.choice.logo_path.empty()) flow.Logo(context.choice.logo_path, 130, 44);
  flow.Heading(title, 15);
  // Keeps the metadata clear of the logo, which may be 44 high, by starting it at least 48 below
  // the top. A heading that used 28 points is followed by a skip of 20; one that used more than 48
  // by none.
  if (!context.choice.logo_path.empty()) flow.Skip(std::max(0.0, top + 48 - flow.Y()));
  std::vector<std::pair<std::string, std::string>> fields = Shared_fields(outcomes, context);
  if (!fields.empty()) flow.Table(Metadata_table(fields));
}

std::vector<std::string> Settings_lines(const Job_outcome& outcome, Figure_language language) {
  std::vector<std::string> lines;
  const std::optional<Job_settings>& settings = outcome.job_read.settings;
  // A job without settings of its own gets a single line naming the settings file; reading any
  // setting below requires that they exist.
  if (!settings) {
    lines.push_back(std::string(Say(language, "设置文件中的配置：", "the configuration in the settings file: ")) +
                    outcome.settings_file);
    return lines;
  }
  auto add = [&](const char* chinese, const char* english, const std::string& value) {
    lines.push_back(std::string(Say(language, chinese, english)) + value);
  };
  // Each setting is optional and gets a line only when the job gives it, so a short list means
  // that the rest was not set in the job.
  if (settings->load) add("负荷通道：", "load channel: ", Beside(*settings->load, language));
  if (settings->deformation) add("变形通道：", "deformation channel: ", Beside(*settings->deformation, language));
  if (settings->outputs) add("输出项目：", "outputs: ", Joined(*settings->outputs, language));
  if (settings->specified) add("规定值：", "specified values: ", Joined(*settings->specified, language));
  if (settings->total) add("总延伸值：", "total extension: ", Beside(*settings->total, language));
  if (settings->elastic) {
    const Elastic_setting& elastic = *settings->elastic;
    // Any mode but Manual and Slope is shown by its bounds, which are joined as texts: "10" and
    // "40" give "10 % … 40 % Fm". That last branch makes the whole expression a std::string.
    std::string mode = elastic.mode == Elastic_setting::Mode::Manual ? Say(language, "手动选取", "marked by hand")
                       : elastic.mode == Elastic_setting::Mode::Slope
                           ? Say(language, "按斜率自动", "automatic, by slope")
                           : elastic.lower + " % … " + elastic.upper + " % Fm";
    add("弹性段：", "elastic segment: ", mode);
  }
  // There are three cases: no value gives no line, false gives "automatic" and true gives "marked
  // by hand". The outer test is for presence, the inner one reads the value.
  if (settings->yield_by_hand)
    add("屈服点：", "yield point: ",
        *settings->yield_by_hand ? Say(language, "手动选取", "marked by hand") : Say(language, "自动", "automatic"));
  add("设置文件：", "settings file: ", outcome.settings_file);
  return lines;
}

void Specimen_block(Report_flow& flow, const Job_outcome& outcome, const Report_context& context) {
  flow.Heading(context.Say("试样", "Specimen"), 12);
  const Job& job = outcome.job_read;
  // The places in job.specimen are fixed: 0 is the shape, 1 and 2 are a and b, 3 the gauge, 5 L0
  // and 6 Lu. S0 does not come from this list but from the outcome's area.
  std::string shape = Value_text(job.specimen[0]);
  Report_table table;
  // The eighth column stays empty, so the cell of Lu may reach over it and has 62 + 65 - 6 = 121
  // points before it wraps.
  table.widths = {62, 62, 62, 62, 62, 62, 62, 65};
  table.head = {context.Say("形状", "shape"),           "a / mm",  "b / mm",  "S0 / mm²",
                context.Say("标距 / mm", "gauge / mm"), "L0 / mm", "Lu / mm", ""};
  table.rows.push_back({Chinese(context.language) ? shape : Shape_english_name(shape), Value_text(job.specimen[1]),
                        Value_text(job.specimen[2]), Float_text(outcome.area), Value_text(job.specimen[3]),
                        Value_text(job.specimen[5]), Value_text(job.specimen[6]), ""});
  flow.Table(table);
}

// The digits are significant ones, not decimals, and %g drops trailing zeros: 210.456 with 4
// digits gives "210.5", and 2.5 with 3 digits gives "2.5".
std::string Significant(double value, int digits) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
  return buffer;
}

// "  ± U" of a quantity's expanded uncertainty (k = 2), or nothing.
std::string Uncertainty_text(const Standard_report& report, const std::string& symbol) {
  // Both a report without further quantities and a symbol without an uncertainty give an empty
  // text, so callers append the result without a test. 0.0234 would be added as "  ± 0.023".
  if (!report.further) return "";
  for (const tmet::standard::Expanded_uncertainty& u : report.further->uncertainty.quantities)
    if (u.symbol == symbol) return "  ± " + Significant(u.U, 2);
  return "";
}

// The further quantities of a tensile job that have a value: n with its
// range, Z, the work to Fm and to fracture.
void Add_further_rows(const Standard_report& report, std::vector<std::pair<std::string, std::string>>& rows) {
  if (!report.further) return;
  const Standard_further& f = *report.further;
  if (f.n.n.value)
    rows.push_back({"n", Significant(*f.n.n.value, 3) + Uncertainty_text(report, "n") + "  (" +
                             Significant(f.n.from_percent, 3) + "–" + Significant(f.n.to_percent, 3) + " %)"});
  if (f.Z.value) rows.push_back({"Z", Significant(*f.Z.value, 3) + " %" + Uncertainty_text(report, "Z")});
  // Both works share one row: 12.34 and 56.78 give "12.34 J, 56.78 J" named "Wm, Wt". With the
  // work to Fm alone the name is "Wm", and with neither there is no row.
  std::string work;
  for (const tmet::standard::Quantity* q : {&f.energy.to_Fm, &f.energy.to_fracture})
    if (q->value) work += (work.empty() ? "" : ", ") + Significant(*q->value, 4) + " J";
  if (!work.empty()) rows.push_back({f.energy.to_fracture.value ? "Wm, Wt" : "Wm", work});
}

// Why values are missing, each reason once with the symbols it holds for,
// numbered; a missing value shows "—" with the number.
struct Footnotes {
  std::vector<std::pair<std::string, std::string>> reasons;  // symbols, sentence

  // Records the reason as well as returning the cell's text, so it is called just for values that
  // are shown, and before the reasons are printed. Two symbols with the same sentence both get "—
  // (1)" and share one entry, "A, B"; the next new sentence gets (2).
  std::string Mark(const std::string& symbol, const std::string& sentence) {
    auto same = std::find_if(reasons.begin(), reasons.end(), [&](const auto& r) { return r.second == sentence; });
    if (same == reasons.end()) {
      reasons.emplace_back(symbol, sentence);
      // The iterator is taken anew because emplace_back may move the entries.
      same = reasons.end() - 1;
    } else {
      same->first += ", " + symbol;
    }
    // Entries are only appended, so a number once handed out stays right; Results_block prints the
    // reasons with the same index + 1.
    return "—  (" + std::to_string(same - reasons.begin() + 1) + ")";
  }
};

// The standard evaluation's rows: the modulus and each quantity the template
// shows.
using Standard_rows = std::vector<std::pair<std::string, std::string>>;

Standard_rows Standard_rows_of(const Standard_report& report, const Report_context& context, Footnotes& notes) {
  Standard_rows out;
  const tmet::standard::Standard_result& result = report.result;
  // When the curve itself is refused, a single row with that reason takes the place of the modulus
  // and of every quantity.
  if (result.curve_refusal.code != tmet::standard::Refusal_code::None) {
    out.push_back({"", notes.Mark(context.Say("曲线", "the curve"), result.curve_refusal.sentence)});
    return out;
  }
  const tmet::standard::Modulus_fit& fit = result.modulus;
  // The modulus has three forms: a footnote when it was not determined, the value marked as fixed
  // when it was given, and otherwise the value with the quality of its fit. MPa become GPa, 210000
  // giving 210, and Sm_m is a fraction, 0.005 being shown as 0.5 %.
  if (context.choice.Shows("E")) {
    if (!fit.determined)
      out.push_back({"E", notes.Mark("E", fit.why.sentence)});
    else if (fit.fixed)
      out.push_back({"E", Standard_modulus_text(fit.E_MPa / 1000) + " GPa" + Uncertainty_text(report, "E") + "  " +
                              context.Say("（给定）", "(fixed)")});
    else
      out.push_back({"E", Standard_modulus_text(fit.E_MPa / 1000) + " GPa" + Uncertainty_text(report, "E") + "  R² " +
                              Shortest_text(fit.R2, 6) + ", Sm/m " + Shortest_text(fit.Sm_m * 100, 3) + " %" +
                              (fit.quality_met ? "" : context.Say("，未达质量限值", ", quality limits not met"))});
  }
  // Rows follow the order of Reported(). The template is asked before the row is made, so a hidden
  // quantity without a value leaves no footnote behind.
  for (const tmet::standard::Quantity* quantity : report.Reported()) {
    if (!context.choice.Shows(quantity->symbol)) continue;
    out.push_back({quantity->symbol, quantity->value ? Standard_value_text(*quantity->value) + " " + quantity->unit +
                                                           Uncertainty_text(report, quantity->symbol)
                                                     : notes.Mark(quantity->symbol, quantity->why.sentence)});
  }
  Add_further_rows(report, out);
  return out;
}

// The method's results beside the standard evaluation's, as one table.
void Results_block(Report_flow& flow, const Job_outcome& outcome, const Report_context& context) {
  // Null when the job has no standard evaluation. The pointer then decides everything below: two
  // columns or four, the extra head cells, and the paragraph on the fitted band.
  const Standard_report* standard = outcome.standard ? &*outcome.standard : nullptr;
  Report_table table;
  table.widths = standard ? std::vector<double>{78, 140, 62, 219} : std::vector<double>{100, 399};
  table.head = {context.Say("方法的结果", "Results of the method"), ""};
  if (standard) table.head.insert(table.head.end(), {context.Say("标准评定", "Standard evaluation"), ""});
  // The method's reasons are English sentences: a Chinese report says "not
  // calculated" and leaves the why to the component's messages.
  Footnotes notes;
  std::vector<std::pair<std::string, std::string>> method_rows;
  for (const Named_result& result : outcome.results) {
    if (!context.choice.Shows(result.name)) continue;
    // Only an English report marks the method's missing values. As these rows are made before the
    // standard ones, the method's reasons get the lower footnote numbers.
    std::string value = result.Computed()           ? Float_text(result.value)
                        : Chinese(context.language) ? "—  未计算"
                                                    : notes.Mark(result.name, result.why);
    method_rows.emplace_back(result.name, value);
  }
  // Tests the job's results and not the rows: when the template hides them all, the table must not
  // claim that none were configured.
  if (outcome.results.empty()) method_rows.emplace_back(context.Say("（未配置结果）", "(no results configured)"), "");
  Standard_rows standard_rows;
  if (standard) standard_rows = Standard_rows_of(*standard, context, notes);
  // The two lists are set side by side by position and not matched by quantity, so a row may hold
  // different quantities left and right. With 3 method rows and 5 standard rows there are 5 rows,
  // the last two with empty cells at the left.
  for (size_t k = 0; k < std::max(method_rows.size(), standard_rows.size()); ++k) {
    std::vector<std::string> row = {k < method_rows.size() ? method_rows[k].first : "",
                                    k < method_rows.size() ? method_rows[k].second : ""};
    if (standard)
      row.insert(row.end(), {k < standard_rows.size() ? standard_rows[k].first : "",
                             k < standard_rows.size() ? standard_rows[k].second : ""});
    table.rows.push_back(row);
  }
  flow.Table(table);
  if (standard) {
    // The band's ends are fractions of Fm and are shown in percent: 0.1 and 0.4 become 10 and 40.
    std::string band = Float_text(static_cast<float>(standard->options.band_lower * 100)) + "–" +
                       Float_text(static_cast<float>(standard->options.band_upper * 100)) + " % Fm";
    flow.Paragraph(context.Say("标准评定：ISO 6892-1 / ASTM E8，拟合区间 ",
                               "Standard evaluation: ISO 6892-1 / ASTM E8, fitted band ") +
                       band,
                   8.5, QColor(80, 80, 80));
  }
  // Printed only now because both lists of rows may add reasons, or add symbols to an earlier
  // reason.
  for (size_t k = 0; k < notes.reasons.size(); ++k)
    flow.Paragraph("(" + std::to_string(k + 1) + ") " + notes.reasons[k].first + ": " + notes.reasons[k].second, 8.5);
  if (standard && standard->further && !standard->further->uncertainty.quantities.empty()) {
    std::string note = context.Say("± U：扩展不确定度，k = 2", "± U: expanded uncertainty, k = 2");
    // What the uncertainties assume follows in the same paragraph, parted by semicolons, so the
    // values are not read without it.
    for (const std::string& assumed : standard->further->uncertainty.assumed) note += "; " + assumed;
    flow.Paragraph(note, 8.5);
  }
}

// The warnings in full; in a Chinese report each with its short form first
// (the sentences are English only).
void Warnings_block(Report_flow& flow, const Job_outcome& outcome, const Report_context& context) {
  if (!outcome.standard) return;
  // A copy, so that the method's warnings can be appended while the outcome stays as it is. The
  // number in the heading counts both kinds.
  std::vector<std::string> warnings = outcome.standard->result.warnings;
  warnings.insert(warnings.end(), outcome.standard->method_warnings.begin(), outcome.standard->method_warnings.end());
  if (warnings.empty()) return;
  flow.Heading("⚠ " + std::string(context.Say("标准评定的警告", "Warnings of the standard evaluation")) + " (" +
                   std::to_string(warnings.size()) + ")",
               11);
  for (const std::string& warning : warnings)
    flow.Paragraph(Chinese(context.language) ? Warning_short_form(warning, context.language) + "：" + warning : warning,
                   8.5, QColor(150, 30, 10));
}

// What the host says beside the method's answer: notes about the specimen
// (the area form) and warnings about results (one calculated from a size
// given as 0); the sentences are English only.
void Notes_block(Report_flow& flow, const Job_outcome& outcome, const Report_context& context) {
  // Returning before the heading keeps a title without lines off the page; the blocks for warnings
  // and messages do the same.
  if (outcome.information.empty() && outcome.warnings.empty()) return;
  flow.Heading(context.Say("试样与结果的说明", "Notes on the specimen and the results"), 11);
  for (const std::string& line : outcome.information) flow.Paragraph(context.Say("说明：", "note: ") + line);
  for (const std::string& line : outcome.warnings)
    flow.Paragraph(context.Say("警告：", "warning: ") + line, 9.5, QColor(150, 30, 10));
}

void Messages_block(Report_flow& flow, const Job_outcome& outcome, const Report_context& context) {
  if (outcome.messages.empty()) return;
  flow.Heading(context.Say("提示信息", "Messages of the method and their meanings"), 11);
  for (const std::string& message : outcome.messages)
    flow.Paragraph(Chinese(context.language) ? message : message + "  —  " + Message_meaning_text(message));
}

// The figure below the text with the signatures under it when both fit,
// else the signatures under the text and the figure on a page of its own.
void Figure_and_signatures(Report_flow& flow, const Figure& figure, const Report_context& context, bool more_follows) {
  std::vector<std::string> captions = context.Signature_captions();
  // The height asked for is the one Signatures itself uses, 14 + 30 for each caption, so two
  // captions need 74 points. Without captions nothing is kept free.
  double signatures = captions.empty() ? 0 : flow.Signatures_height(captions.size());
  // Decided once, before anything is drawn, since drawing changes the room left and a second call
  // could answer differently.
  bool here = flow.Fits_figure(signatures);
  if (here) flow.Figure_here(figure);
  if (!captions.empty()) flow.Signatures(captions, context.Say("日期", "date"));
  // The figure's own page comes after the signatures because Figure_page marks its page as full;
  // signatures drawn later would stand alone on yet another page.
  if (!here) flow.Figure_page(figure);
  (void)more_follows;
}

void Specimen_pages(Report_flow& flow, const Job_outcome& outcome, const Report_context& context, bool more_follows) {
  // Passing a list of one job lets a specimen share its header code with the series, where only
  // common values are shown.
  Header_block(flow, context.Title() + "  " + Specimen_name(outcome), {&outcome}, context);
  Report_table about;
  about.widths = {80, 419};
  about.rows = {{context.Say("作业文件", "job file"), outcome.job},
                {context.Say("试验方法", "method"), Method_text(outcome.method, context.language)},
                {context.Say("状态", "status"), Status_text(outcome.status, context.language)}};
  flow.Table(about);
  flow.Rule();
  Specimen_block(flow, outcome, context);
  // outcome.curve must point to a curve by now, also when that curve carries no metadata and the
  // paragraph is left out.
  if (!outcome.curve->metadata.empty()) {
    // The test's metadata the machine wrote beside the curve, in one paragraph.
    std::string metadata;
    for (const std::string& line : outcome.curve->metadata) metadata += (metadata.empty() ? "" : "; ") + line;
    flow.Paragraph(context.Say("曲线文件中的试验信息：", "the test's metadata in the curve file: ") + metadata, 8.5);
  }
  flow.Heading(context.Say("设置", "Settings"), 12);
  for (const std::string& line : Settings_lines(outcome, context.language)) flow.Paragraph(line);
  flow.Skip(4);
  Results_block(flow, outcome, context);
  Notes_block(flow, outcome, context);
  Warnings_block(flow, outcome, context);
  Messages_block(flow, outcome, context);
  Figure_and_signatures(flow, Figure_of_job(outcome, context.language, outcome.job), context, more_follows);
}

// The series: the shared metadata, the statistics, the specimens and the
// figure of all curves.
void Series_pages(Report_flow& flow, const std::vector<Job_outcome>& outcomes, const Report_context& context) {
  // Pointers into the caller's vector; they stay valid because nothing here changes it.
  std::vector<const Job_outcome*> all;
  for (const Job_outcome& outcome : outcomes) all.push_back(&outcome);
  Header_block(flow,
               context.Title() + "  " + context.Say("系列", "series") + "  " + std::to_string(outcomes.size()) +
                   context.Say(" 个试样", " specimens"),
               all, context);
  flow.Heading(context.Say("系列统计", "Series statistics"), 13);
  // The loop below groups by watching the method's name change. It relies on the order
  // Series_statistics gives: all statistics of one method in a row, with those of the standard
  // evaluation after the method's own.
  std::string method;
  Report_table table;
  // Clears the rows only; widths and head stay for the next method's table. The first call finds
  // no rows and draws nothing.
  auto flush = [&] {
    if (!table.rows.empty()) flow.Table(table);
    table.rows.clear();
  };
  table.widths = {120, 30, 80, 80, 70, 119};
  table.head = {context.Say("结果", "result"),     "n",
                context.Say("平均值", "mean"),     context.Say("标准差 s", "std. dev. s"),
                context.Say("变异系数 %", "CV %"), context.Say("未计算", "not calculated")};
  bool in_standard = false;
  for (const Series_statistic& statistic : Series_statistics(outcomes)) {
    // Skipped before the method is compared, so a method whose results are all hidden gets no
    // heading either.
    if (!context.choice.Shows(statistic.name)) continue;
    if (statistic.method != method) {
      flush();
      method = statistic.method;
      // Reset for each method, or only the first one would get the line that announces the
      // standard evaluation.
      in_standard = false;
      size_t specimens = static_cast<size_t>(std::count_if(
          outcomes.begin(), outcomes.end(), [&](const Job_outcome& outcome) { return outcome.method == method; }));
      flow.Heading(Method_text(method, context.language) + "  " + std::to_string(specimens) +
                       context.Say(" 个试样", specimens == 1 ? " specimen" : " specimens"),
                   11);
    }
    if (statistic.standard && !in_standard) {
      in_standard = true;
      // A row of one cell, which Report_flow::Table lets run over the whole width.
      table.rows.push_back(
          {context.Say("标准评定（ISO 6892-1 / ASTM E8）", "standard evaluation (ISO 6892-1 / ASTM E8)")});
    }
    // One value has a mean but no spread, and none has neither. The variation also needs a mean
    // other than 0, since it is divided by it; what cannot be given shows as "—".
    bool some = statistic.count > 0, spread = statistic.count > 1;
    table.rows.push_back({statistic.name, std::to_string(statistic.count), some ? Number(statistic.mean) : "—",
                          spread ? Number(statistic.deviation) : "—",
                          spread && statistic.mean != 0 ? Number(statistic.variation) : "—",
                          std::to_string(statistic.missing)});
  }
  // The last method has no successor to trigger its table, which would be lost without this call.
  flush();
  flow.Paragraph(
      context.Say(
          "标准差按 n − 1 计算；变异系数 = s / 平均值 × 100 %；未计算的结果不计入；n = 1 时不给出 s 与变异系数。",
          "The standard deviation divides by n − 1; CV = s / mean × 100 %; results not calculated are "
          "left out; for n = 1 neither s nor CV is given."),
      8.5, QColor(80, 80, 80));
  flow.Heading(context.Say("试样", "Specimens"), 11);
  Report_table specimens;
  specimens.widths = {100, 170, 229};
  specimens.head = {context.Say("试样", "specimen"), context.Say("作业文件", "job file"),
                    context.Say("状态", "status")};
  for (const Job_outcome& outcome : outcomes)
    specimens.rows.push_back({Specimen_name(outcome), outcome.job, Status_text(outcome.status, context.language)});
  flow.Table(specimens);
  Figure_and_signatures(flow, Figure_of_series(outcomes, context.language), context, true);
}

}  // namespace

// Gathers the values first and calculates at the end. A statistic is known by method, name and
// whether it comes from the standard evaluation, so equal names from the two sources stay apart.
// Three jobs giving 10, 20 and no value for one name yield count 2, mean 15 and missing 1.
std::vector<Series_statistic> Series_statistics(const std::vector<Job_outcome>& outcomes) {
  std::vector<Series_statistic> statistics;
  // Runs parallel to statistics: entry k holds the values of statistic k, so the two must grow
  // together.
  std::vector<std::vector<double>> values;  // of each statistic
  std::vector<std::string> methods;         // in the order they first appear
  for (const Job_outcome& outcome : outcomes)
    if (std::find(methods.begin(), methods.end(), outcome.method) == methods.end()) methods.push_back(outcome.method);
  // Called for a missing value as well, so a result that no job could calculate still appears,
  // with count 0.
  auto add = [&](const std::string& method, const std::string& name, bool standard, std::optional<double> value) {
    auto found = std::find_if(statistics.begin(), statistics.end(), [&](const Series_statistic& s) {
      return s.method == method && s.name == name && s.standard == standard;
    });
    if (found == statistics.end()) {
      statistics.push_back({method, name, standard});
      values.emplace_back();
      // push_back may have moved the statistics, so the iterator is set again before it is used.
      found = statistics.end() - 1;
    }
    size_t k = static_cast<size_t>(found - statistics.begin());
    if (value)
      values[k].push_back(*value);
    else
      ++found->missing;
  };
  // Two passes for each method, its own results from all jobs and then the standard ones, give the
  // order that Series_pages needs for its groups.
  for (const std::string& method : methods) {
    for (const Job_outcome& outcome : outcomes)
      if (outcome.method == method)
        for (const Named_result& result : outcome.results)
          add(method, result.name, false,
              result.Computed() ? std::optional<double>(result.value) : std::optional<double>());
    for (const Job_outcome& outcome : outcomes) {
      // A job without a standard evaluation adds nothing, not even to the missing count, which so
      // speaks only of jobs that were evaluated.
      if (outcome.method != method || !outcome.standard) continue;
      const tmet::standard::Modulus_fit& fit = outcome.standard->result.modulus;
      add(method, "E(GPa)", true, fit.determined ? std::optional<double>(fit.E_MPa / 1000) : std::optional<double>());
      // The unit is part of the name, so values of one symbol in different units are not averaged
      // together.
      for (const tmet::standard::Quantity* quantity : outcome.standard->Reported())
        add(method, quantity->symbol + "(" + quantity->unit + ")", true, quantity->value);
    }
  }
  for (size_t k = 0; k < statistics.size(); ++k) {
    Value_spread spread = Spread_of(values[k]);
    statistics[k].count = spread.count;
    statistics[k].mean = spread.mean;
    statistics[k].deviation = spread.deviation;
    statistics[k].variation = spread.variation;
  }
  return statistics;
}

// The values 10, 12 and 14 have the mean 12 and the sum of squares 8; 8 / 2 = 4 gives the
// deviation 2 and the variation 2 / 12 * 100, about 16.7 %.
Value_spread Spread_of(const std::vector<double>& values) {
  Value_spread spread;
  spread.count = values.size();
  // Without values the other members keep their defaults; going on would divide by zero.
  if (values.empty()) return spread;
  double sum = 0;
  for (double v : values) sum += v;
  spread.mean = sum / static_cast<double>(values.size());
  // A single value has n - 1 = 0, so the deviation is left at its default.
  if (values.size() > 1) {
    double squares = 0;
    for (double v : values) squares += (v - spread.mean) * (v - spread.mean);
    spread.deviation = std::sqrt(squares / static_cast<double>(values.size() - 1));
  }
  // The mean's absolute value keeps the variation from turning negative for results below zero; a
  // mean of 0 gives 0, as the quotient does not exist.
  spread.variation = spread.mean != 0 ? spread.deviation / std::fabs(spread.mean) * 100 : 0;
  return spread;
}

namespace {

// An A4 page at 72 dpi without margins (page units are points), its title.
void Set_up_pdf(QPdfWriter& pdf, const std::string& title) {
  // Must run before a painter begins on the writer, so that the first page already has this size.
  // Report_pages takes an A4 page as 595 by 842, which holds only at 72 dpi, and adds its own
  // margin of 48; resolution and those numbers have to change together.
  pdf.setPageSize(QPageSize(QPageSize::A4));
  pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
  pdf.setResolution(72);
  pdf.setTitle(QString::fromStdString(title));
  pdf.setCreator("tmet");
}

}  // namespace

std::string Report_pdf(const std::vector<Job_outcome>& outcomes, Figure_language language,
                       const Report_template& report_template) {
  // Comes before any drawing, as Qt needs a QGuiApplication for its fonts.
  Ensure_gui_application();
  // The template's language goes before the argument. Write_output_files stores a language given
  // by option in the template, which is how the option wins over both.
  Report_context context{report_template.language.value_or(language), report_template};
  // Each object below writes into the one declared before it, so this order also has them
  // destroyed from the painter back to the bytes.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter pdf(&buffer);
  Set_up_pdf(pdf, context.Title());
  QPainter painter(&pdf);
  Report_pages pages(pdf, painter, context.Title());
  Report_flow flow(pages, painter);
  // The first page exists as soon as the painter begins, so a New_page for the first part would
  // leave an empty page in front.
  bool first = true;
  auto next = [&] {
    if (!first) flow.New_page();
    first = false;
  };
  // One job gets no series pages; three jobs give the series first and then the pages of each job,
  // in the order of the outcomes.
  if (outcomes.size() > 1) {
    next();
    Series_pages(flow, outcomes, context);
  }
  for (size_t k = 0; k < outcomes.size(); ++k) {
    next();
    Specimen_pages(flow, outcomes[k], context, k + 1 < outcomes.size());
  }
  // The last page has no Next to draw its footer, and after painter.end() nothing more can be
  // drawn.
  pages.Finish();
  // Ending the painter lets the writer complete the document in the buffer; bytes copied earlier
  // would be cut short.
  painter.end();
  // The size is passed because a PDF may contain zero bytes, at which a plain C string would end.
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// Goes through the same steps as Report_pdf, but without a context: the texts are in English only
// and no template applies.
std::string Validation_pdf(const Validation_run& run) {
  Ensure_gui_application();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter pdf(&buffer);
  const std::string title = "Validation of the standard evaluation";
  Set_up_pdf(pdf, title);
  QPainter painter(&pdf);
  Report_pages pages(pdf, painter, title);
  Report_flow flow(pages, painter);
  flow.Heading("tmet: validation of the standard evaluation on reference cases", 13);
  Report_table about;
  about.widths = {90, 409};
  about.rows = {{"version", run.version}, {"build", run.build}, {"date", run.date}};
  for (const std::string& folder : run.folders) about.rows.push_back({"references", folder});
  flow.Table(about);
  flow.Rule();
  Report_table checks;
  checks.widths = {130, 75, 65, 65, 55, 60, 49};
  checks.head = {"case", "quantity", "reference", "result", "deviation", "tolerance", "verdict"};
  // Counts failed checks, and one for each case that ended in an error.
  size_t failed = 0;
  for (const Reference_case& c : run.cases) {
    if (!c.error.empty()) {
      ++failed;
      // The error stands in the second column and runs over the four empty cells after it, 75 + 65
      // + 65 + 55 + 60 - 6 = 314 points wide, up to the verdict.
      checks.rows.push_back({c.name, c.error, "", "", "", "", "FAIL"});
      continue;
    }
    for (const Reference_check& check : c.checks) {
      if (!check.Passed()) ++failed;
      // A relative tolerance is a fraction and is shown in percent, 0.01 as "±1 %"; an absolute
      // one stands as it is, in the quantity's own unit.
      std::string tolerance = check.relative ? "±" + Significant(check.tolerance * 100, 3) + " %"
                                             : "±" + Significant(check.tolerance, 3);
      checks.rows.push_back({c.name, check.quantity, Significant(check.reference, 8),
                             check.result ? Significant(*check.result, 8) : "—",
                             check.result ? Significant(check.Deviation(), 3) : "—", tolerance,
                             check.Passed() ? "pass" : "FAIL"});
    }
  }
  flow.Table(checks);
  flow.Rule();
  Report_table verdict;
  verdict.widths = {90, 409};
  verdict.bold_first_column = true;
  // The verdict itself is the answer of run.Passed(); the number of failures is only shown beside
  // it.
  verdict.rows = {{"verdict", std::string(run.Passed() ? "PASS" : "FAIL") + ": " + std::to_string(run.cases.size()) +
                                  " cases, " + std::to_string(failed) + " failed"}};
  flow.Table(verdict);
  pages.Finish();
  painter.end();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace tmet::job_figures
