#include "studio/ui/curve_view.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>

#include "figure/figure_painter.h"
#include "job_figures/figure_of_job.h"
#include "jobs/standard_run.h"
#include "studio/model/test_report.h"

namespace tmet::studio {

using namespace tmet::jobs;
using namespace tmet::figure;
using namespace tmet::job_figures;

namespace {

constexpr double Grab_distance = 8;

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

Curve_view::Curve_view(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Curve_view"));
  setMinimumSize(480, 360);
  setMouseTracking(false);
  setFocusPolicy(Qt::ClickFocus);
  setAutoFillBackground(true);
  QPalette colors = palette();
  colors.setColor(QPalette::Window, Qt::white);
  setPalette(colors);
}

void Curve_view::Changed() {
  figure_.reset();
  layout_.reset();
  update();
}

void Curve_view::Set_test(const Studio_test* test) {
  test_ = test;
  standard_.reset();
  visible_ = test != nullptr ? test->curve->Row_count() : 0;
  helper_line_.reset();
  Reset_view();
}

void Curve_view::Set_visible_rows(size_t rows) {
  visible_ = test_ != nullptr ? std::min(rows, test_->curve->Row_count()) : 0;
  Changed();
}

void Curve_view::Set_menus(const std::optional<Menu_report>& menus) {
  bool axes_changed = !menus_ || !menus || menus_->x_channel != menus->x_channel ||
                      menus_->y_channel != menus->y_channel || menus_->Y_rev != menus->Y_rev;
  menus_ = menus;
  standard_.reset();
  if (axes_changed) Reset_view();
  Changed();
}

void Curve_view::Set_marks(const Studio_marks& marks) {
  marks_ = marks;
  Changed();
}

void Curve_view::Test_changed() {
  standard_.reset();
  Changed();
}

void Curve_view::Set_language(Figure_language language) {
  language_ = language;
  Changed();
}

void Curve_view::Set_units(const Display_units& units) {
  units_ = units;
  view_fixed_ = false;  // the window was in the units before
  helper_line_.reset();
  Changed();
}

void Curve_view::Choose_point_tool(int slot) {
  tool_ = Tool::Point;
  slot_ = slot;
  setCursor(Qt::CrossCursor);
  emit Tool_changed();
}

void Curve_view::Choose_segment_tool() {
  tool_ = Tool::Segment;
  slot_ = -1;
  setCursor(Qt::CrossCursor);
  emit Tool_changed();
}

void Curve_view::Choose_no_tool() {
  tool_ = Tool::None;
  slot_ = -1;
  unsetCursor();
  emit Tool_changed();
}

bool Curve_view::Has_curve() const {
  return test_ != nullptr && visible_ > 0 && visible_ <= test_->curve->Row_count() &&
         X_channel() < test_->curve->channels.size() && Y_channel() < test_->curve->channels.size();
}

// Without menus yet: the second column on X and the first on Y, as the
// job files and the examples order load and deformation.
size_t Curve_view::X_channel() const {
  if (menus_) return menus_->x_channel;
  return test_ != nullptr && test_->curve->channels.size() > 1 ? 1 : 0;
}
size_t Curve_view::Y_channel() const { return menus_ ? menus_->y_channel : 0; }
uint8_t Curve_view::Mark_channel() const { return static_cast<uint8_t>(Y_channel()); }

double Curve_view::X_of(size_t row) const { return test_->curve->channels[X_channel()][row]; }
double Curve_view::Y_of(size_t row) const { return test_->curve->channels[Y_channel()][row]; }

// The figure shows loads in kN and extensions in mm, as the figures written
// for the test do, or in the display units.
Figure_xy Curve_view::At(size_t row) const {
  return {X_of(row) * Per_millimetre(units_.length), Y_of(row) / 1000.0 * Per_kilonewton(units_.force)};
}

void Curve_view::Reset_view() {
  view_fixed_ = false;
  Changed();
}

std::optional<std::pair<int32_t, int32_t>> Curve_view::Segment_shown() const {
  int32_t first = marks_.segment.first_row, last = marks_.segment.last_row;
  bool shown = marks_.segment_set;
  if (drag_ == Drag::Segment && segment_now_ && segment_first_) {
    first = static_cast<int32_t>(std::min(*segment_first_, *segment_now_));
    last = static_cast<int32_t>(std::max(*segment_first_, *segment_now_));
    shown = true;
  }
  if (!shown || first < 0 || last < first || static_cast<size_t>(last) >= visible_) return std::nullopt;
  return std::make_pair(first, last);
}

// The test's figure as the figure code draws it for files, on the view's
// page, with what the operator marks.
Figure Curve_view::Make_figure() const {
  Figure figure;
  Figure_screen screen;
  screen.width = std::max(1, width());
  screen.height = std::max(1, height());
  if (!Has_curve()) {
    figure.screen = screen;
    return figure;
  }
  Job_outcome outcome = Outcome_of(*test_, menus_, false);
  if (test_->result) {
    if (!standard_) {
      standard_ = Standard_report_of(outcome.job_read, outcome);
      Release_standard_buffers();  // not held with the figure
    }
    outcome.standard = *standard_;
  }
  // The rows shown, as many as four columns a pixel can show (and as
  // finely across a zoomed window): a long curve is not held whole again.
  job_figures::Screen_curve drawn{visible_, 4 * static_cast<size_t>(screen.width), std::nullopt};
  double per_mm = Per_millimetre(units_.length);
  if (view_fixed_) drawn.window = std::make_pair(view_.x_low / per_mm, view_.x_high / per_mm);
  figure = Figure_of_job(outcome, language_, test_->source, &drawn);
  Scale_figure(figure, units_);
  // The specimen line names the area the evaluation calculated; the form
  // shows the values before.
  if (!test_->result) figure.subtitle.clear();
  // The load axis as MenuData asks for it, as the machine's screen shows it.
  figure.y_reversed = menus_ && menus_->Y_rev;
  if (!show_elastic_line_) figure.elastic_line.reset();
  if (view_fixed_ || visible_ < test_->curve->Row_count()) figure.detail_until = 0;
  if (view_fixed_) screen.window = view_;
  for (size_t k = 0; k < 5; ++k) {
    if (!marks_.point_set[k]) continue;
    int32_t row = marks_.points[k].row;
    if (row < 0 || static_cast<size_t>(row) >= visible_) continue;
    // Where the method kept the mark, its own label names it.
    bool kept = test_->result && test_->result->points[k].row == row;
    std::string label = kept ? std::string() : Point_caption(static_cast<int>(k)).toStdString();
    screen.marks.push_back({At(static_cast<size_t>(row)), label});
  }
  if (std::optional<std::pair<int32_t, int32_t>> segment = Segment_shown())
    for (int32_t r = segment->first; r <= segment->second; ++r) screen.marked_segment.push_back(At(static_cast<size_t>(r)));
  if (helper_line_) screen.guides.push_back(*helper_line_);
  figure.screen = screen;
  return figure;
}

const Figure& Curve_view::Shown_figure() const {
  if (!figure_) figure_ = Make_figure();
  return *figure_;
}

const Figure_layout& Curve_view::Layout() const {
  if (!layout_) layout_ = Figure_layout_of(Shown_figure());
  return *layout_;
}

QPointF Curve_view::To_pixel(const Figure_xy& p) const {
  const Figure_panel& panel = Layout().main;
  return {panel.Px(p.x), panel.Py(p.y)};
}

Figure_xy Curve_view::To_figure(QPointF pixel) const {
  const Figure_panel& panel = Layout().main;
  const Figure_box& box = panel.box;
  double x = panel.x.low + (pixel.x() - box.left) / box.width * (panel.x.high - panel.x.low);
  double share = panel.y_reversed ? (pixel.y() - box.top) / box.height : (box.Bottom() - pixel.y()) / box.height;
  return {x, panel.y.low + share * (panel.y.high - panel.y.low)};
}

QPoint Curve_view::Pixel_of_row(size_t row) const {
  if (!Has_curve() || row >= visible_) return {};
  return To_pixel(At(row)).toPoint();
}

std::optional<size_t> Curve_view::Nearest_row(QPointF pixel) const {
  if (!Has_curve()) return std::nullopt;
  std::optional<size_t> best;
  double best_distance = std::numeric_limits<double>::max();
  for (size_t r = 0; r < visible_; ++r) {
    QPointF at = To_pixel(At(r));
    double distance = std::hypot(at.x() - pixel.x(), at.y() - pixel.y());
    if (distance < best_distance) best_distance = distance, best = r;
  }
  return best;
}

QString Curve_view::Point_caption(int slot) const {
  if (menus_ && slot >= 0 && slot < 5 && !menus_->Sub_menu[static_cast<size_t>(slot)].empty())
    return Q(menus_->Sub_menu[static_cast<size_t>(slot)]);
  return tr("point %1").arg(slot + 1);
}

// 0..4 a point slot, 5 and 6 the segment's first and last row.
std::optional<int> Curve_view::Mark_near(QPointF pixel) const {
  auto near = [&](int32_t row) {
    if (row < 0 || static_cast<size_t>(row) >= visible_) return false;
    QPointF at = To_pixel(At(static_cast<size_t>(row)));
    return std::hypot(at.x() - pixel.x(), at.y() - pixel.y()) <= Grab_distance;
  };
  if (!Has_curve()) return std::nullopt;
  for (int k = 0; k < 5; ++k)
    if (marks_.point_set[static_cast<size_t>(k)] && near(marks_.points[static_cast<size_t>(k)].row)) return k;
  if (marks_.segment_set && near(marks_.segment.first_row)) return 5;
  if (marks_.segment_set && near(marks_.segment.last_row)) return 6;
  return std::nullopt;
}

QMenu* Curve_view::Marking_menu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("Marking_menu"));
  if (menus_) {
    for (int k = 0; k < 4; ++k) {
      QAction* action = menu->addAction(Q(menus_->Main_menu[static_cast<size_t>(k)]));
      action->setObjectName(QStringLiteral("Main_menu(%1)").arg(k));
      action->setEnabled(menus_->Main_menu_en[static_cast<size_t>(k)]);
      switch (k) {
        case 0:
          action->setCheckable(true);
          action->setChecked(show_elastic_line_);
          connect(action, &QAction::toggled, this, [this](bool on) { show_elastic_line_ = on, Changed(); });
          break;
        case 1: connect(action, &QAction::triggered, this, [this] { tool_ = Tool::Parallel, setCursor(Qt::CrossCursor); }); break;
        case 2: connect(action, &QAction::triggered, this, [this] { tool_ = Tool::Tangent, setCursor(Qt::CrossCursor); }); break;
        default: connect(action, &QAction::triggered, this, &Curve_view::Choose_segment_tool); break;
      }
    }
    menu->addSeparator();
    for (int k = 0; k < 5; ++k) {
      const std::string& caption = menus_->Sub_menu[static_cast<size_t>(k)];
      if (caption.empty()) continue;
      QAction* action = menu->addAction(Q(caption));
      action->setObjectName(QStringLiteral("Sub_menu(%1)").arg(k));
      action->setEnabled(menus_->Sub_menu_en[static_cast<size_t>(k)]);
      action->setCheckable(true);
      action->setChecked(tool_ == Tool::Point && slot_ == k);
      connect(action, &QAction::triggered, this, [this, k] { Choose_point_tool(k); });
    }
    menu->addSeparator();
  }
  QAction* stop = menu->addAction(tr("Stop marking"));
  stop->setObjectName(QStringLiteral("Stop_marking"));
  connect(stop, &QAction::triggered, this, &Curve_view::Choose_no_tool);
  connect(menu->addAction(tr("Whole curve")), &QAction::triggered, this, &Curve_view::Reset_view);
  return menu;
}

