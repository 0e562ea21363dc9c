#include "host/plot_svg.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "host/host_error.h"
#include "host/output.h"

namespace {

constexpr double Width = 960;
constexpr double Height = 640;
constexpr double Left = 100;
constexpr double Right = 40;
constexpr double Top = 60;
constexpr double Bottom = 80;

std::string Escaped(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    if (c == '&') escaped += "&amp;";
    else if (c == '<') escaped += "&lt;";
    else if (c == '>') escaped += "&gt;";
    else if (c == '"') escaped += "&quot;";
    else escaped += c;
  }
  return escaped;
}

std::string Number(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  return buffer;
}

// A value range [low, high] of an axis with its tick step.
struct Axis_range {
  double low = 0;
  double high = 1;
  double step = 0.1;
};

// Extends [low, high] to whole ticks of a 1-2-5 step, about six of them.
Axis_range Nice_range(double low, double high) {
  if (!(high > low)) {
    double pad = low == 0 ? 1 : std::fabs(low) * 0.1;
    low -= pad;
    high += pad;
  }
  double raw = (high - low) / 6;
  double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  double step = magnitude;
  for (double factor : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (raw <= factor * magnitude) {
      step = factor * magnitude;
      break;
    }
  return {std::floor(low / step) * step, std::ceil(high / step) * step, step};
}

std::string Tick_text(double value, double step) {
  int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)));
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, std::fabs(value) < step * 1e-6 ? 0.0 : value);
  return buffer;
}

struct Plot_frame {
  Axis_range x;
  Axis_range y;
  bool y_reversed = false;

  double Px(double value) const { return Left + (value - x.low) / (x.high - x.low) * (Width - Left - Right); }
  double Py(double value) const {
    double share = (value - y.low) / (y.high - y.low);
    if (!y_reversed) share = 1 - share;
    return Top + share * (Height - Top - Bottom);
  }
};

struct Plot_channels {
  size_t x = 0;
  size_t y = 0;
};

Plot_channels Channels_of(const Job_outcome& outcome, const std::string& plot_path) {
  Plot_channels channels;
  if (outcome.menus) {
    channels = {outcome.menus->x_channel, outcome.menus->y_channel};
  } else {
    channels = {outcome.curve.channels.size() > 1 ? 1u : 0u, 0};  // no method selected: the usual pair
  }
  size_t count = outcome.curve.channels.size();
  if (channels.x >= count || channels.y >= count)
    throw Host_error(plot_path, "the component plots channels " + std::to_string(channels.x) + " (X) and " +
                                    std::to_string(channels.y) + " (Y), but the curve has " + std::to_string(count) +
                                    " columns");
  return channels;
}

std::string Channel_name(const Job_outcome& outcome, size_t channel) {
  if (channel < outcome.channel_names.size() && !outcome.channel_names[channel].empty())
    return outcome.channel_names[channel];
  return "channel " + std::to_string(channel);
}

bool Point_on_curve(const Job_outcome& outcome, const Mark_point& point) {
  return point.row > 0 && static_cast<size_t>(point.row) < outcome.curve.Row_count();
}

Plot_frame Frame_of(const Job_outcome& outcome, Plot_channels channels) {
  const std::vector<float>& xs = outcome.curve.channels[channels.x];
  const std::vector<float>& ys = outcome.curve.channels[channels.y];
  double x_low = 0, x_high = 0, y_low = 0, y_high = 0;  // the origin stays in view
  for (size_t r = 0; r < xs.size(); ++r) {
    x_low = std::min<double>(x_low, xs[r]);
    x_high = std::max<double>(x_high, xs[r]);
    y_low = std::min<double>(y_low, ys[r]);
    y_high = std::max<double>(y_high, ys[r]);
  }
  Plot_frame frame;
  frame.x = Nice_range(x_low, x_high);
  frame.y = Nice_range(y_low, y_high);
  frame.y_reversed = outcome.menus && outcome.menus->Y_rev;
  return frame;
}

