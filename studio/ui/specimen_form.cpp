#include "studio/ui/specimen_form.h"

#include <QFormLayout>

namespace tmet::studio {

using namespace tmet::jobs;

namespace {
QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QString& text) { return text.toStdString(); }
}  // namespace

Specimen_form::Specimen_form(QWidget* parent) : QWidget(parent) {
  auto* layout = new QFormLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  shape_ = new QComboBox(this);
  shape_->setObjectName(QStringLiteral("shape"));
  for (const std::string& shape : Specimen_shapes()) shape_->addItem(Q(shape));
  auto field = [this](const char* name) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromUtf8(name));
    connect(edit, &QLineEdit::textEdited, this, &Specimen_form::Edited);
    return edit;
  };
  a_ = field("a");
  b_ = field("b");
  gauge_ = field("gauge");
  l0_ = field("L0");
  lu_ = field("Lu");
  a_label_ = new QLabel(this);
  layout->addRow(tr("Shape"), shape_);
  layout->addRow(a_label_, a_);
  layout->addRow(tr("b (width or wall, mm)"), b_);
  layout->addRow(tr("Gauge length (mm)"), gauge_);
  layout->addRow(tr("L0 (mm)"), l0_);
  layout->addRow(tr("Lu after fracture (mm)"), lu_);
  problems_ = new QLabel(this);
  problems_->setObjectName(QStringLiteral("Specimen_problems"));
  problems_->setStyleSheet(QStringLiteral("color: #b00000"));
  problems_->setWordWrap(true);
  layout->addRow(problems_);
  connect(shape_, &QComboBox::currentTextChanged, this, &Specimen_form::Shape_changed);
  connect(shape_, &QComboBox::currentTextChanged, this, &Specimen_form::Edited);
  Shape_changed();
}

void Specimen_form::Shape_changed() {
  std::string shape = S(shape_->currentText());
  a_label_->setText(tr("a (%1)").arg(tr(Meaning_of_a(shape).c_str())));
  b_->setEnabled(shape == "矩形" || shape == "管形");
}

void Specimen_form::Show_specimen(const Specimen& specimen) {
  Specimen_entry entry = Entry_of(specimen);
  int index = shape_->findText(Q(entry.shape));
  if (index < 0) {
    shape_->addItem(Q(entry.shape));
    index = shape_->count() - 1;
  }
  shape_->setCurrentIndex(index);
  a_->setText(Q(entry.a));
  b_->setText(Q(entry.b));
  gauge_->setText(Q(entry.gauge));
  l0_->setText(Q(entry.l0));
  lu_->setText(Q(entry.lu));
  problems_->clear();
  for (QLineEdit* edit : {a_, b_, gauge_, l0_, lu_}) edit->setStyleSheet(QString());
}

QLineEdit* Specimen_form::Field(const QString& name) const { return findChild<QLineEdit*>(name); }

bool Specimen_form::Read(Specimen& specimen) {
  Specimen_entry entry{S(shape_->currentText()), S(a_->text()), S(b_->text()), S(gauge_->text()), S(l0_->text()), S(lu_->text())};
  std::vector<Specimen_problem> problems;
  Specimen read = Check_specimen(entry, problems);
  for (QLineEdit* edit : {a_, b_, gauge_, l0_, lu_}) edit->setStyleSheet(QString());
  QStringList lines;
  for (const Specimen_problem& problem : problems) {
    lines << Q(problem.message);
    if (QLineEdit* edit = Field(Q(problem.field))) edit->setStyleSheet(QStringLiteral("background: #ffd0d0"));
  }
  problems_->setText(lines.join(QLatin1Char('\n')));
  if (!problems.empty()) return false;
  specimen = read;
  return true;
}

}  // namespace tmet::studio

