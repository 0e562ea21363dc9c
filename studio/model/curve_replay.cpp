#include "studio/model/curve_replay.h"

#include <algorithm>
#include <cmath>

namespace tmet::studio {


Curve_replay::Curve_replay(QObject* parent) : QObject(parent) {
  timer_.setInterval(20);
  connect(&timer_, &QTimer::timeout, this, &Curve_replay::Tick);
}

void Curve_replay::Start(size_t total, double rate) {
  total_ = total;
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