void Draw_axes(std::ostringstream& svg, const Job_outcome& outcome, const Plot_frame& frame, Plot_channels channels) {
  double x0 = Left, x1 = Width - Right, y0 = Top, y1 = Height - Bottom;
  svg << "<g class=\"grid\" stroke=\"#e3e3e3\" stroke-width=\"1\">\n";
  for (double v = frame.x.low; v <= frame.x.high + frame.x.step / 2; v += frame.x.step)
    svg << "<line x1=\"" << Number(frame.Px(v)) << "\" y1=\"" << Number(y0) << "\" x2=\"" << Number(frame.Px(v))
        << "\" y2=\"" << Number(y1) << "\"/>\n";
  for (double v = frame.y.low; v <= frame.y.high + frame.y.step / 2; v += frame.y.step)
    svg << "<line x1=\"" << Number(x0) << "\" y1=\"" << Number(frame.Py(v)) << "\" x2=\"" << Number(x1)
        << "\" y2=\"" << Number(frame.Py(v)) << "\"/>\n";
  svg << "</g>\n<rect class=\"frame\" x=\"" << Number(x0) << "\" y=\"" << Number(y0) << "\" width=\""
      << Number(x1 - x0) << "\" height=\"" << Number(y1 - y0) << "\" fill=\"none\" stroke=\"#333\"/>\n";
  svg << "<g class=\"ticks\" font-size=\"12\" fill=\"#333\">\n";
  for (double v = frame.x.low; v <= frame.x.high + frame.x.step / 2; v += frame.x.step)
    svg << "<text x=\"" << Number(frame.Px(v)) << "\" y=\"" << Number(y1 + 18) << "\" text-anchor=\"middle\">"
        << Tick_text(v, frame.x.step) << "</text>\n";
  for (double v = frame.y.low; v <= frame.y.high + frame.y.step / 2; v += frame.y.step)
    svg << "<text x=\"" << Number(x0 - 8) << "\" y=\"" << Number(frame.Py(v) + 4) << "\" text-anchor=\"end\">"
        << Tick_text(v, frame.y.step) << "</text>\n";
  svg << "</g>\n";
  svg << "<text class=\"x-axis-name\" x=\"" << Number((x0 + x1) / 2) << "\" y=\"" << Number(Height - 30)
      << "\" font-size=\"15\" text-anchor=\"middle\">" << Escaped(Channel_name(outcome, channels.x)) << "</text>\n";
  svg << "<text class=\"y-axis-name\" x=\"28\" y=\"" << Number((y0 + y1) / 2) << "\" font-size=\"15\""
      << " text-anchor=\"middle\" transform=\"rotate(-90 28 " << Number((y0 + y1) / 2) << ")\">"
      << Escaped(Channel_name(outcome, channels.y)) << (frame.y_reversed ? " (reversed)" : "") << "</text>\n";
}

void Draw_curve(std::ostringstream& svg, const Job_outcome& outcome, const Plot_frame& frame, Plot_channels channels) {
  const std::vector<float>& xs = outcome.curve.channels[channels.x];
  const std::vector<float>& ys = outcome.curve.channels[channels.y];
  svg << "<polyline class=\"curve\" clip-path=\"url(#plot-area)\" fill=\"none\" stroke=\"#1f5fbf\""
         " stroke-width=\"1.5\" points=\"";
  for (size_t r = 0; r < xs.size(); ++r)
    svg << (r == 0 ? "" : " ") << Number(frame.Px(xs[r])) << ',' << Number(frame.Py(ys[r]));
  svg << "\"/>\n";
}

void Draw_line(std::ostringstream& svg, const Job_outcome& outcome, const Plot_frame& frame, Plot_channels channels) {
  const Line_report& line = outcome.line;
  if (!line.Drawn() || line.x_channel != channels.x || line.y_channel != channels.y) return;
  svg << "<line class=\"elastic-line\" clip-path=\"url(#plot-area)\" x1=\"" << Number(frame.Px(line.x[0]))
      << "\" y1=\"" << Number(frame.Py(line.y[0])) << "\" x2=\"" << Number(frame.Px(line.x[1])) << "\" y2=\""
      << Number(frame.Py(line.y[1])) << "\" stroke=\"#d62728\" stroke-width=\"1.5\" stroke-dasharray=\"8 4\"/>\n";
}

