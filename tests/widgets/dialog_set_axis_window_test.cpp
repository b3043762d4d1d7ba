// The coordinate axis display window binds to its logic, hands the dialog's keys over before its
// controls see them and shows the three-state rotation box as the logic cycles it.
#include "tools/widgets/dialog_set_axis_window.h"

#include "app/main_frame_state.h"
#include "store/data.h"
#include "support/qt_test_application.h"
#include "support/scene.h"
#include "support/shell_fakes.h"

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

TEST(DialogSetAxisWindow, KeysInAFocusedFieldStepEnterRecordsAndTheRotationBoxCycles) {
  EnsureApplication();
  support::ShellFixture shell;
  support::ScenePhoto photo;
  photo.name = "down";
  photo.truth = support::SceneCamera();
  photo.truth.X0 = 10.0;
  photo.truth.Y0 = 20.0;
  photo.truth.Z0 = 1.5;
  photo.start = photo.truth;
  ASSERT_NE(shell.NewImage("/photos/down"), nullptr);
  ASSERT_TRUE(support::Register(shell.state->store(), photo));
  shell.frame.windows.back()->document->registered = 1;
  shell.state->store()->allRegistered = 1;
  CDialog_SetAXIS dialog(shell.state.get());
  SetAxisWindowHost host(&dialog, nullptr);
  dialog.AttachWindow(&host);
  shell.state->RegisterToolDialog(ToolDialogKind::kAxisDisplay, &dialog);

  shell.state->OnCommand(kCmdShowAxes);
  CDialog_SetAXISWindow* window = host.window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle().toStdString(), "座標軸表示：down");
  auto* x = Child<QLineEdit>(window, QStringLiteral("field1000"));
  auto* y = Child<QLineEdit>(window, QStringLiteral("field1001"));
  auto* z = Child<QLineEdit>(window, QStringLiteral("field1002"));
  EXPECT_EQ(x->text().toStdString(), "  10.000");
  EXPECT_EQ(z->text().toStdString(), " -13.500");
  EXPECT_EQ(Child<QLineEdit>(window, QStringLiteral("field1003"))->text().toStdString(),
            "   0.500");

  // Right typed into the focused X field steps X instead of moving the text cursor; the other
  // keys reach the dialog from a field and from a box.
  x->setFocus();
  QTest::keyClick(x, Qt::Key_Right);
  EXPECT_EQ(x->text().toStdString(), "  10.500");
  QTest::keyClick(x, Qt::Key_PageUp);
  EXPECT_EQ(z->text().toStdString(), " -13.000");
  auto* origin = Child<QCheckBox>(window, QStringLiteral("check1019"));
  QTest::keyClick(origin, Qt::Key_Down);
  EXPECT_EQ(y->text().toStdString(), "  19.500");

  // Camera mode: 記録 is disabled, and Enter in a field still records the origin.
  QTest::mouseClick(Child<QCheckBox>(window, QStringLiteral("check1021")), Qt::LeftButton);
  EXPECT_EQ(x->text().toStdString(), "  10.000");
  EXPECT_FALSE(Child<QPushButton>(window, QStringLiteral("button1013"))->isEnabled());
  EXPECT_TRUE(Child<QCheckBox>(window, QStringLiteral("check1024"))->isEnabled());
  QTest::keyClick(x, Qt::Key_Return);
  EXPECT_TRUE(window->isVisible());
  auto points = std::make_unique<std::array<RecordedPoint, StoreLimits::maxRecordedPoints>>();
  RecordedTransform transform;
  int count = 0;
  shell.state->store()->GetRecordedPoints("down", &transform, &count, points.get());
  ASSERT_EQ(count, 1);
  EXPECT_EQ((*points)[0].X, 10.5);
  EXPECT_EQ((*points)[0].Y, 19.5);

  // The rotation box: unchecked -> checked (rotation mode), a step turns the axis, then
  // checked -> indeterminate (origin mode), and indeterminate -> unchecked shows checked again.
  auto* rotation = Child<QCheckBox>(window, QStringLiteral("check1033"));
  EXPECT_EQ(rotation->checkState(), Qt::Unchecked);
  QTest::mouseClick(rotation, Qt::LeftButton);
  EXPECT_EQ(rotation->checkState(), Qt::Checked);
  EXPECT_FALSE(Child<QCheckBox>(window, QStringLiteral("check1021"))->isChecked());
  QTest::mouseClick(Child<QPushButton>(window, QStringLiteral("button1018")), Qt::LeftButton);
  EXPECT_EQ(x->text().toStdString(), "   0.100");
  QTest::mouseClick(rotation, Qt::LeftButton);
  EXPECT_EQ(rotation->checkState(), Qt::PartiallyChecked);
  EXPECT_TRUE(origin->isChecked());
  QTest::mouseClick(rotation, Qt::LeftButton);
  EXPECT_EQ(rotation->checkState(), Qt::Checked);
  EXPECT_FALSE(origin->isChecked());

  // 結線 and the main frame's option go together.
  auto* connectBox = Child<QCheckBox>(window, QStringLiteral("check1034"));
  QTest::mouseClick(connectBox, Qt::LeftButton);
  EXPECT_TRUE(shell.state->switches.connectAxis);
  EXPECT_TRUE(connectBox->isChecked());

  QTest::mouseClick(Child<QPushButton>(window, QStringLiteral("button2")), Qt::LeftButton);
  EXPECT_EQ(host.window(), nullptr);
  EXPECT_FALSE(shell.state->switches.showAxes);
  shell.state->RegisterToolDialog(ToolDialogKind::kAxisDisplay, nullptr);
}

}  // namespace
}  // namespace tavrix
