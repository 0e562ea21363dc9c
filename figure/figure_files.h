// A figure as the bytes of a file: SVG (Qt's SVG generator: vector, editable,
// for the web and for documents), PNG (an image at twice the page size, for
// anything that shows pictures) and PDF (vector, one page, for printing),
// chosen by the file name's extension. All three are painted by the same
// code as the screen.
#pragma once

#include <optional>
#include <string>

#include "figure/figure.h"

namespace tmet::figure {

enum class Figure_format { Svg, Png, Pdf };

// The format of a file name by its extension (.svg, .png, .pdf, any case).
std::optional<Figure_format> Figure_format_of(const std::string& path);

// The file content; creates the Qt application it needs when there is none.
std::string Figure_file_bytes(const Figure& figure, Figure_format format);

}  // namespace tmet::figure

