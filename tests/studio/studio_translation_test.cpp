// The workstation's captions in the language chosen: the menu bar, the
// toolbar and the specimen grid of a window made after Chinese or English
// captions were installed.
#include <QAction>
#include <QCoreApplication>
#include <QMenuBar>
#include <QStringList>
#include <QTableWidget>
#include <QToolBar>

#include "studio/ui/studio_translation.h"
#include "studio_test_support.h"

using namespace tmet::studio;

namespace {

class Studio_translation_test : public Studio_fixture {
 protected:
  void TearDown() override {
    window_.reset();
    Use_caption_language(QStringLiteral("en"));
    Studio_fixture::TearDown();
  }

  // A new window with the captions of that language.
  Main_window& Window_in(const QString& language) {
    window_.reset();
    EXPECT_TRUE(Use_caption_language(language));
    window_ = std::make_unique<Main_window>(*session_);
    window_->show();
    return *window_;
  }
};

QStringList Menu_titles(Main_window& window) {
  QStringList titles;
  for (QAction* action : window.menuBar()->actions()) titles << action->text();
  return titles;
}

QString Toolbar_text(Main_window& window, const char* name) {
  QAction* action = window.findChild<QToolBar*>(QStringLiteral("Test_toolbar"))->findChild<QAction*>(QString::fromLatin1(name));
  return action ? action->text() : QString();
}

QString Grid_header(Main_window& window, int column) {
  return window.findChild<QTableWidget*>(QStringLiteral("Specimen_grid"))->horizontalHeaderItem(column)->text();
}

struct Captions {
  const char* language;
  QStringList menus;
  const char* evaluate;
  const char* status_column;
};

TEST_F(Studio_translation_test, TheWindowShowsTheCaptionsOfTheLanguageChosen) {
  const Captions cases[] = {
      {"zh", {QStringLiteral("文件(&F)"), QStringLiteral("试验(&T)"), QStringLiteral("编辑(&E)"), QStringLiteral("视图(&V)")}, "计算", "状态"},
      {"en", {QStringLiteral("&File"), QStringLiteral("&Test"), QStringLiteral("&Edit"), QStringLiteral("&View")}, "Evaluate", "status"},
      {"zh", {QStringLiteral("文件(&F)"), QStringLiteral("试验(&T)"), QStringLiteral("编辑(&E)"), QStringLiteral("视图(&V)")}, "计算", "状态"},
  };
  for (const Captions& expected : cases) {
    SCOPED_TRACE(expected.language);
    Main_window& window = Window_in(QString::fromLatin1(expected.language));
    EXPECT_EQ(Menu_titles(window), expected.menus);
    EXPECT_EQ(Toolbar_text(window, "Evaluate"), QString::fromUtf8(expected.evaluate));
    EXPECT_EQ(Grid_header(window, 7), QString::fromUtf8(expected.status_column));
  }
}

TEST(Caption_language, TheOtherWidgetsCaptionsFollowAndEnglishGivesTheSourceTexts) {
  ASSERT_TRUE(Use_caption_language(QStringLiteral("zh")));
  EXPECT_EQ(QCoreApplication::translate("tmet::studio::Main_window", "&Print the report to PDF…"), QStringLiteral("打印试验报告为 PDF(&P)…"));
  EXPECT_EQ(QCoreApplication::translate("tmet::studio::Specimen_form", "Lu after fracture (mm)"), QStringLiteral("断后标距 Lu (mm)"));
  ASSERT_TRUE(Use_caption_language(QStringLiteral("en")));
  EXPECT_EQ(QCoreApplication::translate("tmet::studio::Main_window", "&Print the report to PDF…"), QStringLiteral("&Print the report to PDF…"));
}

}  // namespace
