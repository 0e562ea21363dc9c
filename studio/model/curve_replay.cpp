#include "studio/model/curve_replay.h"

#include <algorithm>
#include <cmath>

namespace tmet::studio {


Curve_replay::Curve_replay(QObject* parent) : QObject(parent) {
  timer_.setInterval(20);
  connect(&timer_, &QTimer::timeout, this, &Curve_replay::Tick);
}

std::optional<size_t> Fracture_row(const std::vector<float>& force, size_t from, size_t to, double& peak) {
  for (size_t row = from; row < std::min(to, force.size()); ++row) {
    if (peak > 0 && force[row] < 0.2 * peak) return row;
    peak = std::max(peak, static_cast<double>(force[row]));
  }
  return std::nullopt;
}

void Curve_replay::Start(size_t total, double rate, const std::vector<float>* force) {
  total_ = total;
  force_ = force;
  peak_ = 0;
  fracture_.reset();
  rate_ = rate > 0 && std::isfinite(rate) ? rate : 1;
  arrived_ = 0;
  clock_.start();
  timer_.start();
  emit Rows_arrived(0);
}

void Curve_replay::Stop() { timer_.stop(); }

void Curve_replay::Tick() {
  double due = static_cast<double>(clock_.elapsed()) / 1000.0 * rate_;
  size_t rows = std::min(total_, static_cast<size_t>(due) + 1);
  if (force_ != nullptr && rows > arrived_) {
    fracture_ = Fracture_row(*force_, arrived_, rows, peak_);
    if (fracture_) rows = total_ = *fracture_ + 1;  // the machine stops there
  }
  if (rows != arrived_) {
    arrived_ = rows;
    emit Rows_arrived(rows);
  }
  if (arrived_ >= total_) {
    timer_.stop();
    emit Finished();
  }
}

}  // namespace tmet::studio

