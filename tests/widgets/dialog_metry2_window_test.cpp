// The coordinate setting window binds to its logic and hands the dialog's keys over before its
// controls see them.
#include "tools/widgets/dialog_metry2_window.h"

#include "app/main_frame_state.h"
#include "store/data.h"
#include "support/qt_test_application.h"
#include "support/shell_fakes.h"
#include "support/stereo_pair.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tavrix {
namespace {

using support::Child;
using support::EnsureApplication;

TEST(DialogMetry2Window, KeysInAFocusedFieldStepTheOriginAndEnterDoesNothing) {
  EnsureApplication();
  support::ShellFixture shell;
  const support::ScenePhoto photo = support::StereoPhoto("left", -1.0);
  ASSERT_NE(shell.NewImage("/photos/left"), nullptr);
  ASSERT_TRUE(support::Register(shell.state->store(), photo));
  shell.frame.windows.back()->document->registered = 1;
  shell.state->store()->allRegistered = 1;
  CDialog_METRY2 dialog(shell.state.get());
  Metry2WindowHost host(&dialog, nullptr);
  dialog.AttachWindow(&host);
  shell.state->RegisterToolDialog(ToolDialogKind::kSetting, &dialog);

  shell.state->OnCommand(kCmdSetting);
  CDialog_METRY2Window* window = host.window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle().toStdString(), "座標設定：left");
  auto* originX = Child<QLineEdit>(window, QStringLiteral("field1000"));
  auto* originZ = Child<QLineEdit>(window, QStringLiteral("field1002"));
  EXPECT_EQ(originX->text().toStdString(), "    -1.000");

  // Right typed into the focused X field steps origin X instead of moving the text cursor.
  originX->setFocus();
  QTest::keyClick(originX, Qt::Key_Right);
  EXPECT_EQ(originX->text().toStdString(), "     0.000");
  QTest::keyClick(originX, Qt::Key_PageDown);
  EXPECT_EQ(originZ->text().toStdString(), "     2.000");
  // The keys reach the dialog from a button too, and Enter neither presses nor closes.
  auto* draw = Child<QPushButton>(window, QStringLiteral("button1030"));
  QTest::keyClick(draw, Qt::Key_Up);
  EXPECT_EQ(Child<QLineEdit>(window, QStringLiteral("field1001"))->text().toStdString(),
            "     4.000");
  QTest::keyClick(originX, Qt::Key_Return);
  EXPECT_TRUE(window->isVisible());

  // Typed values, 描画, a step button and the display boxes reach the logic.
  originX->selectAll();
  QTest::keyClicks(originX, QStringLiteral("5"));
  QTest::mouseClick(draw, Qt::LeftButton);
  EXPECT_EQ(originX->text().toStdString(), "     5.000");
  QTest::mouseClick(Child<QPushButton>(window, QStringLiteral("button1022")), Qt::LeftButton);
  EXPECT_EQ(originX->text().toStdString(), "     4.000");
  auto* numbers = Child<QCheckBox>(window, QStringLiteral("check1033"));
  EXPECT_TRUE(numbers->isChecked());
  QTest::mouseClick(numbers, Qt::LeftButton);
  EXPECT_FALSE(shell.state->switches.showSettingNumbers);
  QTest::mouseClick(Child<QPushButton>(window, QStringLiteral("button1032")), Qt::LeftButton);
  EXPECT_FALSE(Child<QPushButton>(window, QStringLiteral("button1031"))->isEnabled());
  EXPECT_FALSE(numbers->isEnabled());

  QTest::mouseClick(Child<QPushButton>(window, QStringLiteral("button2")), Qt::LeftButton);
  EXPECT_EQ(host.window(), nullptr);
  EXPECT_FALSE(shell.state->switches.showSettingFigure);
  shell.state->RegisterToolDialog(ToolDialogKind::kSetting, nullptr);
}

}  // namespace
}  // namespace tavrix
