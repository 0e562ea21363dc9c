/*
 * Sets text, tables, figures and signature lines down the pages of a QPdfWriter. To set a
 * paragraph, Report_flow measures it, asks Need for the room, draws it at y_ and moves y_ down by
 * the measured height; Draw and Logo leave y_ where it is. Page breaks go through
 * Report_pages::Next, which also switches the orientation and with it the width and height that
 * Report_flow lays out by. Finish has to follow the last item, since a footer is otherwise drawn
 * only when the next page begins.
 */
#include "job_figures/report_layout.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QTextOption>
#include <algorithm>

#include "figure/figure_layout.h"
#include "figure/figure_painter.h"

namespace tmet::job_figures {

using namespace tmet::figure;

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

QTextOption Wrapping() {
  QTextOption option(Qt::AlignLeft | Qt::AlignTop);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  return option;
}

constexpr double Figure_ratio = Figure_layout::Height / Figure_layout::Width;

}  // namespace

Report_pages::Report_pages(QPdfWriter& pdf, QPainter& painter, std::string footer)
    : pdf_(pdf), painter_(painter), footer_(std::move(footer)) {}

double Report_pages::Width() const { return landscape_ ? 842 : 595; }
double Report_pages::Height() const { return landscape_ ? 595 : 842; }

void Report_pages::Footer() {
  painter_.setFont(Figure_font(8));
  painter_.setPen(QColor(110, 110, 110));
  // On an upright page y is 842 - 48 - 12 = 782 and the line stands at 779, 5 points below
  // Bottom() at 774, where the text area ends.
  double y = Height() - Report_margin - 12;
  painter_.drawLine(QPointF(Report_margin, y - 3), QPointF(Width() - Report_margin, y - 3));
  QRectF box(Report_margin, y, Width() - 2 * Report_margin, 12);
  painter_.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, Q(footer_));
  painter_.drawText(box, Qt::AlignRight | Qt::AlignVCenter, QString::number(number_));
}

void Report_pages::Next(bool landscape) {
  // The footer goes first: Width() and Height() still describe the page being ended, and after
  // newPage() it would land on the new one.
  Footer();
  if (landscape != landscape_) {
    pdf_.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    landscape_ = landscape;
  }
  pdf_.newPage();
  ++number_;
}

void Report_pages::Finish() { Footer(); }

void Report_flow::New_page() {
  pages_.Next(false);
  y_ = Report_margin;
}

void Report_flow::Need(double height) {
  // At the top of a page there is no break: for an item taller than a page it would only leave an
  // empty page behind.
  if (y_ + height > Bottom() && y_ > Report_margin + 1) New_page();
}

double Report_flow::Height_of(const std::string& text, double width, double size, bool bold) {
  painter_.setFont(Figure_font(size, bold));
  // The box is 1e6 high so that only the width limits the text. Font and wrapping must match those
  // in Draw, or the drawn text would not have the measured height.
  return painter_.boundingRect(QRectF(0, 0, width, 1e6), Q(text), Wrapping()).height();
}

void Report_flow::Draw(double x, double width, const std::string& text, double size, bool bold, const QColor& color) {
  painter_.setFont(Figure_font(size, bold));
  painter_.setPen(color);
  painter_.drawText(QRectF(x, y_, width, 1e4), Q(text), Wrapping());
}

void Report_flow::Heading(const std::string& text, double size) {
  double height = Height_of(text, Width(), size, true);
  // For the lines below it a heading asks for 8 + 43.5 = 51.5 points beyond its own height, though
  // it uses only 10 of them.
  Need(height + 8 + 3 * (9.5 + 5));  // a heading stays with the lines under it
  y_ += 6;
  Draw(Left(), Width(), text, size, true, Qt::black);
  y_ += height + 4;
}

void Report_flow::Paragraph(const std::string& text, double size, const QColor& color) {
  double height = Height_of(text, Width(), size);
  Need(height);
  Draw(Left(), Width(), text, size, false, color);
  y_ += height + 2;
}

