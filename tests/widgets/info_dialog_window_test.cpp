/*
 * Checks the dialog window that shows a calculation report, from its text and tab pages down to
 * the number it returns when closed. Each test fills a CInfoDialog, hands it to a
 * CInfoDialogWindow without a parent, and then finds the child widgets by object name, so those
 * names are part of what is tested. Text is compared as the widgets hold it, with single newlines
 * in place of the report's CR LF pairs. Tests that measure scroll ranges show the window and run
 * the event loop before reading them.
 */
#include "tools/widgets/info_dialog_window.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace tavrix {
namespace {

// Creates the one QApplication that widgets need, on the first call only. QApplication keeps
// references to argc and argv, so they are static and outlive the call. The object is never
// deleted, so it also outlasts every test.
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
  // Two line breaks give three blocks: the break at the end opens an empty last one.
  EXPECT_EQ(text->document()->blockCount(), 3);
  const auto* confirm = window.findChild<QPushButton*>(QStringLiteral("confirmButton"));
  const auto* cancel = window.findChild<QPushButton*>(QStringLiteral("cancelButton"));
  ASSERT_NE(confirm, nullptr);
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(confirm->text().toStdString(), "登録");
  EXPECT_EQ(cancel->text().toStdString(), "ｷｬﾝｾﾙ");
  EXPECT_TRUE(confirm->isDefault());
}

TEST(InfoDialogWindow, OpensWideEnoughForATwoPhotoReport) {
  EnsureApplication();
  CInfoDialog dialog;
  dialog.text =
      "写真標定\r\n"
      "（外部標定要素をすべて連立させた解析）\r\n"
      "-----------------------------------最適解<Step_1>\r\n"
      "house_left.txt\r\n"
      "カメラ座標Ｘ(ｍ)=-7.501150\r\n"
      "カメラ座標Ｙ(ｍ)=-15.001614\r\n"
      "カメラ座標Ｚ(ｍ)=1.611424\r\n"
      "修正回転角ω(度)=-93.942634\r\n"
      "修正回転角φ(度)=1.526901\r\n"
      "修正回転角κ(度)=24.009658\r\n"
      "\r\n"
      "house_right.txt\r\n"
      "カメラ座標Ｘ(ｍ)=7.005510\r\n"
      "カメラ座標Ｙ(ｍ)=-15.992574\r\n"
      "カメラ座標Ｚ(ｍ)=1.686858\r\n"
      "修正回転角ω(度)=-95.034188\r\n"
      "修正回転角φ(度)=-0.975241\r\n"
      "修正回転角κ(度)=-22.020322\r\n"
      "\r\n"
      "No. 5 X座標値(ｍ)=2.050312\r\n"
      "      Y座標値(ｍ)=1.199870\r\n"
      "      Z座標値(ｍ)=6.600104\r\n"
      "\r\n"
      "　残差平方和=0.00000269304\r\n"
      "　　　反復数=   11\r\n"
      "関数コール数=  156\r\n";
  CInfoDialogWindow window(dialog, nullptr);
  window.show();
  // The scroll range is only meaningful once the pending show and layout events have run.
  QApplication::processEvents();
  auto* text = window.findChild<QPlainTextEdit*>(QStringLiteral("reportText"));
  ASSERT_NE(text, nullptr);
  // A maximum of 0 means that the widest line fits the viewport at the size the window opens with.
  EXPECT_EQ(text->horizontalScrollBar()->maximum(), 0);
}

TEST(InfoDialogWindow, LaterPagesShowTheResidualsAndThePrecisionInTheReportsFont) {
  EnsureApplication();
  CInfoDialog dialog;
  dialog.text = "写真標定\r\n";
  ObservationResidual moved;
  moved.photo = "house_right.txt";
  moved.number = 7;
  moved.dx = 9.0;
  moved.dy = -12.0;
  moved.length = 15.0;
  // The copy keeps number 7, so the two kinds of residual differ only in photo and size: 0.3 and
  // 0.4 give length 0.5, against 15 from 9 and -12.
  ObservationResidual good = moved;
  good.photo = "house_left.txt";
  good.dx = 0.3;
  good.dy = 0.4;
  good.length = 0.5;
  // Eight residuals of length 0.5 and a single one of 15.0, which makes house_right.txt the
  // outlier.
  dialog.residuals = SummariseResiduals({good, moved, good, good, good, good, good, good, good});
  CInfoDialogWindow window(dialog, nullptr);
  window.show();
  QApplication::processEvents();

  auto* pages = window.findChild<QTabWidget*>(QStringLiteral("pages"));
  ASSERT_NE(pages, nullptr);
  ASSERT_EQ(pages->count(), 3);
  EXPECT_EQ(pages->tabText(0).toStdString(), "計算結果");
  EXPECT_EQ(pages->tabText(1).toStdString(), "残差一覧");
  EXPECT_EQ(pages->tabText(2).toStdString(), "精度");
  EXPECT_EQ(pages->currentIndex(), 0);  // the report comes first, as before
  const auto* report = window.findChild<QPlainTextEdit*>(QStringLiteral("reportText"));
  auto* residuals = window.findChild<QPlainTextEdit*>(QStringLiteral("residualText"));
  ASSERT_NE(report, nullptr);
  ASSERT_NE(residuals, nullptr);
  EXPECT_EQ(report->toPlainText().toStdString(), "写真標定\n");
  QString expected = QString::fromStdString(dialog.ResidualText());
  expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // The expected text comes from the dialog itself, so this proves only that the page shows it
  // unchanged; the two searches below pin down actual content.
  EXPECT_EQ(residuals->toPlainText(), expected);
  EXPECT_NE(residuals->toPlainText().indexOf(QStringLiteral("house_right.txt     7")), -1);
  EXPECT_NE(residuals->toPlainText().indexOf(QStringLiteral("要確認")), -1);
  EXPECT_TRUE(residuals->isReadOnly());
  EXPECT_EQ(residuals->font(), report->font());
  EXPECT_EQ(residuals->lineWrapMode(), QPlainTextEdit::NoWrap);

  // The table's widest line fits without scrolling sideways.
  pages->setCurrentIndex(1);
  // Switching the tab makes the page visible; its layout must settle before its scroll range is
  // read.
  QApplication::processEvents();
  EXPECT_EQ(residuals->horizontalScrollBar()->maximum(), 0);

  // The precision page: a run without redundancy says so.
  const auto* precision = window.findChild<QPlainTextEdit*>(QStringLiteral("precisionText"));
  ASSERT_NE(precision, nullptr);
  QString precisionText = QString::fromStdString(dialog.PrecisionText());
  precisionText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  EXPECT_EQ(precision->toPlainText(), precisionText);
  EXPECT_TRUE(precision->isReadOnly());
  EXPECT_EQ(precision->font(), report->font());
}

TEST(InfoDialogWindow, EachWayOfClosingGivesItsButtonNumber) {
  EnsureApplication();
  struct CloseCase {
    const char* name;
    std::function<void(CInfoDialogWindow*)> close;
    int result;
  };
  // Builds a close action that clicks the named button. The inner lambda copies the pointer, which
  // stays valid because the names passed are string literals.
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
    // A new window for each case, so no result carries over from the previous one.
    CInfoDialogWindow window(empty, nullptr);
    window.show();
    c.close(&window);
    // Escape and the close box must give 2 like the cancel button, not the 0 of QDialog::Rejected.
    EXPECT_EQ(window.result(), c.result);
    EXPECT_FALSE(window.isVisible());
  }
}

}  // namespace
}  // namespace tavrix