void Draw_points(std::ostringstream& svg, const Job_outcome& outcome, const Plot_frame& frame, Plot_channels channels) {
  for (size_t k = 0; k < outcome.points.size(); ++k) {
    const Mark_point& point = outcome.points[k];
    if (!Point_on_curve(outcome, point)) continue;
    double x = outcome.curve.channels[channels.x][static_cast<size_t>(point.row)];
    double y = outcome.curve.channels[channels.y][static_cast<size_t>(point.row)];
    std::string caption = outcome.menus ? outcome.menus->Sub_menu[k] : std::string();
    if (caption.empty()) caption = "point " + std::to_string(k);
    double px = frame.Px(x), py = frame.Py(y);
    double label_y = py - 12 - 16 * static_cast<double>(k % 3);
    svg << "<g class=\"point\" data-slot=\"" << k << "\" data-row=\"" << point.row << "\">\n"
        << "<title>" << Escaped(caption) << ": row " << point.row << ", " << Float_text(static_cast<float>(x)) << ", "
        << Float_text(static_cast<float>(y)) << "</title>\n"
        << "<circle cx=\"" << Number(px) << "\" cy=\"" << Number(py) << "\" r=\"5\" fill=\"#2ca02c\""
        << " stroke=\"#fff\" stroke-width=\"1.5\"/>\n"
        << "<line x1=\"" << Number(px) << "\" y1=\"" << Number(py - 5) << "\" x2=\"" << Number(px + 14) << "\" y2=\""
        << Number(label_y + 4) << "\" stroke=\"#2ca02c\"/>\n"
        << "<text x=\"" << Number(px + 16) << "\" y=\"" << Number(label_y) << "\" font-size=\"13\" fill=\"#1a6d1a\">"
        << Escaped(caption) << "</text>\n</g>\n";
  }
}

void Draw_legend(std::ostringstream& svg, const Job_outcome& outcome) {
  double x = Width - Right - 190, y = Top + 16;
  svg << "<g class=\"legend\" font-size=\"12\">\n"
      << "<line x1=\"" << Number(x) << "\" y1=\"" << Number(y) << "\" x2=\"" << Number(x + 30) << "\" y2=\""
      << Number(y) << "\" stroke=\"#1f5fbf\" stroke-width=\"1.5\"/><text x=\"" << Number(x + 36) << "\" y=\""
      << Number(y + 4) << "\">curve</text>\n";
  if (outcome.line.Drawn())
    svg << "<line x1=\"" << Number(x) << "\" y1=\"" << Number(y + 18) << "\" x2=\"" << Number(x + 30) << "\" y2=\""
        << Number(y + 18) << "\" stroke=\"#d62728\" stroke-width=\"1.5\" stroke-dasharray=\"8 4\"/><text x=\""
        << Number(x + 36) << "\" y=\"" << Number(y + 22) << "\">elastic line</text>\n";
  svg << "</g>\n";
}

}  // namespace

std::string Plot_svg(const Job_outcome& outcome, const std::string& plot_path) {
  Plot_channels channels = Channels_of(outcome, plot_path);
  Plot_frame frame = Frame_of(outcome, channels);
  std::ostringstream svg;
  svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Width << "\" height=\"" << Height
      << "\" viewBox=\"0 0 " << Width << ' ' << Height << "\" font-family=\"sans-serif\">\n"
      << "<title>" << Escaped(outcome.job + ": " + outcome.method) << "</title>\n"
      << "<defs><clipPath id=\"plot-area\"><rect x=\"" << Left << "\" y=\"" << Top << "\" width=\""
      << Width - Left - Right << "\" height=\"" << Height - Top - Bottom << "\"/></clipPath></defs>\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n"
      << "<text class=\"caption\" x=\"" << Left << "\" y=\"34\" font-size=\"16\">"
      << Escaped(outcome.method + "  " + outcome.job + "  status " + std::to_string(outcome.status)) << "</text>\n";
  Draw_axes(svg, outcome, frame, channels);
  Draw_curve(svg, outcome, frame, channels);
  Draw_line(svg, outcome, frame, channels);
  Draw_points(svg, outcome, frame, channels);
  Draw_legend(svg, outcome);
  svg << "</svg>\n";
  return svg.str();
}

void Write_plot_file(const std::string& path, const std::string& content) {
  std::filesystem::path target(path);
  std::filesystem::path folder = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
  std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  int fd = ::mkstemp(temp.data());
  if (fd < 0) throw Host_error(path, std::string("cannot write the plot: ") + std::strerror(errno));
  size_t written = 0;
  while (written < content.size()) {
    ssize_t n = ::write(fd, content.data() + written, content.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  int saved = errno;
  mode_t mask = ::umask(0);  // a plot gets the permissions of any new file
  ::umask(mask);
  bool ok = written == content.size() && ::fchmod(fd, 0666 & ~mask) == 0;
  ok = ::close(fd) == 0 && ok;
  if (ok && ::rename(temp.c_str(), path.c_str()) == 0) return;
  saved = errno ? errno : saved;
  ::unlink(temp.c_str());
  throw Host_error(path, std::string("cannot write the plot: ") + std::strerror(saved));
}
