#include "job_figures/report_pdf.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include <tmet/status_meanings.h>
#include "figure/figure_painter.h"
#include "figure/qt_environment.h"
#include "job_figures/figure_of_job.h"
#include "jobs/output.h"
#include "jobs/specimen_check.h"

namespace tmet::job_figures {

using namespace tmet::jobs;
using namespace tmet::figure;

namespace {

// Page units are points of an A4 page (the writer runs at 72 dpi).
constexpr double Page_width = 595;
constexpr double Margin = 48;
constexpr double Text_width = Page_width - 2 * Margin;

QString Q(const std::string& text) { return QString::fromStdString(text); }

const char* Say(Figure_language language, const char* chinese, const char* english) {
  return language == Figure_language::Chinese ? chinese : english;
}

constexpr double Page_height = 842;

// Writes lines down the page, or down a column of it.
struct Page_writer {
  QPainter& painter;
  Figure_language language;
  double y = Margin;
  double left = 0;  // from the margin
  double width = Text_width;
  // Starts a further page when a line would not fit on this one; none: the
  // text runs on (a specimen page keeps to one page).
  std::function<void()> new_page = nullptr;

  void Room_for(double height) {
    if (!new_page || y + height <= Page_height - Margin) return;
    new_page();
    y = Margin;
  }

  void Heading(const std::string& text, double size = 13) {
    Room_for(size + 16 + 3 * 14.5);  // a heading stays with the lines under it
    y += 6;
    painter.setFont(Figure_font(size, true));
    painter.setPen(Qt::black);
    painter.drawText(QRectF(Margin + left, y, width, size + 8), Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(Q(text), Qt::ElideRight, static_cast<int>(width)));
    y += size + 10;
  }

  // A line of cells at the given x offsets from the margin.
  void Row(const std::vector<std::string>& cells, const std::vector<double>& at, bool bold = false, double size = 9.5) {
    painter.setFont(Figure_font(size, bold));
    painter.setPen(QColor(30, 30, 30));
    double height = size + 5;
    Room_for(height);
    for (size_t k = 0; k < cells.size() && k < at.size(); ++k) {
      double right = k + 1 < at.size() ? at[k + 1] - 6 : width;
      painter.drawText(QRectF(Margin + left + at[k], y, right - at[k], height), Qt::AlignLeft | Qt::AlignVCenter,
                       painter.fontMetrics().elidedText(Q(cells[k]), Qt::ElideRight, static_cast<int>(right - at[k])));
    }
    y += height;
  }

  void Wrapped(const std::string& text, double size = 9.5) {
    painter.setFont(Figure_font(size));
    painter.setPen(QColor(30, 30, 30));
    QRectF box(Margin + left, y, width, 400);
    QRectF used = painter.boundingRect(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, Q(text));
    if (new_page && y + used.height() > Page_height - Margin) {
      Room_for(used.height());
      box.moveTop(y);
    }
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, Q(text));
    y += used.height() + 2;
  }

  void Rule() {
    painter.setPen(QPen(QColor(180, 180, 180), 0.6));
    painter.drawLine(QPointF(Margin, y + 2), QPointF(Page_width - Margin, y + 2));
    y += 6;
  }
};

std::string Number(double value) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.4g", value);
  return buffer;
}

std::string Value_text(const Specimen_value& value) {
  if (const double* number = std::get_if<double>(&value)) return Float_text(static_cast<float>(*number));
  if (const std::string* text = std::get_if<std::string>(&value)) return *text;
  return "—";
}

std::string Joined(const std::vector<std::string>& texts) {
  std::string joined;
  for (const std::string& text : texts) joined += (joined.empty() ? "" : ", ") + text;
  return joined;
}