void Curve_view::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = Marking_menu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

void Curve_view::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Changed();
}

void Curve_view::wheelEvent(QWheelEvent* event) {
  double steps = event->angleDelta().y() / 120.0;
  if (steps == 0 || !Has_curve()) return;
  if (!view_fixed_) {
    const Figure_layout& layout = Layout();
    view_ = {layout.x.low, layout.x.high, layout.y.low, layout.y.high};
  }
  double factor = std::pow(0.8, steps);
  Figure_xy centre = To_figure(event->position());
  view_ = {centre.x - (centre.x - view_.x_low) * factor, centre.x + (view_.x_high - centre.x) * factor,
           centre.y - (centre.y - view_.y_low) * factor, centre.y + (view_.y_high - centre.y) * factor};
  view_fixed_ = true;
  Changed();
  event->accept();
}

void Curve_view::mousePressEvent(QMouseEvent* event) {
  QPointF at = event->position();
  drag_start_ = at;
  segment_now_.reset();
  bool pan = event->button() == Qt::MiddleButton ||
             (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier));
  if (pan) {
    if (!Has_curve()) return;
    drag_ = Drag::Pan;
    const Figure_layout& layout = Layout();
    drag_view_ = {layout.x.low, layout.x.high, layout.y.low, layout.y.high};
    setCursor(Qt::ClosedHandCursor);
    return;
  }
  if (event->button() != Qt::LeftButton || !Has_curve()) return;
  if (tool_ == Tool::Segment) {
    drag_ = Drag::Segment;
    segment_first_ = Nearest_row(at);
  } else if (tool_ == Tool::None) {
    if (std::optional<int> mark = Mark_near(at)) {
      drag_ = Drag::Move_point;
      moving_slot_ = *mark;
    }
  }
}