void Report_flow::Table(const Report_table& table) {
  double total = 0;
  for (double w : table.widths) total += w;
  double shrink = total > Width() ? Width() / total : 1;
  std::vector<double> widths;
  for (double w : table.widths) widths.push_back(w * shrink);
  // A cell reaches over the empty cells after it.
  auto span = [&](const std::vector<std::string>& cells, size_t k) {
    double width = widths[k];
    // With widths 120, 30, 80, 80, 70 and 119 a row of a single cell gets 499 - 6 = 493 points;
    // the 6 keep neighbouring texts apart.
    for (size_t j = k + 1; j < widths.size() && (j >= cells.size() || cells[j].empty()); ++j) width += widths[j];
    return width - 6;
  };
  auto row_height = [&](const std::vector<std::string>& cells, bool bold) {
    double height = 0;
    for (size_t k = 0; k < cells.size() && k < widths.size(); ++k)
      if (!cells[k].empty())
        height = std::max(height,
                          Height_of(cells[k], span(cells, k), table.size, bold || (k == 0 && table.bold_first_column)));
    return height + 4;
  };
  auto draw_row = [&](const std::vector<std::string>& cells, bool bold) {
    double x = Left();
    for (size_t k = 0; k < cells.size() && k < widths.size(); ++k) {
      if (!cells[k].empty())
        Draw(x, span(cells, k), cells[k], table.size, bold || (k == 0 && table.bold_first_column), QColor(30, 30, 30));
      // x moves on past an empty cell too, so the cells after it stay in their columns.
      x += widths[k];
    }
  };
  auto head = [&] {
    if (table.head.empty()) return;
    double height = row_height(table.head, true);
    draw_row(table.head, true);
    y_ += height;
    painter_.setPen(QPen(QColor(150, 150, 150), 0.6));
    painter_.drawLine(QPointF(Left(), y_ - 1), QPointF(Left() + Width(), y_ - 1));
    y_ += 2;
  };
  double first = table.rows.empty() ? 0 : row_height(table.rows.front(), false);
  // Keeps the head with the first row; the 2 points are those head() adds under its line.
  Need((table.head.empty() ? 0 : row_height(table.head, true) + 2) + first);
  head();
  for (const std::vector<std::string>& row : table.rows) {
    double height = row_height(row, false);
    if (y_ + height > Bottom()) {
      New_page();
      head();
    }
    draw_row(row, false);
    y_ += height;
  }
}

void Report_flow::Rule() {
  painter_.setPen(QPen(QColor(180, 180, 180), 0.6));
  painter_.drawLine(QPointF(Left(), y_ + 2), QPointF(Left() + Width(), y_ + 2));
  y_ += 6;
}

void Report_flow::Logo(const std::string& path, double width, double height) {
  QImage image(Q(path));
  if (image.isNull()) return;
  // One scale for both directions keeps the proportions: a 260 x 44 image in a 130 x 44 box gets
  // min(0.5, 1) = 0.5 and becomes 130 x 22.
  double scale = std::min(width / image.width(), height / image.height());
  QSizeF size(image.width() * scale, image.height() * scale);
  painter_.drawImage(QRectF(QPointF(Left() + Width() - size.width(), y_), size), image);
}

void Report_flow::Signatures(const std::vector<std::string>& captions, const std::string& date_caption) {
  Need(Signatures_height(captions.size()));
  y_ += 14;
  painter_.setPen(QPen(QColor(60, 60, 60), 0.7));
  for (const std::string& caption : captions) {
    double line_y = y_ + 18;
    Draw(Left(), 150, caption, 9.5, false, QColor(30, 30, 30));
    // Draw has set the pen to the text's colour, so the line needs its own pen again.
    painter_.setPen(QPen(QColor(60, 60, 60), 0.7));
    painter_.drawLine(QPointF(Left() + 150, line_y), QPointF(Left() + 330, line_y));
    Draw(Left() + 345, 60, date_caption, 9.5, false, QColor(30, 30, 30));
    painter_.setPen(QPen(QColor(60, 60, 60), 0.7));
    painter_.drawLine(QPointF(Left() + 405, line_y), QPointF(Left() + Width(), line_y));
    y_ += 30;
  }
}

// The 8 points are the 4 above and 4 below that Figure_here adds; the two must agree, or the room
// kept below would come out wrong.
bool Report_flow::Fits_figure(double keep_below) const { return Room() - keep_below >= Width() * Figure_ratio + 8; }

void Report_flow::Figure_here(const Figure& figure) {
  y_ += 4;
  double height = Width() * Figure_ratio;
  Paint_figure(painter_, QRectF(Left(), y_, Width(), height), figure);
  y_ += height + 4;
}

void Report_flow::Figure_page(const Figure& figure) {
  pages_.Next(true);
  double width = Width(), height = Bottom() - Report_margin;
  // The landscape page offers 746 by 527 - 48 = 479 points, so for a ratio above about 0.64 the
  // height is the limit and the figure becomes narrower and is centred.
  width = std::min(width, height / Figure_ratio);
  Paint_figure(painter_, QRectF(Left() + (Width() - width) / 2, Report_margin, width, width * Figure_ratio), figure);
  y_ = Bottom() + 1;  // full: what follows starts a new page
}

}  // namespace tmet::job_figures
