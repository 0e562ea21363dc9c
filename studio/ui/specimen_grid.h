// The specimen grid of a test series: one row per test (ID, shape, the sizes
// a and b, the extensometer's gauge, L0, Lu, the evaluation's status and the
// key results). The sizes are edited in place; an edit that reads as a
// non-negative number is passed on (once the edit is over, from the event
// loop) for the test to be evaluated again; any other text puts the old
// value back.
#pragma once

#include <QTableWidget>
#include <vector>

#include "studio/model/display_units.h"
#include "studio/model/studio_test.h"

namespace tmet::studio {

class Specimen_grid : public QTableWidget {
  Q_OBJECT

 public:
  // The columns; Column_a … Column_lu are editable.
  enum Column { Column_id, Column_shape, Column_a, Column_b, Column_gauge, Column_l0, Column_lu, Column_status, Column_results };

  explicit Specimen_grid(QWidget* parent = nullptr);

  // The key results in the display units; the sizes are in mm.
  void Show_series(const std::vector<Studio_test>& series, const Display_units& units);
  // The specimen of that row with the size of that column replaced.
  static Specimen With_size(Specimen specimen, int column, double value);

 signals:
  // The operator changed a size: the row's test and its new specimen.
  void Specimen_edited(int row, const tmet::studio::Specimen& specimen);
  void Edit_refused(const QString& why);

 private:
  void Cell_edited(QTableWidgetItem* item);

  std::vector<Specimen> shown_;
  bool filling_ = false;
};

}  // namespace tmet::studio
