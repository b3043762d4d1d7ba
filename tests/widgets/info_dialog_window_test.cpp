#include "tools/widgets/info_dialog_window.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace tavrix {
namespace {

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "info_dialog_window_test";
  static char* argv[] = {name, nullptr};
  static QApplication* application = new QApplication(argc, argv);
  (void)application;
}

TEST(InfoDialogWindow, ShowsTheReportReadOnlyWithItsLineBreaks) {
  EnsureApplication();
  CInfoDialog dialog;
  dialog.text = "単写真標定\r\n  X0 =   1.000\r\n";
  CInfoDialogWindow window(dialog, nullptr);
  EXPECT_EQ(window.windowTitle().toStdString(), "解析結果");
  const auto* text = window.findChild<QPlainTextEdit*>(QStringLiteral("reportText"));
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->isReadOnly());
  EXPECT_EQ(text->toPlainText().toStdString(), "単写真標定\n  X0 =   1.000\n");
  EXPECT_EQ(text->document()->blockCount(), 3);
  const auto* confirm = window.findChild<QPushButton*>(QStringLiteral("confirmButton"));
  const auto* cancel = window.findChild<QPushButton*>(QStringLiteral("cancelButton"));
  ASSERT_NE(confirm, nullptr);
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(confirm->text().toStdString(), "登録");
  EXPECT_EQ(cancel->text().toStdString(), "ｷｬﾝｾﾙ");
  EXPECT_TRUE(confirm->isDefault());
}

TEST(InfoDialogWindow, EachWayOfClosingGivesItsButtonNumber) {
  EnsureApplication();
  struct CloseCase {
    const char* name;
    std::function<void(CInfoDialogWindow*)> close;
    int result;
  };
  const auto click = [](const char* objectName) {
    return [objectName](CInfoDialogWindow* window) {
      QTest::mouseClick(window->findChild<QPushButton*>(QString::fromLatin1(objectName)),
                        Qt::LeftButton);
    };
  };
  const CloseCase cases[] = {
      {"Confirm", click("confirmButton"), 1},
      {"Cancel", click("cancelButton"), 2},
      {"Enter", [](CInfoDialogWindow* w) { QTest::keyClick(w, Qt::Key_Return); }, 1},
      {"Escape", [](CInfoDialogWindow* w) { QTest::keyClick(w, Qt::Key_Escape); }, 2},
      {"CloseBox", [](CInfoDialogWindow* w) { w->close(); }, 2},
  };
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CInfoDialog empty;  // an empty report still confirms
    CInfoDialogWindow window(empty, nullptr);
    window.show();
    c.close(&window);
    EXPECT_EQ(window.result(), c.result);
    EXPECT_FALSE(window.isVisible());
  }
}

}  // namespace
}  // namespace tavrix
