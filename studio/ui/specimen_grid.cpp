#include "studio/ui/specimen_grid.h"

#include <QHeaderView>
#include <QTimer>
#include <cmath>

#include "jobs/output.h"
#include "studio/model/status_text.h"

namespace tmet::studio {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

QString Size_text(double value) { return value == 0 ? QString() : QString::number(value, 'g', 8); }

double Size_of(const Specimen& specimen, int column) {
  switch (column) {
    case Specimen_grid::Column_a: return specimen.a;
    case Specimen_grid::Column_b: return specimen.b;
    case Specimen_grid::Column_gauge: return specimen.gauge;
    case Specimen_grid::Column_l0: return specimen.l0;
    default: return specimen.lu;
  }
}

// The first three results the method calculated, "name = value".
QString Key_results(const Test_result& result, const Display_units& units) {
  QStringList shown;
  for (const jobs::Named_result& item : result.results) {
    if (!item.Computed()) continue;
    Shown_result value = Shown(item.name, item.value, units);
    QString number = value.factor == 1 ? Q(jobs::Float_text(item.value)) : QString::number(value.value, 'g', 6);
    shown << Q(value.name) + QStringLiteral(" = ") + number;
    if (shown.size() == 3) break;
  }
  return shown.join(QStringLiteral("; "));
}

QTableWidgetItem* Fixed(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  item->setToolTip(text);
  return item;
}

}  // namespace

Specimen_grid::Specimen_grid(QWidget* parent) : QTableWidget(0, 9, parent) {
  setObjectName(QStringLiteral("Specimen_grid"));
  setHorizontalHeaderLabels({tr("ID"), tr("shape"), tr("a (mm)"), tr("b (mm)"), tr("gauge (mm)"), tr("L0 (mm)"),
                             tr("Lu (mm)"), tr("status"), tr("key results")});
  verticalHeader()->setVisible(false);
  horizontalHeader()->setStretchLastSection(true);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  setAlternatingRowColors(true);
  connect(this, &QTableWidget::itemChanged, this, &Specimen_grid::Cell_edited);
}

Specimen Specimen_grid::With_size(Specimen specimen, int column, double value) {
  switch (column) {
    case Column_a: specimen.a = value; break;
    case Column_b: specimen.b = value; break;
    case Column_gauge: specimen.gauge = value; break;
    case Column_l0: specimen.l0 = value; break;
    default: specimen.lu = value; break;
  }
  return specimen;
}

void Specimen_grid::Show_series(const std::vector<Studio_test>& series, const Display_units& units) {
  filling_ = true;
  int keep_row = currentRow(), keep_column = currentColumn();
  shown_.clear();
  setRowCount(static_cast<int>(series.size()));
  for (size_t k = 0; k < series.size(); ++k) {
    const Studio_test& test = series[k];
    int row = static_cast<int>(k);
    shown_.push_back(test.specimen);
    setItem(row, Column_id, Fixed(Q(test.name)));
    setItem(row, Column_shape, Fixed(Q(test.specimen.shape)));
    for (int column = Column_a; column <= Column_lu; ++column) {
      auto* item = new QTableWidgetItem(Size_text(Size_of(test.specimen, column)));
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      setItem(row, column, item);
    }
    QString status = test.result ? Q(Status_text(*test.result)).section(QLatin1Char('\n'), 0, 0) : tr("not evaluated");
    setItem(row, Column_status, Fixed(status));
    setItem(row, Column_results, Fixed(test.result ? Key_results(*test.result, units) : QString()));
    if (test.result && !Evaluated_ok(*test.result)) item(row, Column_status)->setForeground(QColor(0xb0, 0, 0));
  }
  resizeColumnsToContents();
  if (keep_row >= 0 && keep_row < rowCount()) setCurrentCell(keep_row, keep_column);
  filling_ = false;
}

void Specimen_grid::Cell_edited(QTableWidgetItem* item) {
  if (filling_ || item->column() < Column_a || item->column() > Column_lu) return;
  size_t row = static_cast<size_t>(item->row());
  if (row >= shown_.size()) return;
  double old_value = Size_of(shown_[row], item->column());
  QString text = item->text().trimmed();
  bool number = true;
  double value = text.isEmpty() ? 0 : text.toDouble(&number);
  if (!number || !std::isfinite(value) || value < 0) {
    filling_ = true;
    item->setText(Size_text(old_value));
    filling_ = false;
    emit Edit_refused(tr("%1, %2: \"%3\" is not a size (a non-negative number in mm)")
                          .arg(this->item(item->row(), Column_id)->text(), horizontalHeaderItem(item->column())->text(), text));
    return;
  }
  if (value == old_value) return;
  // Passed on once the edit is over: the grid is filled again then.
  Specimen edited = With_size(shown_[row], item->column(), value);
  int edited_row = item->row();
  QTimer::singleShot(0, this, [this, edited_row, edited] { emit Specimen_edited(edited_row, edited); });
}

}  // namespace tmet::studio
