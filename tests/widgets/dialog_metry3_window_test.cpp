// The coordinate management window binds to its logic: the list in a fixed-width font, the
// dialog's keys taken before a focused control sees them, and the tab pages of the connection
// edits.
#include "tools/widgets/dialog_metry3_window.h"

#include "app/main_frame_state.h"
#include "app/undo_history.h"
#include "store/data.h"
#include "support/qt_test_application.h"
#include "support/shell_fakes.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace tavrix {
namespace {

using support::Child;
using support::EnsureApplication;

TEST(DialogMetry3Window, ListKeysAndTabPagesReachTheLogic) {
  EnsureApplication();
  support::ShellFixture shell;
  shell.RegisteredPhoto("left");
  // Point 1 is connected to the eight others.
  auto points = std::make_unique<std::array<RecordedPoint, StoreLimits::maxRecordedPoints>>();
  for (int i = 0; i < 9; ++i) {
    (*points)[i].X = 1.0 * i;
    (*points)[i].Y = 5.0;
    if (i > 0) {
      (*points)[i].linkCount = 1;
      (*points)[i].links[0] = 0;
    }
  }
  ASSERT_EQ(shell.state->store()->SetRecordedPoints("left", RecordedTransform(), 9, points->data()),
            1);
  CDialog_METRY3 dialog(shell.state.get());
  Metry3WindowHost host(&dialog, nullptr);
  dialog.AttachWindow(&host);
  shell.state->RegisterToolDialog(ToolDialogKind::kManagement, &dialog);

  shell.state->OnCommand(kCmdManagement);
  CDialog_METRY3Window* window = host.window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle().toStdString(), "座標管理：left");

  // The list: the logic's text, read-only, in a fixed-width font.
  auto* list = Child<QPlainTextEdit>(window, QStringLiteral("list1005"));
  EXPECT_TRUE(list->isReadOnly());
  // Fixed width: the header and a line, equally long, take the same room.
  const QFontMetrics metrics(list->font());
  EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("   No,       X,       Y,")),
            metrics.horizontalAdvance(QStringLiteral("    1,   0.000,   5.000,")));
  EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("iiiii")),
            metrics.horizontalAdvance(QStringLiteral("WWWWW")));
  EXPECT_EQ(list->toPlainText().toStdString().substr(0, 9), "   No,   ");
  EXPECT_EQ(list->toPlainText().count(QLatin1Char('\n')), 10);

  // Right typed into the focused No. field steps shift X instead of moving the text cursor;
  // Page Up from a button steps Z; Enter neither presses nor closes.
  auto* number = Child<QLineEdit>(window, QStringLiteral("field1006"));
  number->setFocus();
  QTest::keyClick(number, Qt::Key_Right);
  EXPECT_EQ(Child<QLineEdit>(window, QStringLiteral("field1000"))->text().toStdString(),
            "    1.000");
  QTest::keyClick(Child<QPushButton>(window, QStringLiteral("button1028")), Qt::Key_PageUp);
  EXPECT_EQ(Child<QLineEdit>(window, QStringLiteral("field1002"))->text().toStdString(),
            "    1.000");
  QTest::keyClick(number, Qt::Key_Return);
  EXPECT_TRUE(window->isVisible());

  // The mode boxes as a group: checking rotation unchecks translation.
  QTest::mouseClick(Child<QCheckBox>(window, QStringLiteral("check1020")), Qt::LeftButton);
  EXPECT_FALSE(Child<QCheckBox>(window, QStringLiteral("check1019"))->isChecked());
  EXPECT_EQ(Child<QLineEdit>(window, QStringLiteral("field1003"))->text().toStdString(),
            "  10.000");

  // Tab pages: n1..n6 first, then n7..n12 with the seventh and eighth neighbour.
  auto* n1 = Child<QLineEdit>(window, QStringLiteral("field1039"));
  auto* n7 = Child<QLineEdit>(window, QStringLiteral("field1014"));
  auto* n13 = Child<QLineEdit>(window, QStringLiteral("field1050"));
  EXPECT_FALSE(n1->isHidden());
  EXPECT_TRUE(n7->isHidden());
  EXPECT_EQ(n1->text().toStdString(), " 2");
  auto* tabs = Child<QTabBar>(window, QStringLiteral("tabs1048"));
  ASSERT_EQ(tabs->count(), 3);
  EXPECT_EQ(tabs->tabText(1).toStdString(), "n7～n12");
  tabs->setCurrentIndex(1);
  EXPECT_EQ(dialog.TabPage(), 1);
  EXPECT_TRUE(n1->isHidden());
  EXPECT_FALSE(n7->isHidden());
  EXPECT_TRUE(n13->isHidden());
  EXPECT_EQ(n7->text().toStdString(), " 8");

  // Typed No. and 進む reach the logic.
  number->selectAll();
  QTest::keyClicks(number, QStringLiteral("4"));
  QTest::mouseClick(Child<QPushButton>(window, QStringLiteral("button1027")), Qt::LeftButton);
  EXPECT_EQ(number->text().toStdString(), "  5");
  EXPECT_EQ(Child<QLineEdit>(window, QStringLiteral("field1035"))->text().toStdString(),
            "   4.000");

  QTest::mouseClick(Child<QPushButton>(window, QStringLiteral("button2")), Qt::LeftButton);
  EXPECT_EQ(host.window(), nullptr);
  EXPECT_FALSE(dialog.IsWindowOpen());
  shell.state->RegisterToolDialog(ToolDialogKind::kManagement, nullptr);
}

