#include "figure/figure_files.h"

#include <QBuffer>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <algorithm>
#include <cctype>

#include "figure/figure_painter.h"
#include "figure/qt_environment.h"

namespace tmet::figure {

namespace {

constexpr int Png_scale = 2;

std::string Bytes_of(const QByteArray& bytes) { return std::string(bytes.constData(), static_cast<size_t>(bytes.size())); }

std::string Svg_bytes(const Figure& figure) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(QSize(static_cast<int>(Figure_layout::Width), static_cast<int>(Figure_layout::Height)));
  svg.setViewBox(QRectF(0, 0, Figure_layout::Width, Figure_layout::Height));
  svg.setResolution(96);
  svg.setTitle(QString::fromStdString(figure.title));
  svg.setDescription(QString::fromStdString(figure.subtitle));
  QPainter painter(&svg);
  Paint_figure(painter, QRectF(0, 0, Figure_layout::Width, Figure_layout::Height), figure);
  painter.end();
  return Bytes_of(bytes);
}

std::string Png_bytes(const Figure& figure) {
  QImage image(static_cast<int>(Figure_layout::Width) * Png_scale, static_cast<int>(Figure_layout::Height) * Png_scale,
               QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  Paint_figure(painter, QRectF(0, 0, image.width(), image.height()), figure);
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return Bytes_of(bytes);
}

std::string Pdf_bytes(const Figure& figure) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter pdf(&buffer);
  pdf.setPageSize(QPageSize(QSizeF(Figure_layout::Width * 0.75, Figure_layout::Height * 0.75), QPageSize::Point));
  pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
  pdf.setTitle(QString::fromStdString(figure.title));
  pdf.setCreator("tmet");
  QPainter painter(&pdf);
  Paint_figure(painter, QRectF(0, 0, pdf.width(), pdf.height()), figure);
  painter.end();
  return Bytes_of(bytes);
}

}  // namespace

std::optional<Figure_format> Figure_format_of(const std::string& path) {
  size_t dot = path.rfind('.');
  if (dot == std::string::npos) return std::nullopt;
  std::string extension = path.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == "svg") return Figure_format::Svg;
  if (extension == "png") return Figure_format::Png;
  if (extension == "pdf") return Figure_format::Pdf;
  return std::nullopt;
}

std::string Figure_file_bytes(const Figure& figure, Figure_format format) {
  Ensure_gui_application();
  switch (format) {
    case Figure_format::Svg: return Svg_bytes(figure);
    case Figure_format::Png: return Png_bytes(figure);
    case Figure_format::Pdf: return Pdf_bytes(figure);
  }
  return {};
}

}  // namespace tmet::figure

