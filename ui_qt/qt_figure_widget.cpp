#include "ui_qt/qt_figure_widget.h"

#include <QPainter>
#include <utility>

#include "figure/figure_layout.h"
#include "figure/figure_painter.h"

namespace tmet {

Qt_figure_widget::Qt_figure_widget(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(500, 320);
}

void Qt_figure_widget::Set_figure(figure::Figure figure) {
  figure_ = std::move(figure);
  update();
}

QSize Qt_figure_widget::sizeHint() const {
  return {static_cast<int>(figure::Figure_layout::Width), static_cast<int>(figure::Figure_layout::Height)};
}

void Qt_figure_widget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  figure::Paint_figure(painter, QRectF(rect()), figure_);
}

}  // namespace tmet
