// The flowing layout of the PDF reports: text runs down A4 pages and on to
// the next when a page is full; every text wraps inside its box (between
// words, or inside a word too long for it) and is never cut short; table
// rows wrap their cells, start a new page whole and repeat the table's head
// there; a figure takes the room left on the page when it fits at full
// width, or a landscape page of its own. Each page ends with its footer.
//
// Conventions: units are points (the writer runs at 72 dpi); y grows down.
#pragma once

#include <QPainter>
#include <QPdfWriter>
#include <functional>
#include <string>
#include <vector>

#include "figure/figure.h"

namespace tmet::job_figures {

constexpr double Report_margin = 48;
constexpr double Report_footer = 20;  // room above the bottom margin for the footer

// The pages of one report: upright A4 for text, landscape for a figure of
// its own; the footer (a text and the page number) on each.
class Report_pages {
 public:
  Report_pages(QPdfWriter& pdf, QPainter& painter, std::string footer);
  // Ends the page begun (with its footer) and begins a new one.
  void Next(bool landscape = false);
  // Draws the last page's footer.
  void Finish();
  double Width() const;
  double Height() const;
  int Count() const { return number_; }

 private:
  void Footer();

  QPdfWriter& pdf_;
  QPainter& painter_;
  std::string footer_;
  int number_ = 1;
  bool landscape_ = false;
};

// A table: the columns' widths (shrunk alike when they are wider than the
// text), a head row (none when empty) and the rows; cells wrap.
struct Report_table {
  std::vector<double> widths;
  std::vector<std::string> head;
  std::vector<std::vector<std::string>> rows;
  double size = 9.5;
  bool bold_first_column = false;
};

// Writes down the pages from the top margin.
class Report_flow {
 public:
  Report_flow(Report_pages& pages, QPainter& painter) : pages_(pages), painter_(painter) {}

  double Y() const { return y_; }
  double Left() const { return Report_margin; }
  double Width() const { return pages_.Width() - 2 * Report_margin; }
  double Bottom() const { return pages_.Height() - Report_margin - Report_footer; }
  double Room() const { return Bottom() - y_; }
  void Skip(double height) { y_ += height; }
  // Goes on to a new page when less than height is left on this one.
  void Need(double height);
  void New_page();

  // The height of a text wrapped to a width, at a size.
  double Height_of(const std::string& text, double width, double size, bool bold = false);
  void Heading(const std::string& text, double size = 13);
  void Paragraph(const std::string& text, double size = 9.5, const QColor& color = QColor(30, 30, 30));
  void Table(const Report_table& table);
  void Rule();
  // The image (PNG or JPEG file) at the page's top right, at most this big.
  void Logo(const std::string& path, double width, double height);
  // The signature lines: each caption, a line to sign on, the date and a
  // line for it.
  void Signatures(const std::vector<std::string>& captions, const std::string& date_caption);
  double Signatures_height(size_t count) const { return 14 + 30.0 * static_cast<double>(count); }
  // Whether the figure fits below the text at the page's full width with
  // keep_below left under it.
  bool Fits_figure(double keep_below) const;
  // The figure below the text at full width.
  void Figure_here(const figure::Figure& figure);
  // The figure on a landscape page of its own; what follows starts a new
  // upright page.
  void Figure_page(const figure::Figure& figure);

 private:
  void Draw(double x, double width, const std::string& text, double size, bool bold, const QColor& color);

  Report_pages& pages_;
  QPainter& painter_;
  double y_ = Report_margin;
};

}  // namespace tmet::job_figures
