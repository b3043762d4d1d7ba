#include "tools/widgets/dialog_pont_window.h"

#include "app/commands.h"
#include "support/recording_analysis_dialog_port.h"
#include "support/recording_message_port.h"
#include "support/shell_fakes.h"
#include "tools/widgets/dialog_pont2_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tavrix {
namespace {

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "dialog_pont_window_test";
  static char* argv[] = {name, nullptr};
  static QApplication* application = new QApplication(argc, argv);
  (void)application;
}

template <typename T>
T* Child(QWidget* window, const char* objectName) {
  T* child = window->findChild<T*>(QString::fromLatin1(objectName));
  EXPECT_NE(child, nullptr) << objectName;
  return child;
}

// The dialog opened through 写真標定 of a headless main frame, with its Qt window.
struct PontWindowFixture {
  PontWindowFixture() : pont(shell.state.get(), &dialogs) {
    EnsureApplication();
    pont.SetWindowFactory([this](CDialog_PONT* dialog) {
      window = new CDialog_PONTWindow(dialog, nullptr);
      window->show();
      return window.data();
    });
    shell.state->RegisterToolDialog(ToolDialogKind::kPhotoOrientation, &pont);
    shell.RegisteredPhoto("left.jpg");
    shell.state->OnCommand(kCmdPhotoOrientation);
  }
  ~PontWindowFixture() { delete window.data(); }

  support::ShellFixture shell;
  support::RecordingAnalysisDialogPort dialogs;
  CDialog_PONT pont;
  QPointer<CDialog_PONTWindow> window;
};

TEST(DialogPontWindow, ShowsTheLogicAndForwardsPicksAndButtons) {
  PontWindowFixture f;
  ASSERT_FALSE(f.window.isNull());
  CDialog_PONTWindow* window = f.window.data();
  EXPECT_EQ(window->windowTitle().toStdString(), "写真標定：left.jpg");
  EXPECT_EQ(Child<QCheckBox>(window, "kindBox1")->text().toStdString(), "①平面基準点(X,Y)");
  EXPECT_TRUE(Child<QCheckBox>(window, "kindBox1")->isChecked());
  EXPECT_TRUE(Child<QCheckBox>(window, "kindBox2")->isChecked());
  EXPECT_EQ(Child<QPushButton>(window, "analyseButton")->text().toStdString(), "解析");
  EXPECT_TRUE(Child<QPushButton>(window, "analyseButton")->isDefault());
  QCheckBox* mode = Child<QCheckBox>(window, "modeBox");
  EXPECT_EQ(mode->text().toStdString(), "単写真標定");
  EXPECT_EQ(mode->width(), 78);

  // A pick in a photo view reaches the fields.
  f.shell.state->DispatchPick("left.jpg", 1234, 56);
  EXPECT_EQ(Child<QLineEdit>(window, "imageXField")->text().toStdString(), "  1234");
  EXPECT_EQ(Child<QLineEdit>(window, "imageYField")->text().toStdString(), "    56");

  // ⑥ disables the coordinates; typing a number and 登録 register a pass point.
  QTest::mouseClick(Child<QCheckBox>(window, "kindBox6"), Qt::LeftButton);
  EXPECT_EQ(f.pont.SelectedKind(), ControlPointKind::PassPoint);
  EXPECT_FALSE(Child<QCheckBox>(window, "kindBox1")->isChecked());
  EXPECT_FALSE(Child<QLineEdit>(window, "coordinateX")->isEnabled());
  QTest::keyClicks(Child<QLineEdit>(window, "numberField"), "7");
  EXPECT_EQ(f.pont.NumberText(), "7");
  QTest::mouseClick(Child<QPushButton>(window, "registerButton"), Qt::LeftButton);
  EXPECT_TRUE(f.shell.messages.messages.empty());
  EXPECT_EQ(Child<QPlainTextEdit>(window, "pointList")->toPlainText().toStdString(),
            "    7,  -999.999,  -999.999,  -999.999,   1234,     56\n");

  // The mode box switches its caption and hides the options.
  QTest::mouseClick(mode, Qt::LeftButton);
  EXPECT_EQ(mode->text().toStdString(), "外部標定要素をすべて連立させた解析");
  EXPECT_EQ(mode->width(), 222);
  EXPECT_TRUE(mode->isChecked());
  EXPECT_TRUE(Child<QCheckBox>(window, "internalBox")->isHidden());

  // 解析 reaches the checks: one photo is not enough for all photos together.
  QTest::mouseClick(Child<QPushButton>(window, "analyseButton"), Qt::LeftButton);
  EXPECT_EQ(f.shell.messages.messages, std::vector<std::string>{"２枚以上の画像が必要です！"});

  // Escape is 戻る: the window goes, the dialog stays.
  QTest::keyClick(window, Qt::Key_Escape);
  EXPECT_FALSE(f.pont.IsWindowOpen());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(f.window.isNull());
}

TEST(DialogPont2Window, ShowsItsTextsAndClosesOnlyWithNumbers) {
  EnsureApplication();
  support::RecordingMessagePort messages;
  CDialog_PONT2 dialog;
  CDialog_PONT2Window window(&dialog, &messages, nullptr);
  EXPECT_EQ(window.windowTitle().toStdString(), "相互評定の初期設定");
  std::vector<std::string> labels;
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    labels.push_back(label->text().toStdString());
  }
  std::sort(labels.begin(), labels.end());
  std::vector<std::string> expected = {"①左側カメラと右側カメラの離隔距離を入力してください。",
                                       "離隔距離（ｍ）",
                                       "②左側カメラ視線の高低角度を入力してください。",
                                       "左側カメラ視線の高低角(度)",
                                       "(水平方向をゼロ、上向き方向にプラス)"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(labels, expected);
  QLineEdit* base = Child<QLineEdit>(&window, "baseDistanceField");
  QLineEdit* elevation = Child<QLineEdit>(&window, "elevationField");
  EXPECT_EQ(base->text().toStdString(), "     1.000");
  EXPECT_EQ(elevation->text().toStdString(), "  0.000000");
  EXPECT_EQ(base->maxLength(), 20);
  EXPECT_EQ(Child<QPushButton>(&window, "okButton")->text().toStdString(), "OK");
  EXPECT_EQ(Child<QPushButton>(&window, "cancelButton")->text().toStdString(), "キャンセル");

  window.show();
  base->clear();
  QTest::keyClicks(base, "abc");
  QTest::mouseClick(Child<QPushButton>(&window, "okButton"), Qt::LeftButton);
  EXPECT_EQ(messages.messages, std::vector<std::string>{"数値を入力してください！"});
  EXPECT_TRUE(window.isVisible());

  base->selectAll();
  QTest::keyClicks(base, "2.5");
  QTest::mouseClick(Child<QPushButton>(&window, "okButton"), Qt::LeftButton);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.result(), CDialog_PONT2::kOk);
  EXPECT_EQ(dialog.baseDistance, 2.5);
}

}  // namespace
}  // namespace tavrix
