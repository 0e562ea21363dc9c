#include "figure/figure_painter.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

#include "figure/curve_decimation.h"

namespace tmet::figure {

namespace {

const QColor Curve_color(31, 95, 191);
const QColor Elastic_color(214, 39, 40);
const QColor Construction_color(148, 52, 160);
const QColor Standard_color(0, 128, 128);
const QColor Point_color(20, 110, 20);
const QColor Refusal_color(255, 127, 14);
const QColor Mark_color(200, 30, 30);
const QColor Marked_segment_color(160, 0, 160, 140);
const QColor Guide_color(110, 110, 110);
const QColor Badge_color(200, 40, 20);
// The colours of a series' curves, in turn.
const QColor Overlay_colors[] = {{31, 95, 191}, {214, 96, 0},  {0, 140, 70},  {170, 30, 120},
                                 {90, 90, 200}, {150, 110, 0}, {0, 130, 150}, {200, 40, 40}};

QColor Overlay_color(size_t k) { return Overlay_colors[k % (sizeof Overlay_colors / sizeof Overlay_colors[0])]; }
const QColor Ink(40, 40, 40);
const QColor Grid(226, 226, 226);

QString Q(const std::string& text) { return QString::fromStdString(text); }

constexpr int Label_size = 13;

QPen Pen(const QColor& color, double width, Qt::PenStyle style = Qt::SolidLine) {
  QPen pen(color, width, style);
  pen.setCosmetic(false);
  pen.setCapStyle(Qt::FlatCap);
  return pen;
}

void Draw_text(QPainter& painter, double x, double y, const std::string& text, int flags, int size, bool bold = false,
               const QColor& color = Ink) {
  painter.setFont(Figure_font(size, bold));
  painter.setPen(color);
  QRectF box(x - 400, y - 40, 800, 80);
  if (flags & Qt::AlignLeft) box.moveLeft(x);
  if (flags & Qt::AlignRight) box.moveRight(x);
  if (flags & Qt::AlignTop) box.moveTop(y);
  if (flags & Qt::AlignBottom) box.moveBottom(y);
  painter.drawText(box, flags, Q(text));
}

QPointF On_page(const Figure_panel& panel, const Figure_xy& p) { return {panel.Px(p.x), panel.Py(p.y)}; }

// The first tick of a scale: its low end, or on a screen's window the first
// whole step inside it.
double First_tick(const Figure_scale& scale) { return std::ceil(scale.low / scale.step - 1e-9) * scale.step; }

// The grid, the frame and the ticks of a panel.
void Draw_frame(QPainter& painter, const Figure_panel& panel, int tick_size) {
  const Figure_box& box = panel.box;
  painter.setPen(Pen(Grid, 0.8));
  for (double v = First_tick(panel.x); v <= panel.x.high + panel.x.step * 1e-6; v += panel.x.step)
    painter.drawLine(QPointF(panel.Px(v), box.top), QPointF(panel.Px(v), box.Bottom()));
  for (double v = First_tick(panel.y); v <= panel.y.high + panel.y.step * 1e-6; v += panel.y.step)
    painter.drawLine(QPointF(box.left, panel.Py(v)), QPointF(box.Right(), panel.Py(v)));
  painter.setPen(Pen(Ink, 1.2));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRectF(box.left, box.top, box.width, box.height));
  for (double v = First_tick(panel.x); v <= panel.x.high + panel.x.step * 1e-6; v += panel.x.step) {
    painter.setPen(Pen(Ink, 1));
    painter.drawLine(QPointF(panel.Px(v), box.Bottom()), QPointF(panel.Px(v), box.Bottom() + 4));
    Draw_text(painter, panel.Px(v), box.Bottom() + 6, Tick_text(v, panel.x.step), Qt::AlignHCenter | Qt::AlignTop,
              tick_size);
  }
  for (double v = First_tick(panel.y); v <= panel.y.high + panel.y.step * 1e-6; v += panel.y.step) {
    painter.setPen(Pen(Ink, 1));
    painter.drawLine(QPointF(box.left - 4, panel.Py(v)), QPointF(box.left, panel.Py(v)));
    Draw_text(painter, box.left - 7, panel.Py(v), Tick_text(v, panel.y.step), Qt::AlignRight | Qt::AlignVCenter,
              tick_size);
  }
}

void Draw_axis_titles(QPainter& painter, const Figure& figure, const Figure_layout& layout) {
  const Figure_box& plot = layout.plot;
  Draw_text(painter, plot.left + plot.width / 2, plot.Bottom() + 30, figure.x_title, Qt::AlignHCenter | Qt::AlignTop, 14);
  painter.save();
  painter.translate(plot.left - 58, plot.top + plot.height / 2);
  painter.rotate(-90);
  Draw_text(painter, 0, 0, figure.y_title, Qt::AlignCenter, 14);
  painter.restore();
}

void Draw_line(QPainter& painter, const Figure_panel& panel, const Figure_line& line, const QPen& pen) {
  painter.setPen(pen);
  painter.drawLine(On_page(panel, line.a), On_page(panel, line.b));
}

// The standards evaluation's band across the panel, under everything.
void Draw_standard_band(QPainter& painter, const Figure& figure, const Figure_panel& panel) {
  if (!figure.standard || figure.standard->force_low == figure.standard->force_high) return;
  double top = panel.Py(figure.standard->force_high), bottom = panel.Py(figure.standard->force_low);
  QColor fill = Standard_color;
  fill.setAlpha(20);
  painter.fillRect(QRectF(panel.box.left, std::min(top, bottom), panel.box.width, std::fabs(bottom - top)), fill);
}

// The width of the raster's columns in page units: a device pixel on an
// image or a screen; a quarter of a device unit on a vector page (SVG, PDF),
// which a reader may enlarge.
double Column_width(const QPainter& painter) {
  double scale = std::hypot(painter.deviceTransform().m11(), painter.deviceTransform().m12());
  if (!(scale > 0)) return 0;
  QPaintEngine::Type engine = painter.paintEngine() ? painter.paintEngine()->type() : QPaintEngine::Raster;
  bool vector = engine == QPaintEngine::SVG || engine == QPaintEngine::Pdf || engine == QPaintEngine::Picture;
  return (vector ? 0.25 : 0.5) / scale;
}

// The yield range of the standards evaluation: a light band across the
// panel between its extensions.
void Draw_yield_range(QPainter& painter, const Figure& figure, const Figure_panel& panel) {
  if (!figure.standard || !figure.standard->yield_range) return;
  const Figure_span& span = *figure.standard->yield_range;
  double left = panel.Px(span.x_low), right = panel.Px(span.x_high);
  QColor fill = Standard_color;
  fill.setAlpha(34);
  painter.fillRect(
      QRectF(std::min(left, right), panel.box.top, std::max(1.0, std::fabs(right - left)), panel.box.height), fill);
}

void Draw_polyline(QPainter& painter, const Figure_panel& panel, const std::vector<Figure_xy>& points, double x_limit,
                   const QPen& pen) {
  QPolygonF polyline;
  for (const auto& [x, y] : Decimated_on_page(points, panel, x_limit, Column_width(painter))) polyline << QPointF(x, y);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawPolyline(polyline);
}

void Draw_refusal_segment(QPainter& painter, const Figure& figure, const Figure_panel& panel, double x_limit) {
  if (!figure.refusal || figure.refusal->segment.size() < 2) return;
  QColor color = Refusal_color;
  color.setAlpha(150);
  Draw_polyline(painter, panel, figure.refusal->segment, x_limit, Pen(color, 7));
}

void Draw_banner(QPainter& painter, const Figure& figure, const Figure_layout& layout) {
  if (!figure.refusal) return;
  const Figure_box& banner = layout.banner;
  painter.setPen(Pen(Refusal_color, 1.2));
  painter.setBrush(QColor(255, 244, 229));
  painter.drawRect(QRectF(banner.left, banner.top, banner.width, banner.height));
  painter.setFont(Figure_font(Label_size));
  painter.setPen(QColor(150, 60, 0));
  painter.drawText(QRectF(banner.left + 8, banner.top, banner.width - 12, banner.height), Qt::AlignLeft | Qt::AlignVCenter,
                   Q(figure.refusal->reason));
}

void Draw_marker(QPainter& painter, QPointF at, const QColor& color) {
  painter.setPen(Pen(Qt::white, 1.2));
  painter.setBrush(color);
  painter.drawEllipse(at, 4.5, 4.5);
}

void Draw_label(QPainter& painter, const Placed_label& label, const QColor& color) {
  const Figure_box& box = label.box;
  double ex = std::clamp(label.anchor_x, box.left, box.Right());
  double ey = std::clamp(label.anchor_y, box.top, box.Bottom());
  painter.setPen(Pen(color, 0.9));
  painter.drawLine(QPointF(label.anchor_x, label.anchor_y), QPointF(ex, ey));
  painter.setBrush(QColor(255, 255, 255, 235));
  painter.drawRoundedRect(QRectF(box.left, box.top, box.width, box.height), 3, 3);
  painter.setFont(Figure_font(Label_size));
  painter.setPen(color.darker(130));
  painter.drawText(QRectF(box.left, box.top, box.width, box.height), Qt::AlignCenter, Q(label.text));
}

// What the operator marks on a screen: the segment broad and translucent,
// the guide lines, the marked points as rings.
void Draw_screen_marks(QPainter& painter, const Figure_screen& screen, const Figure_panel& panel, double x_limit) {
  if (screen.marked_segment.size() > 1) {
    QPen broad = Pen(Marked_segment_color, 6);
    broad.setCapStyle(Qt::RoundCap);
    Draw_polyline(painter, panel, screen.marked_segment, x_limit, broad);
    for (const Figure_xy* end : {&screen.marked_segment.front(), &screen.marked_segment.back()}) {
      if (std::fabs(end->x) > x_limit) continue;
      QPointF at = On_page(panel, *end);
      painter.setPen(Pen(QColor(160, 0, 160), 2));
      painter.drawLine(at + QPointF(-7, 0), at + QPointF(7, 0));
      painter.drawLine(at + QPointF(0, -7), at + QPointF(0, 7));
    }
  }
  for (const Figure_line& guide : screen.guides) Draw_line(painter, panel, guide, Pen(Guide_color, 1.5, Qt::DashDotLine));
  for (const Figure_point& mark : screen.marks) {
    if (std::fabs(mark.at.x) > x_limit) continue;
    painter.setPen(Pen(Mark_color, 2.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(On_page(panel, mark.at), 7, 7);
  }
}

// The curve and everything on it, in one panel, up to x_limit from the
// origin (either way).
void Draw_content(QPainter& painter, const Figure& figure, const Figure_panel& panel, double x_limit) {
  painter.save();
  painter.setClipRect(QRectF(panel.box.left, panel.box.top, panel.box.width, panel.box.height));
  Draw_standard_band(painter, figure, panel);
  Draw_yield_range(painter, figure, panel);
  if (figure.standard) {
    QColor rows = Standard_color;
    rows.setAlpha(90);
    Draw_polyline(painter, panel, figure.standard->fitted_rows, x_limit, Pen(rows, 6));
    if (figure.standard->modulus_line)
      Draw_line(painter, panel, *figure.standard->modulus_line, Pen(Standard_color, 1.4, Qt::DashDotLine));
    for (const Figure_construction& construction : figure.standard->constructions)
      Draw_line(painter, panel, construction.line, Pen(Standard_color, 1.2, Qt::DotLine));
    Draw_polyline(painter, panel, figure.standard->true_curve, x_limit, Pen(Standard_color, 1.3, Qt::DashLine));
  }
  if (figure.elastic_line) Draw_line(painter, panel, *figure.elastic_line, Pen(Elastic_color, 1.4, Qt::DashLine));
  for (const Figure_construction& construction : figure.constructions)
    Draw_line(painter, panel, construction.line, Pen(Construction_color, 1.3, Qt::DashLine));
  for (size_t k = 0; k < figure.overlays.size(); ++k)
    Draw_polyline(painter, panel, figure.overlays[k].points, x_limit, Pen(Overlay_color(k), 1.4));
  Draw_polyline(painter, panel, figure.curve, x_limit, Pen(Curve_color, 1.6));
  Draw_refusal_segment(painter, figure, panel, x_limit);
  for (const Figure_point& point : figure.points)
    if (std::fabs(point.at.x) <= x_limit) Draw_marker(painter, On_page(panel, point.at), Point_color);
  for (const Figure_construction& construction : figure.constructions)
    if (std::fabs(construction.point.at.x) <= x_limit)
      Draw_marker(painter, On_page(panel, construction.point.at), Construction_color);
  if (figure.standard) {
    for (const Figure_construction& construction : figure.standard->constructions)
      if (std::fabs(construction.point.at.x) <= x_limit)
        Draw_marker(painter, On_page(panel, construction.point.at), Standard_color);
    for (const Figure_point& point : figure.standard->points)
      if (std::fabs(point.at.x) <= x_limit) Draw_marker(painter, On_page(panel, point.at), Standard_color);
  }
  if (figure.screen) Draw_screen_marks(painter, *figure.screen, panel, x_limit);
  painter.restore();
}

void Draw_inset(QPainter& painter, const Figure& figure, const Figure_layout& layout) {
  if (!layout.has_inset) return;
  const Figure_panel& inset = layout.inset;
  // The enlarged range outlined in the main plot.
  QPointF a = On_page(layout.main, {inset.x.low, inset.y.low}), b = On_page(layout.main, {inset.x.high, inset.y.high});
  painter.setPen(Pen(QColor(120, 120, 120), 0.9, Qt::DotLine));
  painter.setBrush(Qt::NoBrush);
  const Figure_box& plot = layout.main.box;
  painter.drawRect(QRectF(a, b).normalized().intersected(QRectF(plot.left, plot.top, plot.width, plot.height)));
  const Figure_box& box = inset.box;
  painter.fillRect(QRectF(box.left - 50, box.top - 6, box.width + 56, box.height + 44), Qt::white);
  Draw_frame(painter, inset, 10);
  Draw_content(painter, figure, inset, figure.detail_until);
  // The caption on white, so that no line runs through it.
  QFontMetricsF metrics(Figure_font(Label_size));
  Figure_box caption = Inset_caption_box(layout, metrics.horizontalAdvance(Q(figure.detail_label)));
  painter.fillRect(QRectF(caption.left, caption.top, caption.width, caption.height), QColor(255, 255, 255, 235));
  Draw_text(painter, box.left + 6, box.top + 4, figure.detail_label, Qt::AlignLeft | Qt::AlignTop, 11, false,
            QColor(90, 90, 90));
}

void Draw_labels(QPainter& painter, const Figure& figure, const Figure_layout& layout) {
  size_t constructions_end = figure.points.size() + figure.constructions.size();
  size_t standard_end = constructions_end +
                        (figure.standard ? figure.standard->constructions.size() + figure.standard->points.size() : 0);
  for (size_t k = 0; k < layout.labels.size(); ++k) {
    if (figure.screen && layout.labels[k].box.width <= 0) continue;
    Draw_label(painter, layout.labels[k],
               k < figure.points.size()  ? Point_color
               : k < constructions_end ? Construction_color
               : k < standard_end      ? Standard_color
                                       : Mark_color);
  }
}

// The warning badge: a red frame on a light ground, its title in bold.
void Draw_badge(QPainter& painter, const Figure_layout& layout) {
  const Figure_box& badge = layout.badge;
  if (badge.width <= 0) return;
  painter.setPen(Pen(Badge_color, 1.6));
  painter.setBrush(QColor(255, 238, 232));
  painter.drawRoundedRect(QRectF(badge.left, badge.top, badge.width, badge.height), 4, 4);
  double y = badge.top + 4;
  for (size_t k = 0; k < layout.badge_lines.size(); ++k) {
    Draw_text(painter, badge.left + 8, y + Figure_badge_line / 2, layout.badge_lines[k],
              Qt::AlignLeft | Qt::AlignVCenter, static_cast<int>(Figure_badge_size), k == 0, Badge_color.darker(130));
    y += Figure_badge_line;
  }
}

// The legend, the results and the notes, one under the other, below the
// badge.
void Draw_column(QPainter& painter, const Figure& figure, const Figure_layout& layout) {
  const Figure_box& column = layout.column;
  double y = figure.badge ? layout.badge.Bottom() + 10 : column.top;
  auto legend_row = [&](const QPen& pen, const std::string& text) {
    painter.setPen(pen);
    painter.drawLine(QPointF(column.left, y + 9), QPointF(column.left + 28, y + 9));
    Draw_text(painter, column.left + 36, y + 9, text, Qt::AlignLeft | Qt::AlignVCenter, 12);
    y += 19;
  };
  if (!figure.curve.empty()) legend_row(Pen(Curve_color, 1.6), figure.curve_label);
  for (size_t k = 0; k < figure.overlays.size(); ++k) legend_row(Pen(Overlay_color(k), 1.4), figure.overlays[k].label);
  if (figure.elastic_line) legend_row(Pen(Elastic_color, 1.4, Qt::DashLine), figure.elastic_line->label);
  for (const Figure_construction& construction : figure.constructions)
    if (!construction.line.label.empty()) legend_row(Pen(Construction_color, 1.3, Qt::DashLine), construction.line.label);
  if (figure.standard) {
    const Figure_standard& standard = *figure.standard;
    QColor rows = Standard_color;
    rows.setAlpha(90);
    if (standard.fitted_rows.size() > 1 && !standard.band_label.empty()) legend_row(Pen(rows, 6), standard.band_label);
    if (standard.modulus_line) legend_row(Pen(Standard_color, 1.4, Qt::DashDotLine), standard.modulus_line->label);
    if (!standard.constructions.empty() && !standard.construction_label.empty())
      legend_row(Pen(Standard_color, 1.2, Qt::DotLine), standard.construction_label);
    if (standard.true_curve.size() > 1) legend_row(Pen(Standard_color, 1.3, Qt::DashLine), standard.true_curve_label);
    if (standard.yield_range) {
      QColor fill = Standard_color;
      fill.setAlpha(60);
      legend_row(Pen(fill, 9), standard.yield_range->label);
    }
  }
  if (figure.refusal && figure.refusal->segment.size() > 1)
    legend_row(Pen(QColor(255, 127, 14, 150), 7), figure.refusal->label);
  y += 10;
  if (!figure.results.empty()) {
    double height = 26 + 19.0 * static_cast<double>(figure.results.size());
    painter.setPen(Pen(QColor(170, 170, 170), 1));
    painter.setBrush(QColor(250, 250, 250));
    painter.drawRect(QRectF(column.left, y, column.width, height));
    Draw_text(painter, column.left + 8, y + 13, figure.results_title, Qt::AlignLeft | Qt::AlignVCenter, 13, true);
    y += 26;
    for (const Figure_result_row& row : figure.results) {
      Draw_text(painter, column.left + 8, y + 9, row.name, Qt::AlignLeft | Qt::AlignVCenter, 12);
      Draw_text(painter, column.Right() - 8, y + 9, row.value, Qt::AlignRight | Qt::AlignVCenter, 12);
      y += 19;
    }
    y += 10;
  }
  painter.setFont(Figure_font(11));
  painter.setPen(Ink);
  for (const std::string& note : figure.notes) {
    QRectF box(column.left, y, column.width, layout.plot.Bottom() + 40 - y);
    QRectF used = painter.boundingRect(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, Q(note));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, Q(note));
    y += used.height() + 6;
  }
}

}  // namespace

QFont Figure_font(double size, bool bold) {
  QFont font(QStringList{"WenQuanYi Zen Hei", "Noto Sans CJK SC", "DejaVu Sans", "sans-serif"});
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
  font.setBold(bold);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

Figure_layout Figure_layout_of(const Figure& figure) {
  QFontMetricsF metrics(Figure_font(Label_size));
  return Lay_out_figure(figure, [&](const std::string& text) { return metrics.horizontalAdvance(Q(text)); });
}

void Paint_figure(QPainter& painter, const QRectF& target, const Figure& figure) {
  Paint_figure(painter, target, figure, Figure_layout_of(figure));
}

void Paint_figure(QPainter& painter, const QRectF& target, const Figure& figure, const Figure_layout& layout) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  double scale = std::min(target.width() / layout.width, target.height() / layout.height);
  painter.translate(target.left() + (target.width() - scale * layout.width) / 2,
                    target.top() + (target.height() - scale * layout.height) / 2);
  painter.scale(scale, scale);
  painter.fillRect(QRectF(0, 0, layout.width, layout.height), Qt::white);
  Draw_text(painter, layout.plot.left, 10, figure.title, Qt::AlignLeft | Qt::AlignTop, 17, true);
  Draw_text(painter, layout.plot.left, 34, figure.subtitle, Qt::AlignLeft | Qt::AlignTop, 12, false, QColor(90, 90, 90));
  Draw_frame(painter, layout.main, 12);
  Draw_axis_titles(painter, figure, layout);
  Draw_content(painter, figure, layout.main, 1e300);
  Draw_inset(painter, figure, layout);
  Draw_banner(painter, figure, layout);
  Draw_labels(painter, figure, layout);
  Draw_badge(painter, layout);
  if (!figure.screen) Draw_column(painter, figure, layout);
  painter.restore();
}

}  // namespace tmet::figure

