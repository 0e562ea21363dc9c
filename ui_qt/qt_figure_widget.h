// The figure of an evaluation on the screen: a widget that paints it with the
// same code as the SVG, PNG and PDF files and the report (figure/), scaled
// into the widget keeping its proportions. A workstation shows the figure of
// the last evaluation in it; the figure is filled by the host (tmet's is
// Figure_of_job in job_figures/figure_of_job.h).
//
// In the source tree only: its header needs figure/figure.h.
#pragma once

#include <QWidget>

#include "figure/figure.h"
#include "ui_qt/qt_export.h"

namespace tmet {

class TMET_QT_API Qt_figure_widget : public QWidget {
 public:
  explicit Qt_figure_widget(QWidget* parent = nullptr);

  // Shows a figure; the widget repaints.
  void Set_figure(figure::Figure figure);
  const figure::Figure& Shown_figure() const { return figure_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  figure::Figure figure_;
};

}  // namespace tmet