std::vector<std::string> Settings_lines(const Job_outcome& outcome, Figure_language language) {
  std::vector<std::string> lines;
  const std::optional<Job_settings>& settings = outcome.job_read.settings;
  if (!settings) {
    lines.push_back(std::string(Say(language, "设置文件中的配置：", "the configuration in the settings file: ")) +
                    outcome.settings_file);
    return lines;
  }
  auto add = [&](const char* chinese, const char* english, const std::string& value) {
    lines.push_back(std::string(Say(language, chinese, english)) + value);
  };
  if (settings->load) add("负荷通道：", "load channel: ", *settings->load);
  if (settings->deformation) add("变形通道：", "deformation channel: ", *settings->deformation);
  if (settings->outputs) add("输出项目：", "outputs: ", Joined(*settings->outputs));
  if (settings->specified) add("规定值：", "specified values: ", Joined(*settings->specified));
  if (settings->total) add("总延伸值：", "total extension: ", *settings->total);
  if (settings->elastic) {
    const Elastic_setting& elastic = *settings->elastic;
    std::string mode = elastic.mode == Elastic_setting::Mode::Manual  ? Say(language, "手动选取", "marked by hand")
                       : elastic.mode == Elastic_setting::Mode::Slope ? Say(language, "按斜率自动", "automatic, by slope")
                                                                      : elastic.lower + " % … " + elastic.upper + " % Fm";
    add("弹性段：", "elastic segment: ", mode);
  }
  if (settings->yield_by_hand)
    add("屈服点：", "yield point: ", *settings->yield_by_hand ? Say(language, "手动选取", "marked by hand")
                                                           : Say(language, "自动", "automatic"));
  add("设置文件：", "settings file: ", outcome.settings_file);
  return lines;
}

// One line of the standards evaluation on a page: a name and its value with
// the unit, or "—" and why it is missing.
struct Standard_row {
  std::string name;
  std::string value;
};

std::string Significant(double value, int digits) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
  return buffer;
}

// "  ± U" of a quantity's expanded uncertainty (k = 2), or nothing.
std::string Uncertainty_text(const Standard_report& report, const std::string& symbol) {
  if (!report.further) return "";
  for (const tmet::standard::Expanded_uncertainty& u : report.further->uncertainty.quantities)
    if (u.symbol == symbol) return "  ± " + Significant(u.U, 2);
  return "";
}

// The further quantities of a tensile job that have a value: n with its
// range, Z, the work to Fm and to fracture.
void Add_further_rows(const Standard_report& report, std::vector<Standard_row>& rows) {
  if (!report.further) return;
  const Standard_further& f = *report.further;
  if (f.n.n.value)
    rows.push_back({"n", Significant(*f.n.n.value, 3) + Uncertainty_text(report, "n") + "  (" +
                             Significant(f.n.from_percent, 3) + "–" + Significant(f.n.to_percent, 3) + " %)"});
  if (f.Z.value) rows.push_back({"Z", Significant(*f.Z.value, 3) + " %" + Uncertainty_text(report, "Z")});
  std::string work;
  for (const tmet::standard::Quantity* q : {&f.energy.to_Fm, &f.energy.to_fracture})
    if (q->value) work += (work.empty() ? "" : ", ") + Significant(*q->value, 4) + " J";
  if (!work.empty()) rows.push_back({f.energy.to_fracture.value ? "Wm, Wt" : "Wm", work});
}

std::vector<Standard_row> Standard_rows(const Standard_report& report) {
  std::vector<Standard_row> rows;
  const tmet::standard::Standard_result& result = report.result;
  if (result.curve_refusal.code != tmet::standard::Refusal_code::None) {
    rows.push_back({"", "—  " + result.curve_refusal.sentence});
    return rows;
  }
  const tmet::standard::Modulus_fit& fit = result.modulus;
  if (fit.determined) {
    char modulus[96];
    std::snprintf(modulus, sizeof modulus, "%.1f GPa", fit.E_MPa / 1000);
    std::string text = modulus + Uncertainty_text(report, "E");
    if (fit.fixed) text += "  (fixed)";
    else text += "  R² " + Significant(fit.R2, 6) + ", Sm/m " + Significant(fit.Sm_m * 100, 3) + " %" +
                 (fit.quality_met ? "" : ", quality limits not met");
    rows.push_back({"E", text});
  } else {
    rows.push_back({"E", "—  " + fit.why.sentence});
  }
  for (const tmet::standard::Quantity* quantity : report.Reported()) {
    if (quantity->value) {
      char value[64];
      std::snprintf(value, sizeof value, quantity->unit == "%" ? "%.1f %%" : "%.1f %s", *quantity->value,
                    quantity->unit.c_str());
      rows.push_back({quantity->symbol, value + Uncertainty_text(report, quantity->symbol)});
    } else {
      rows.push_back({quantity->symbol, "—  " + quantity->why.sentence});
    }
  }
  Add_further_rows(report, rows);
  return rows;
}

