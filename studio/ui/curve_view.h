// The curve view: the test's figure, painted by the figure code that writes
// the figures and reports (figure/), on a page of the view's size: the
// channel pair MenuData names (deformation on X, load on Y, Y downwards when
// reversed), the points and the elastic line of the last evaluation, and the
// operator's marks. Zooms with the wheel, pans with the middle button or
// Shift + drag; its context menu is the component's marking menu (Main_menu
// / Sub_menu captions, enabled flags). With a point item chosen a click
// marks the nearest sample in that slot; with the elastic-segment item a
// drag marks the segment; without an item a mark can be dragged to another
// sample.
#pragma once

#include <QMenu>
#include <QPointF>
#include <QRectF>
#include <QWidget>
#include <optional>

#include "figure/figure.h"
#include "figure/figure_layout.h"
#include "jobs/standard_report.h"
#include "studio/model/display_units.h"
#include "studio/model/studio_test.h"

namespace tmet::studio {

class Curve_view : public QWidget {
  Q_OBJECT

 public:
  enum class Tool { None, Point, Segment, Parallel, Tangent };

  explicit Curve_view(QWidget* parent = nullptr);

  // The test shown (kept by the caller while shown: its curve, its values
  // and its last result); rows shown 0..visible-1.
  void Set_test(const Studio_test* test);
  void Set_visible_rows(size_t rows);
  void Set_menus(const std::optional<jobs::Menu_report>& menus);
  void Set_marks(const Studio_marks& marks);
  // The test's result or values changed.
  void Test_changed();
  void Set_language(figure::Figure_language language);
  // The axes in these units (the whole curve shown again).
  void Set_units(const Display_units& units);
  // The curve's channels of the force (N) and the extension (mm) drawn.
  size_t Force_channel() const { return Y_channel(); }
  size_t Extension_channel() const { return X_channel(); }
  const Studio_marks& Marks() const { return marks_; }

  // The marking items, as the context menu chooses them.
  void Choose_point_tool(int slot);
  void Choose_segment_tool();
  void Choose_no_tool();
  Tool Current_tool() const { return tool_; }
  int Current_slot() const { return slot_; }

  // The pixel where a row's sample is drawn, and the row drawn nearest to a pixel.
  QPoint Pixel_of_row(size_t row) const;
  std::optional<size_t> Nearest_row(QPointF pixel) const;
  // Shows the whole curve again.
  void Reset_view();
  // The marking menu as the context menu shows it (owned by the caller).
  QMenu* Marking_menu(QWidget* parent);
  // The figure shown, as the figure code paints it; valid until the view
  // changes (marks, result, window, size).
  const figure::Figure& Shown_figure() const;

 signals:
  void Marks_changed();
  void Tool_changed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Drops the figure and its layout so that they are made anew.
  void Changed();
  figure::Figure Make_figure() const;
  const figure::Figure_layout& Layout() const;
  // Figure units: mm on X, kN on Y.
  figure::Figure_xy At(size_t row) const;
  QPointF To_pixel(const figure::Figure_xy& p) const;
  figure::Figure_xy To_figure(QPointF pixel) const;
  double X_of(size_t row) const;
  double Y_of(size_t row) const;
  size_t X_channel() const;
  size_t Y_channel() const;
  uint8_t Mark_channel() const;
  bool Has_curve() const;
  QString Point_caption(int slot) const;
  std::optional<int> Mark_near(QPointF pixel) const;
  // The rows of the segment marked, or being marked by a drag.
  std::optional<std::pair<int32_t, int32_t>> Segment_shown() const;

  const Studio_test* test_ = nullptr;
  size_t visible_ = 0;
  std::optional<jobs::Menu_report> menus_;
  Studio_marks marks_;
  figure::Figure_language language_ = figure::Figure_language::Chinese;
  Display_units units_;
  bool show_elastic_line_ = true;
  std::optional<figure::Figure_line> helper_line_;  // parallel or tangent

  figure::Figure_window view_;       // the window after zooming or panning
  bool view_fixed_ = false;  // zoomed or panned by the operator
  mutable std::optional<figure::Figure> figure_;
  // The standards evaluation of the result shown, made once per result.
  mutable std::optional<std::optional<jobs::Standard_report>> standard_;
  mutable std::optional<figure::Figure_layout> layout_;
  Tool tool_ = Tool::None;
  int slot_ = -1;
  // Dragging: panning, marking the segment, or moving a mark.
  enum class Drag { None, Pan, Segment, Move_point } drag_ = Drag::None;
  QPointF drag_start_;
  figure::Figure_window drag_view_;
  std::optional<size_t> segment_first_;
  int moving_slot_ = -1;
  std::optional<size_t> segment_now_;  // the row under the cursor while marking the segment
};

}  // namespace tmet::studio