void Curve_view::mouseMoveEvent(QMouseEvent* event) {
  if (drag_ == Drag::Pan) {
    // The window the drag started with, moved by the pixels dragged.
    const Figure_box& plot = Layout().plot;
    QPointF moved = event->position() - drag_start_;
    double dx = -moved.x() / plot.width * (drag_view_.x_high - drag_view_.x_low);
    double dy = moved.y() / plot.height * (drag_view_.y_high - drag_view_.y_low);
    if (Layout().main.y_reversed) dy = -dy;
    view_ = {drag_view_.x_low + dx, drag_view_.x_high + dx, drag_view_.y_low + dy, drag_view_.y_high + dy};
    view_fixed_ = true;
    Changed();
    return;
  }
  if (drag_ == Drag::Segment) {
    // The row under the cursor, found in the figure shown before it changes.
    segment_now_ = Nearest_row(event->position());
    Changed();
  }
}

void Curve_view::mouseReleaseEvent(QMouseEvent* event) {
  Drag drag = drag_;
  drag_ = Drag::None;
  segment_now_.reset();
  QPointF at = event->position();
  if (drag == Drag::Pan) {
    if (tool_ == Tool::None) unsetCursor(); else setCursor(Qt::CrossCursor);
    return;
  }
  if (event->button() != Qt::LeftButton || !Has_curve()) return;
  std::optional<size_t> row = Nearest_row(at);
  if (!row) return;
  int32_t marked = static_cast<int32_t>(*row);
  if (drag == Drag::Segment && segment_first_) {
    int32_t first = static_cast<int32_t>(*segment_first_);
    marks_.segment = {std::min(first, marked), std::max(first, marked), Mark_channel()};
    marks_.segment_set = true;
    Changed();
    emit Marks_changed();
  } else if (drag == Drag::Move_point) {
    if (moving_slot_ < 5) {
      marks_.points[static_cast<size_t>(moving_slot_)] = {marked, Mark_channel()};
    } else {
      int32_t other = moving_slot_ == 5 ? marks_.segment.last_row : marks_.segment.first_row;
      marks_.segment = {std::min(other, marked), std::max(other, marked), Mark_channel()};
    }
    Changed();
    emit Marks_changed();
  } else if (tool_ == Tool::Point && slot_ >= 0 && slot_ < 5) {
    marks_.points[static_cast<size_t>(slot_)] = {marked, Mark_channel()};
    marks_.point_set[static_cast<size_t>(slot_)] = true;
    Changed();
    emit Marks_changed();
  } else if (tool_ == Tool::Parallel || tool_ == Tool::Tangent) {
    // A guide through the clicked sample: parallel to the elastic line, or
    // along the curve's local slope; in the figure's units.
    size_t r = *row;
    double slope = 0;
    const Line_report* line = test_->result && test_->result->line.Drawn() ? &test_->result->line : nullptr;
    if (tool_ == Tool::Parallel && line != nullptr && line->x[1] != line->x[0]) {
      slope = (line->y[1] - line->y[0]) / 1000.0 / (line->x[1] - line->x[0]) * Per_kilonewton(units_.force) /
              Per_millimetre(units_.length);
    } else {
      size_t a = r > 2 ? r - 2 : 0, b = std::min(visible_ - 1, r + 2);
      if (X_of(b) != X_of(a)) slope = (At(b).y - At(a).y) / (At(b).x - At(a).x);
    }
    const Figure_layout& layout = Layout();
    Figure_xy p = At(r);
    double half = (layout.x.high - layout.x.low) * 0.15;
    helper_line_ = Figure_line{{p.x - half, p.y - slope * half}, {p.x + half, p.y + slope * half}, "", true};
    Changed();
  }
}

void Curve_view::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!Has_curve()) {
    painter.fillRect(rect(), Qt::white);
    painter.setPen(Qt::darkGray);
    painter.drawText(rect(), Qt::AlignCenter, tr("Open a job file or a curve (CSV)"));
    return;
  }
  Paint_figure(painter, QRectF(rect()), Shown_figure(), Layout());
}

}  // namespace tmet::studio