void Specimen_page(QPainter& painter, const Job_outcome& outcome, Figure_language language) {
  Page_writer page{painter, language};
  std::string method = language == Figure_language::Chinese ? outcome.method : Method_english_name(outcome.method);
  std::string id = outcome.job_read.id.empty() ? "" : "  " + outcome.job_read.id;
  page.Heading(std::string(Say(language, "试验报告  ", "Test report  ")) + outcome.job + id, 15);
  page.Row({Say(language, "试验方法", "method"), method + (language == Figure_language::Chinese ? "" : " (" + outcome.method + ")")},
           {0, 110});
  page.Row({Say(language, "状态", "status"),
            std::to_string(outcome.status) + "  " + Status_meaning_of(static_cast<int16_t>(outcome.status))},
           {0, 110});
  page.Rule();
  page.Heading(Say(language, "试样", "Specimen"));
  const Job& job = outcome.job_read;
  std::string shape = Value_text(job.specimen[0]);
  page.Row({Say(language, "形状", "shape"), language == Figure_language::Chinese ? shape : Shape_english_name(shape),
            "a / mm", Value_text(job.specimen[1]), "b / mm", Value_text(job.specimen[2])},
           {0, 110, 220, 280, 360, 420});
  page.Row({"S0 / mm²", Float_text(outcome.area), Say(language, "标距 / mm", "gauge / mm"), Value_text(job.specimen[3]),
            "L0 / mm", Value_text(job.specimen[5]), "Lu / mm", Value_text(job.specimen[6])},
           {0, 110, 170, 250, 300, 360, 410, 460});
  if (!outcome.curve.metadata.empty()) {
    // The test's metadata the machine wrote beside the curve, in one paragraph.
    std::string metadata;
    for (const std::string& line : outcome.curve.metadata) metadata += (metadata.empty() ? "" : "; ") + line;
    page.Wrapped(std::string(Say(language, "曲线文件中的试验信息：", "the test's metadata in the curve file: ")) + metadata,
                 8.5);
  }
  page.Heading(Say(language, "设置", "Settings"));
  for (const std::string& line : Settings_lines(outcome, language)) page.Wrapped(line);
  // The method's results and, beside them, the standards evaluation's.
  const Standard_report* standard = outcome.standard ? &*outcome.standard : nullptr;
  double half = Text_width / 2 + 6;
  double top = page.y;
  page.Heading(Say(language, "方法的结果", "Results of the method"));
  for (const Named_result& result : outcome.results)
    page.Row({result.name, result.Computed() ? Float_text(result.value) : "—  " + result.why},
             {0, 90, standard ? half - 6 : Text_width});
  if (outcome.results.empty()) page.Row({Say(language, "（未配置结果）", "(no results configured)")}, {0});
  double method_end = page.y;
  if (standard) {
    page.y = top;
    std::vector<Standard_row> rows = Standard_rows(*standard);
    Page_writer column{painter, language, top, half, Text_width - half};
    column.Heading(Say(language, "标准评定", "Standard evaluation"));
    std::string band = Float_text(static_cast<float>(standard->options.band_lower * 100)) + "–" +
                       Float_text(static_cast<float>(standard->options.band_upper * 100)) + " % Fm";
    column.Row({std::string("ISO 6892-1 / ASTM E8, ") + Say(language, "拟合区间 ", "fitted band ") + band}, {0}, false,
               8.5);
    for (const Standard_row& row : rows) column.Row({row.name, row.value}, {0, 70});
    page.y = std::max(method_end, column.y);
    // Why the quantities the standards evaluation refused are missing, in
    // full (the column cuts them short): symbols of one reason together.
    std::vector<std::pair<std::string, std::string>> reasons;  // symbols, sentence
    for (const tmet::standard::Quantity* quantity : standard->Reported()) {
      if (quantity->value || quantity->why.sentence.empty()) continue;
      auto same = std::find_if(reasons.begin(), reasons.end(),
                               [&](const auto& reason) { return reason.second == quantity->why.sentence; });
      if (same != reasons.end()) same->first += ", " + quantity->symbol;
      else reasons.emplace_back(quantity->symbol, quantity->why.sentence);
    }
    if (!standard->result.modulus.determined && !standard->result.modulus.why.sentence.empty())
      reasons.insert(reasons.begin(), {"E", standard->result.modulus.why.sentence});
    if (!reasons.empty()) {
      page.y += 4;
      for (const auto& [symbols, sentence] : reasons) page.Wrapped(symbols + ": " + sentence, 8.5);
    }
    if (standard->further && !standard->further->uncertainty.quantities.empty()) {
      std::string note = Say(language, "± U：扩展不确定度，k = 2", "± U: expanded uncertainty, k = 2");
      for (const std::string& assumed : standard->further->uncertainty.assumed) note += "; " + assumed;
      page.Wrapped(note, 8.5);
    }
    std::vector<std::string> warnings = standard->result.warnings;
    warnings.insert(warnings.end(), standard->method_warnings.begin(), standard->method_warnings.end());
    if (!warnings.empty()) {
      page.Heading(Say(language, "标准评定的提示", "Notes of the standard evaluation"), 11);
      for (const std::string& warning : warnings) page.Wrapped(warning, 8.5);
    }
  }
  if (!outcome.messages.empty()) {
    page.Heading(Say(language, "提示信息及含义", "Messages and their meanings"));
    for (const std::string& message : outcome.messages) page.Wrapped(message + "  —  " + Message_meaning_text(message));
  }
  page.y += 6;
  // The figure across the page below, smaller when the text leaves less room.
  Figure figure = Figure_of_job(outcome, language, outcome.job);
  double height = std::min(Text_width * Figure_layout::Height / Figure_layout::Width, Page_height - Margin - page.y);
  height = std::max(height, 180.0);
  double width = height * Figure_layout::Width / Figure_layout::Height;
  Paint_figure(painter, QRectF(Margin + (Text_width - width) / 2, Page_height - Margin - height, width, height), figure);
}

