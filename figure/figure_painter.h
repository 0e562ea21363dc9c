// Paints a figure with Qt's painter onto any paint device: a widget, an
// image (PNG), an SVG generator or a PDF page. The figure's 1000 x 640 page
// is scaled into the target rectangle, keeping its proportions; a screen's
// page (Figure_screen) is its own size.
#pragma once

#include <QFont>
#include <QPainter>
#include <QRectF>

#include "figure/figure.h"
#include "figure/figure_layout.h"

namespace tmet::figure {

// The font of the figures: a sans-serif face that has the Chinese characters
// (WenQuanYi Zen Hei on Debian), at a size in page units.
QFont Figure_font(double size, bool bold = false);

// The layout the painter uses, with texts measured in the figure font.
Figure_layout Figure_layout_of(const Figure& figure);

void Paint_figure(QPainter& painter, const QRectF& target, const Figure& figure);
// The same with the layout already made (Figure_layout_of), as a screen
// keeps it to find what is under the cursor.
void Paint_figure(QPainter& painter, const QRectF& target, const Figure& figure, const Figure_layout& layout);

}  // namespace tmet::figure