// The line of point `number` is the list's highlighted one and lies between the top and the
// bottom of the visible part.
void ExpectHighlighted(QPlainTextEdit* list, int number) {
  const QList<QTextEdit::ExtraSelection> selections = list->extraSelections();
  ASSERT_EQ(selections.size(), 1);
  EXPECT_EQ(selections.front().cursor.blockNumber(), number);
  const QRect line = list->cursorRect(QTextCursor(list->document()->findBlockByNumber(number)));
  // Vertically: a line scrolled sideways still counts as shown.
  EXPECT_GE(line.top(), 0) << "line " << number;
  EXPECT_LE(line.bottom(), list->viewport()->height()) << "line " << number;
}

TEST(DialogMetry3Window, ListKeysMoveThroughTheListAndTheCurrentLineStaysInView) {
  EnsureApplication();
  support::ShellFixture shell;
  shell.RegisteredPhoto("left");
  constexpr int kPoints = 120;
  auto points = std::make_unique<std::array<RecordedPoint, StoreLimits::maxRecordedPoints>>();
  for (int i = 0; i < kPoints; ++i) {
    (*points)[i].X = 1.0 * i;
    (*points)[i].Y = 0.5 * (i % 7);
  }
  ASSERT_EQ(
      shell.state->store()->SetRecordedPoints("left", RecordedTransform(), kPoints, points->data()),
      1);
  CDialog_METRY3 dialog(shell.state.get());
  Metry3WindowHost host(&dialog, nullptr);
  dialog.AttachWindow(&host);
  shell.state->RegisterToolDialog(ToolDialogKind::kManagement, &dialog);
  shell.state->OnCommand(kCmdManagement);
  CDialog_METRY3Window* window = host.window();
  ASSERT_NE(window, nullptr);
  auto* list = Child<QPlainTextEdit>(window, QStringLiteral("list1005"));
  auto* number = Child<QLineEdit>(window, QStringLiteral("field1006"));
  auto* shiftZ = Child<QLineEdit>(window, QStringLiteral("field1002"));
  ExpectHighlighted(list, 1);

  // The list grows with the window.
  const int height = list->height();
  window->resize(window->width(), window->height() + 200);
  QApplication::processEvents();
  EXPECT_GE(list->height(), height + 150);

  // With the focus in the list, Down and Page Down move the current point, not the transform.
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(number->text().toStdString(), "  3");
  QTest::keyClick(list, Qt::Key_PageDown);
  QTest::keyClick(list, Qt::Key_PageDown);
  const int paged = std::stoi(number->text().toStdString());
  EXPECT_GT(paged, 10);
  ExpectHighlighted(list, paged);
  QTest::keyClick(list->viewport(), Qt::Key_End);
  EXPECT_EQ(number->text().toStdString(), "120");
  ExpectHighlighted(list, kPoints);
  QTest::keyClick(list, Qt::Key_Right);  // scrolls the list sideways
  EXPECT_EQ(shiftZ->text().toStdString(), "    0.000");
  EXPECT_EQ(dialog.Text(CDialog_METRY3::kValueIds[0]), "    0.000");
  EXPECT_FALSE(shell.state->undo()->CanUndo());

  // In a value field the same key steps the transform.
  shiftZ->setFocus();
  QTest::keyClick(shiftZ, Qt::Key_PageDown);
  EXPECT_EQ(shiftZ->text().toStdString(), "   -1.000");
  EXPECT_EQ(number->text().toStdString(), "120");

  // 戻る to the top, then a typed No. and 進む keep the line in view.
  QTest::keyClick(list, Qt::Key_Home);
  ExpectHighlighted(list, 1);
  number->selectAll();
  QTest::keyClicks(number, QStringLiteral("89"));
  ExpectHighlighted(list, 89);
  QTest::mouseClick(Child<QPushButton>(window, QStringLiteral("button1027")), Qt::LeftButton);
  EXPECT_EQ(number->text().toStdString(), " 90");
  ExpectHighlighted(list, 90);

  // After 挿入 the new point's line is the highlighted one.
  QTest::mouseClick(Child<QPushButton>(window, QStringLiteral("button1060")), Qt::LeftButton);
  EXPECT_TRUE(Child<QLineEdit>(window, QStringLiteral("field1039"))->text().isEmpty());
  QTest::mouseClick(Child<QPushButton>(window, QStringLiteral("button1028")), Qt::LeftButton);
  EXPECT_EQ(list->toPlainText().count(QLatin1Char('\n')), kPoints + 2);
  EXPECT_EQ(number->text().toStdString(), " 90");
  ExpectHighlighted(list, 90);

  // A click on a line makes its point the current one.
  list->verticalScrollBar()->setValue(0);
  const QRect third = list->cursorRect(QTextCursor(list->document()->findBlockByNumber(3)));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, third.center());
  EXPECT_EQ(number->text().toStdString(), "  3");
  shell.state->RegisterToolDialog(ToolDialogKind::kManagement, nullptr);
}

}  // namespace
}  // namespace tavrix
