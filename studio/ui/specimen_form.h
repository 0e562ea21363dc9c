// The specimen form: shape, a, b, gauge length, L0 and Lu, checked when read
// (positive finite numbers; the wrong fields are marked and named).
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "studio/model/specimen_check.h"

namespace tmet::studio {

class Specimen_form : public QWidget {
  Q_OBJECT

 public:
  explicit Specimen_form(QWidget* parent = nullptr);

  void Show_specimen(const Specimen& specimen);
  // The checked specimen; false with the problems shown when a field is wrong.
  bool Read(Specimen& specimen);
  // The problems of the last Read, one per line.
  QString Problems() const { return problems_->text(); }
  QLineEdit* Field(const QString& name) const;

 signals:
  void Edited();

 private:
  void Shape_changed();

  QComboBox* shape_;
  QLineEdit* a_;
  QLineEdit* b_;
  QLineEdit* gauge_;
  QLineEdit* l0_;
  QLineEdit* lu_;
  QLabel* a_label_;
  QLabel* problems_;
};

}  // namespace tmet::studio