// The series statistics, on as many pages as they need.
void Statistics_pages(QPainter& painter, QPdfWriter& pdf, const std::vector<Job_outcome>& outcomes,
                      Figure_language language) {
  Page_writer page{painter, language};
  page.new_page = [&] { pdf.newPage(); };
  page.Heading(std::string(Say(language, "系列统计  ", "Series statistics  ")) + std::to_string(outcomes.size()) +
                   Say(language, " 个试样", " specimens"),
               15);
  std::vector<double> at = {0, 120, 160, 245, 330, 400};
  std::string method;
  bool in_standard = false;
  for (const Series_statistic& statistic : Series_statistics(outcomes)) {
    if (statistic.method != method) {
      method = statistic.method;
      in_standard = false;
      size_t specimens = static_cast<size_t>(std::count_if(
          outcomes.begin(), outcomes.end(), [&](const Job_outcome& outcome) { return outcome.method == method; }));
      page.Heading((language == Figure_language::Chinese ? method : Method_english_name(method)) + "  " +
                   std::to_string(specimens) + Say(language, " 个试样", specimens == 1 ? " specimen" : " specimens"),
                   11);
      page.Row({Say(language, "结果", "result"), "n", Say(language, "平均值", "mean"),
                Say(language, "标准差 s", "std. dev. s"), Say(language, "变异系数 %", "CV %"),
                Say(language, "未计算", "not calculated")},
               at, true);
      page.Rule();
    }
    if (statistic.standard && !in_standard) {
      in_standard = true;
      page.Row({Say(language, "标准评定（ISO 6892-1 / ASTM E8）", "standard evaluation (ISO 6892-1 / ASTM E8)")}, {0},
               true);
    }
    bool some = statistic.count > 0;
    page.Row({statistic.name, std::to_string(statistic.count), some ? Number(statistic.mean) : "—",
              statistic.count > 1 ? Number(statistic.deviation) : "—",
              statistic.count > 1 && statistic.mean != 0 ? Number(statistic.variation) : "—",
              std::to_string(statistic.missing)},
             at);
  }
  page.y += 8;
  page.Heading(Say(language, "试样", "Specimens"));
  for (const Job_outcome& outcome : outcomes)
    page.Row({outcome.job, language == Figure_language::Chinese ? outcome.method : Method_english_name(outcome.method),
              std::string(Say(language, "状态 ", "status ")) + std::to_string(outcome.status) + "  " +
                  Status_meaning_of(static_cast<int16_t>(outcome.status))},
             {0, 170, 250});
  page.y += 6;
  page.Wrapped(Say(language, "标准差按 n − 1 计算；变异系数 = s / 平均值 × 100 %；未计算的结果不计入。",
                   "The standard deviation divides by n − 1; CV = s / mean × 100 %; results not calculated are "
                   "left out."));
}

}  // namespace

