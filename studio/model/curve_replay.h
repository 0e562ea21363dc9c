// Replaying a recorded curve as a live test, a simulated machine: the rows
// arrive at a set rate (samples per second), as they would from the
// machine, and the test ends when the last row has arrived or, as the
// machine stops on fracture, at the row where the force has fallen below a
// fifth of its peak.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <optional>
#include <vector>

namespace tmet::studio {

class Curve_replay : public QObject {
  Q_OBJECT

 public:
  explicit Curve_replay(QObject* parent = nullptr);

  // Starts delivering rows 0..total-1 at rate samples per second; with a
  // force channel (kept by the caller while running), it stops after the
  // fracture row.
  void Start(size_t total, double rate, const std::vector<float>* force = nullptr);
  void Stop();
  bool Running() const { return timer_.isActive(); }
  size_t Arrived() const { return arrived_; }
  // The fracture row, once it has arrived.
  std::optional<size_t> Fracture() const { return fracture_; }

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
  const std::vector<float>* force_ = nullptr;
  double peak_ = 0;
  std::optional<size_t> fracture_;
};

// The first row in [from, to) where the force has fallen below a fifth of
// the largest force before it (peak, carried from call to call).
std::optional<size_t> Fracture_row(const std::vector<float>& force, size_t from, size_t to, double& peak);

}  // namespace tmet::studio

