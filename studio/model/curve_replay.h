// Replaying a recorded curve as a live test: the rows arrive at a set rate
// (samples per second), as they would from the machine, and the test ends
// when the last row has arrived.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace tmet::studio {

class Curve_replay : public QObject {
  Q_OBJECT

 public:
  explicit Curve_replay(QObject* parent = nullptr);

  // Starts delivering rows 0..total-1 at rate samples per second.
  void Start(size_t total, double rate);
  void Stop();
  bool Running() const { return timer_.isActive(); }
  size_t Arrived() const { return arrived_; }

 signals:
  // rows have arrived so far (the curve shows rows 0..rows-1).
  void Rows_arrived(size_t rows);
  void Finished();

 private:
  void Tick();

  QTimer timer_;
  QElapsedTimer clock_;
  size_t total_ = 0;
  size_t arrived_ = 0;
  double rate_ = 0;
};

}  // namespace tmet::studio