std::vector<Series_statistic> Series_statistics(const std::vector<Job_outcome>& outcomes) {
  std::vector<Series_statistic> statistics;
  std::vector<std::vector<double>> values;  // of each statistic
  std::vector<std::string> methods;         // in the order they first appear
  for (const Job_outcome& outcome : outcomes)
    if (std::find(methods.begin(), methods.end(), outcome.method) == methods.end()) methods.push_back(outcome.method);
  auto add = [&](const std::string& method, const std::string& name, bool standard, std::optional<double> value) {
    auto found = std::find_if(statistics.begin(), statistics.end(), [&](const Series_statistic& s) {
      return s.method == method && s.name == name && s.standard == standard;
    });
    if (found == statistics.end()) {
      statistics.push_back({method, name, standard});
      values.emplace_back();
      found = statistics.end() - 1;
    }
    size_t k = static_cast<size_t>(found - statistics.begin());
    if (value) values[k].push_back(*value);
    else ++found->missing;
  };
  for (const std::string& method : methods) {
    for (const Job_outcome& outcome : outcomes)
      if (outcome.method == method)
        for (const Named_result& result : outcome.results)
          add(method, result.name, false,
              result.Computed() ? std::optional<double>(result.value) : std::optional<double>());
    for (const Job_outcome& outcome : outcomes) {
      if (outcome.method != method || !outcome.standard) continue;
      const tmet::standard::Modulus_fit& fit = outcome.standard->result.modulus;
      add(method, "E(GPa)", true, fit.determined ? std::optional<double>(fit.E_MPa / 1000) : std::optional<double>());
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

Value_spread Spread_of(const std::vector<double>& values) {
  Value_spread spread;
  spread.count = values.size();
  if (values.empty()) return spread;
  double sum = 0;
  for (double v : values) sum += v;
  spread.mean = sum / static_cast<double>(values.size());
  if (values.size() > 1) {
    double squares = 0;
    for (double v : values) squares += (v - spread.mean) * (v - spread.mean);
    spread.deviation = std::sqrt(squares / static_cast<double>(values.size() - 1));
  }
  spread.variation = spread.mean != 0 ? spread.deviation / std::fabs(spread.mean) * 100 : 0;
  return spread;
}

namespace {

// An A4 page at 72 dpi without margins (page units are points), its title.
void Set_up_pdf(QPdfWriter& pdf, const std::string& title) {
  pdf.setPageSize(QPageSize(QPageSize::A4));
  pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
  pdf.setResolution(72);
  pdf.setTitle(Q(title));
  pdf.setCreator("tmet");
}

}  // namespace

std::string Report_pdf(const std::vector<Job_outcome>& outcomes, Figure_language language) {
  Ensure_gui_application();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter pdf(&buffer);
  Set_up_pdf(pdf, Say(language, "试验报告", "Test report"));
  QPainter painter(&pdf);
  bool first = true;
  auto next_page = [&] {
    if (!first) pdf.newPage();
    first = false;
  };
  if (outcomes.size() > 1) {
    next_page();
    Statistics_pages(painter, pdf, outcomes, language);
  }
  for (const Job_outcome& outcome : outcomes) {
    next_page();
    Specimen_page(painter, outcome, language);
  }
  painter.end();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

std::string Validation_pdf(const Validation_run& run) {
  Ensure_gui_application();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter pdf(&buffer);
  Set_up_pdf(pdf, "Validation of the standard evaluation");
  QPainter painter(&pdf);
  Page_writer page{painter, Figure_language::English};
  page.new_page = [&pdf] { pdf.newPage(); };
  page.Heading("tmet: validation of the standard evaluation on reference cases");
  const std::vector<double> label_at = {0, 90};
  page.Row({"version", run.version}, label_at);
  page.Row({"build", run.build}, label_at);
  page.Row({"date", run.date}, label_at);
  for (const std::string& folder : run.folders) page.Row({"references", folder}, label_at);
  page.Rule();
  const std::vector<double> at = {0, 130, 205, 270, 335, 390, 450};
  page.Row({"case", "quantity", "reference", "result", "deviation", "tolerance", "verdict"}, at, true);
  size_t failed = 0;
  for (const Reference_case& c : run.cases) {
    if (!c.error.empty()) {
      ++failed;
      page.Row({c.name, "", "", "", "", "", "FAIL"}, at);
      page.Wrapped(c.error, 8.5);
      continue;
    }
    for (const Reference_check& check : c.checks) {
      if (!check.Passed()) ++failed;
      std::string tolerance = check.relative ? "±" + Significant(check.tolerance * 100, 3) + " %"
                                             : "±" + Significant(check.tolerance, 3);
      page.Row({c.name, check.quantity, Significant(check.reference, 8),
                check.result ? Significant(*check.result, 8) : "—",
                check.result ? Significant(check.Deviation(), 3) : "—", tolerance, check.Passed() ? "pass" : "FAIL"},
               at);
    }
  }
  page.Rule();
  page.Row({"verdict", std::string(run.Passed() ? "PASS" : "FAIL") + ": " + std::to_string(run.cases.size()) +
                           " cases, " + std::to_string(failed) + " failed"},
           label_at, true);
  painter.end();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace tmet::job_figures

