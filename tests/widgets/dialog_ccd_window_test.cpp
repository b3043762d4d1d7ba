// The CCD size correction window binds to its logic: caption, typed boxes, picks, buttons and
// the lock buttons' labels.
#include "settings/widgets/dialog_ccd_window.h"

#include "app/main_frame_state.h"
#include "store/data.h"
#include "support/qt_test_application.h"
#include "support/shell_fakes.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrix {
namespace {

using support::Child;
using support::EnsureApplication;

std::string TextOf(QWidget* window, int id) {
  return Child<QLineEdit>(window, QStringLiteral("box%1").arg(id))->text().toStdString();
}

TEST(DialogCcdWindow, LockButtonsCycleTheirLabelsAndTypedBoxesReachTheLogic) {
  EnsureApplication();
  support::ShellFixture shell;
  shell.RegisteredPhoto("staff.jpg");
  CDialog_CCD dialog(shell.state.get());
  CcdWindowHost host(&dialog, nullptr);
  dialog.AttachWindow(&host);
  shell.state->RegisterToolDialog(ToolDialogKind::kCcdCorrection, &dialog);

  shell.state->OnCommand(kCmdCcdCorrection);
  CDialog_CCDWindow* window = host.window();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle().toStdString(), "ＣＣＤサイズ補正：staff.jpg");
  EXPECT_EQ(TextOf(window, 1000), "    6.500");
  EXPECT_TRUE(Child<QLineEdit>(window, QStringLiteral("box1001"))->isReadOnly());

  auto* topLock = Child<QPushButton>(window, QStringLiteral("button1018"));
  auto* bottomLock = Child<QPushButton>(window, QStringLiteral("button1022"));
  EXPECT_EQ(topLock->text().toStdString(), "記録");
  EXPECT_EQ(bottomLock->text().toStdString(), "記録");

  shell.state->DispatchPick("staff.jpg", 100, 50);
  EXPECT_EQ(TextOf(window, 1001), "   100");
  EXPECT_EQ(TextOf(window, 1004), "    50");
  QTest::mouseClick(topLock, Qt::LeftButton);
  EXPECT_EQ(topLock->text().toStdString(), "削除");
  shell.state->DispatchPick("staff.jpg", 340, 370);
  EXPECT_EQ(TextOf(window, 1001), "   100");
  EXPECT_EQ(TextOf(window, 1003), "   340");

  auto* staff = Child<QLineEdit>(window, QStringLiteral("box1014"));
  auto* distance = Child<QLineEdit>(window, QStringLiteral("box1015"));
  QTest::keyClicks(staff, QStringLiteral("2.0"));
  QTest::keyClicks(distance, QStringLiteral("10.0065"));
  // Enter in a box presses the default button ﾚｼﾞｽﾄﾘに記録; the window stays.
  EXPECT_TRUE(Child<QPushButton>(window, QStringLiteral("button1"))->isDefault());
  QTest::keyClick(distance, Qt::Key_Return);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(shell.messages.messages, (std::vector<std::string>{"レジストリに記録しました！"}));
  EXPECT_EQ(shell.registry.ReadString("CAMDAT", "cw", ""), "    9.750");
  PhotoEntry stored;
  std::string name = "staff.jpg";
  ASSERT_EQ(shell.state->store()->GetPhoto(-1, &name, &stored), 1);
  EXPECT_DOUBLE_EQ(stored.cw, 9.75);
  QTest::mouseClick(Child<QPushButton>(window, QStringLiteral("button1007")), Qt::LeftButton);
  EXPECT_EQ(TextOf(window, 1016), "    9.750");
  EXPECT_EQ(TextOf(window, 1017), "    6.500");

  QTest::mouseClick(topLock, Qt::LeftButton);
  EXPECT_EQ(topLock->text().toStdString(), "登録");
  EXPECT_EQ(TextOf(window, 1001), "");
  QTest::mouseClick(topLock, Qt::LeftButton);
  EXPECT_EQ(topLock->text().toStdString(), "削除");

  // 戻る destroys the window; opened again, the locked pair's button says 削除.
  QTest::mouseClick(Child<QPushButton>(window, QStringLiteral("button2")), Qt::LeftButton);
  EXPECT_EQ(host.window(), nullptr);
  EXPECT_FALSE(dialog.IsWindowOpen());
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  shell.state->OnCommand(kCmdCcdCorrection);
  ASSERT_NE(host.window(), nullptr);
  EXPECT_EQ(Child<QPushButton>(host.window(), QStringLiteral("button1018"))->text().toStdString(),
            "削除");
  EXPECT_EQ(Child<QPushButton>(host.window(), QStringLiteral("button1022"))->text().toStdString(),
            "記録");
  shell.state->RegisterToolDialog(ToolDialogKind::kCcdCorrection, nullptr);
}

}  // namespace
}  // namespace tavrix
