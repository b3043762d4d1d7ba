// The coordinate measurement window binds to its logic: caption, picks, pages and buttons.
#include "tools/widgets/dialog_metry1_window.h"

#include "app/main_frame_state.h"
#include "app/widgets/main_frame.h"
#include "support/qt_test_application.h"
#include "support/recording_settings_port.h"
#include "support/shell_fakes.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

namespace tavrix {
namespace {

using support::Child;
using support::EnsureApplication;

TEST(DialogMetry1Window, BindsCaptionPicksPagesAndButtonsToItsLogic) {
  EnsureApplication();
  support::ShellFixture shell;
  shell.RegisteredPhoto("a.jpg");
  shell.RegisteredPhoto("b.jpg");
  CDialog_METRY1 dialog(shell.state.get());
  Metry1WindowHost host(&dialog, nullptr);
  dialog.AttachWindow(&host);
  shell.state->RegisterToolDialog(ToolDialogKind::kMeasurement, &dialog);

  shell.state->OpenToolDialog(ToolDialogKind::kMeasurement);
  CDialog_METRY1Window* window = host.window();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle().toStdString(), "座標計測：ｶﾒﾗNo. 2: b.jpg");
  auto* report = Child<QPlainTextEdit>(window, QStringLiteral("report1006"));
  EXPECT_EQ(report->toPlainText().toStdString(),
            " No,       X,       Y,       Z,       L,     Lxy,      Lz,     Sxy\n");

  // The user selects page "16～20"; a pick on the second photo brings page "1～5" back.
  auto* tabs = Child<QTabBar>(window, QStringLiteral("tab1048"));
  ASSERT_EQ(tabs->count(), 10);
  EXPECT_EQ(tabs->tabText(3).toStdString(), "16～20");
  tabs->setCurrentIndex(3);
  EXPECT_EQ(dialog.CurrentPage(), 3);
  EXPECT_TRUE(Child<QLineEdit>(window, QStringLiteral("pick1059"))->isVisible());  // camera 16 X
  shell.state->DispatchPick("b.jpg", 123, 45);
  EXPECT_EQ(tabs->currentIndex(), 0);
  auto* cameraTwoX = Child<QLineEdit>(window, QStringLiteral("pick1002"));
  auto* cameraTwoY = Child<QLineEdit>(window, QStringLiteral("pick1003"));
  EXPECT_TRUE(cameraTwoX->isVisible());
  EXPECT_FALSE(Child<QLineEdit>(window, QStringLiteral("pick1059"))->isVisible());
  EXPECT_EQ(cameraTwoX->text().toStdString(), "   123");
  EXPECT_EQ(cameraTwoY->text().toStdString(), "    45");
  EXPECT_TRUE(cameraTwoX->isReadOnly());

  // Buttons reach their handlers and show the enable states of the logic.
  EXPECT_FALSE(Child<QPushButton>(window, QStringLiteral("button1022"))->isEnabled());
  QTest::mouseClick(Child<QPushButton>(window, QStringLiteral("button1018")), Qt::LeftButton);
  EXPECT_EQ(shell.messages.messages,
            (std::vector<std::string>{"２以上の画像で計測点を選定してください！"}));
  QTest::mouseClick(Child<QPushButton>(window, QStringLiteral("button1009")), Qt::LeftButton);
  EXPECT_EQ(cameraTwoX->text().toStdString(), "");

  // Closing the first photo moves the second one's pick to camera 1 on screen.
  shell.state->DispatchPick("b.jpg", 321, 54);
  CMyTavrixDoc* first = shell.frame.windows.front()->document.get();
  shell.frame.ClosePhotoWindow(first);
  EXPECT_EQ(Child<QLineEdit>(window, QStringLiteral("pick1000"))->text().toStdString(), "   321");
  EXPECT_EQ(cameraTwoX->text().toStdString(), "");

  // Enter does nothing; 戻る closes the window and hides the measurement points.
  QTest::keyClick(window, Qt::Key_Return);
  EXPECT_TRUE(dialog.IsWindowOpen());
  QTest::mouseClick(Child<QPushButton>(window, QStringLiteral("button2")), Qt::LeftButton);
  EXPECT_FALSE(dialog.IsWindowOpen());
  EXPECT_EQ(host.window(), nullptr);
  EXPECT_FALSE(shell.state->switches.showMeasurement);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(DialogMetry1Window, TheMainFrameRegistersTheMeasurementDialog) {
  EnsureApplication();
  support::RecordingMessagePort messages;
  support::RecordingSettingsPort registry;
  CMainFrameOptions options;
  options.messages = &messages;
  options.registry = &registry;
  CMainFrame frame(options);
  ToolDialog* tool = frame.state()->toolDialog(ToolDialogKind::kMeasurement);
  ASSERT_NE(tool, nullptr);
  tool->OpenWindow();
  tool->OnOpened("x");
  EXPECT_EQ(frame.findChild<CDialog_METRY1Window*>()->windowTitle().toStdString(),
            "座標計測：ｶﾒﾗNo. 0: x");
}

}  // namespace
}  // namespace tavrix
