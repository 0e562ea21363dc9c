#include "studio/ui/studio_translation.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace tmet::studio {

namespace {

std::unique_ptr<QTranslator>& Installed() {
  static std::unique_ptr<QTranslator> translator;
  return translator;
}

}  // namespace

QString System_language() {
  return QLocale::system().language() == QLocale::Chinese ? QStringLiteral("zh") : QStringLiteral("en");
}

bool Use_caption_language(const QString& language) {
  std::unique_ptr<QTranslator>& installed = Installed();
  if (installed) QCoreApplication::removeTranslator(installed.get());
  installed.reset();
  auto translator = std::make_unique<QTranslator>();
  QString name = language == QLatin1String("zh") ? QStringLiteral("tmet-studio_zh_CN") : QStringLiteral("tmet-studio_en");
  if (!translator->load(name, QStringLiteral(":/i18n"))) return false;
  QCoreApplication::installTranslator(translator.get());
  installed = std::move(translator);
  return true;
}

}  // namespace tmet::studio
