/*
 * Runs the settings windows as real Qt widgets, with simulated clicks and key presses, and checks
 * that the boxes and the logic objects behind them stay in step. A test prepares a logic object
 * first and then builds the window on a pointer to it, because the window takes its caption and
 * texts from there. Registry, messages and colour choices go through ports that record calls or
 * hand out prepared answers, so nothing waits for a user. The modal port is tested with a press
 * queued before the blocking call, and the storage and colour conversions are tested without a
 * window.
 */
#include "platform/qt/qt_color_port.h"
#include "platform/qt/qt_settings_port.h"
#include "settings/dialog_camdat.h"
#include "settings/dialog_exdat.h"
#include "settings/dialog_set_dxf.h"
#include "settings/dialog_set_line.h"
#include "settings/line_settings.h"
#include "settings/widgets/dialog_camdat_window.h"
#include "settings/widgets/dialog_exdat_window.h"
#include "settings/widgets/dialog_set_dxf_window.h"
#include "settings/widgets/dialog_set_line_window.h"
#include "settings/widgets/qt_settings_dialog_port.h"
#include "support/recording_message_port.h"
#include "support/recording_settings_port.h"
#include "support/scripted_settings_dialog_port.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrix {
namespace {

using support::RecordingMessagePort;
using support::RecordingSettingsPort;
using support::ScriptedColorPort;

// The first call makes the QApplication and later calls reuse it, since Qt allows one instance per
// process and widgets cannot be built without it. It is not deleted, so it outlives the widgets of
// every test.
void EnsureApplication() {
  // QApplication keeps a reference to argc and goes on using argv, so both must live as long as
  // the application does and cannot be plain locals.
  static int argc = 1;
  static char name[] = "settings_windows_test";
  static char* argv[] = {name, nullptr};
  static QApplication* application = new QApplication(argc, argv);
  (void)application;
}

// Searches the whole widget tree below the window. A missing child is reported with EXPECT because
// ASSERT needs a function returning void; the null pointer is then handed on, and a caller that
// dereferences it directly crashes after the failure has been printed.
template <typename Widget>
Widget* Child(QWidget* window, const char* objectName) {
  Widget* child = window->findChild<Widget*>(QString::fromLatin1(objectName));
  EXPECT_NE(child, nullptr) << objectName;
  return child;
}

// The texts come in the order findChildren returns them, and the tests compare that order too.
// Labels without text are left out, which keeps the colour swatches and an unused EXIF line out of
// the expected lists.
std::vector<std::string> LabelTexts(QWidget* window) {
  std::vector<std::string> texts;
  for (const QLabel* label : window->findChildren<QLabel*>()) {
    if (!label->text().isEmpty()) {
      texts.push_back(label->text().toStdString());
    }
  }
  return texts;
}

std::string ButtonText(QWidget* window, const char* objectName) {
  const QPushButton* button = Child<QPushButton>(window, objectName);
  return button == nullptr ? std::string() : button->text().toStdString();
}

// ---- Camera specification ----

struct CamdatWindowFixture {
  // The members exist before this body runs, so none of them may need the QApplication; the window
  // that does need it is built later by the test. Opening from an empty recording registry gives
  // each test the built-in defaults, such as 6.500 in the first box.
  CamdatWindowFixture() : dialog(&registry, &messages) {
    EnsureApplication();
    dialog.Open("a.jpg", CDialog_CAMDAT::ReadRegistryDefaults(&registry));
  }
  // The two ports stand before the dialog because it keeps pointers to them: they are constructed
  // earlier and destroyed later than it.
  RecordingSettingsPort registry;
  RecordingMessagePort messages;
  CDialog_CAMDAT dialog;
};

TEST(CamdatWindow, ShowsCaptionLabelsButtonsAndTheLogicTexts) {
  CamdatWindowFixture f;
  CDialog_CAMDATWindow window(&f.dialog, nullptr);
  EXPECT_EQ(window.windowTitle().toStdString(), "カメラ諸元：a.jpg");
  // The sixteen captions follow the numbering of the boxes, so box1 is the sensor width, box5 is
  // Ｋ１ and box15 is ｐ６. The outer parentheses keep the commas of the braced list from splitting
  // the macro's arguments.
  EXPECT_EQ(LabelTexts(&window),
            (std::vector<std::string>{"焦点距離(mm)",
                                      "CCDサイズ(mm)　横",
                                      "縦",
                                      "主点位置のずれ(mm)　ｘ",
                                      "ｙ",
                                      "歪曲収差係数　Ｋ１",
                                      "Ｋ２",
                                      "Ｋ３",
                                      "Ｐ１",
                                      "Ｐ２",
                                      "平面度歪み係数　ｐ１",
                                      "ｐ２",
                                      "ｐ３",
                                      "ｐ４",
                                      "ｐ５",
                                      "ｐ６"}));
  EXPECT_EQ(ButtonText(&window, "registryButton"), "ﾚｼﾞｽﾄﾘに記録");
  EXPECT_EQ(ButtonText(&window, "defaultsButton"), "初期設定");
  EXPECT_EQ(ButtonText(&window, "okButton"), "登　録");
  EXPECT_EQ(ButtonText(&window, "cancelButton"), "ｷｬﾝｾﾙ");
  EXPECT_TRUE(Child<QPushButton>(&window, "okButton")->isDefault());
  // Numbers are padded on the left to nine characters, lengths with three decimals and
  // coefficients with six. The blanks are part of the text, so they are compared as well.
  EXPECT_EQ(Child<QLineEdit>(&window, "box0")->text().toStdString(), "    6.500");
  EXPECT_EQ(Child<QLineEdit>(&window, "box15")->text().toStdString(), " 0.000000");
}

TEST(CamdatWindow, TypingReachesTheLogicAndButtonsShowItsAnswer) {
  CamdatWindowFixture f;
  CDialog_CAMDATWindow window(&f.dialog, nullptr);
  window.show();
  QLineEdit* width = Child<QLineEdit>(&window, "box1");
  width->clear();
  QTest::keyClicks(width, "6.4");
  QTest::keyClicks(Child<QLineEdit>(&window, "box5"), "9");  // k1 becomes " 0.0000009"
  // The text arrives in the logic object while it is typed and still unformatted; it becomes "
  // 6.400" when a button makes the logic read it.
  EXPECT_EQ(f.dialog.Text(CDialog_CAMDAT::cw), "6.4");

  QTest::mouseClick(Child<QPushButton>(&window, "registryButton"), Qt::LeftButton);
  EXPECT_EQ(width->text().toStdString(), "    6.400");
  // Half of the typed width is stored as cx0: 6.4 / 2 = 3.2. A key that was not written would not
  // match this text.
  EXPECT_EQ((f.registry.values[{"CAMDAT", "cx0"}]), "    3.200");
  EXPECT_EQ(f.messages.messages, (std::vector<std::string>{"レジストリに記録しました！"}));

  QTest::mouseClick(Child<QPushButton>(&window, "defaultsButton"), Qt::LeftButton);
  // The typed 0.0000009 would round to 0.000001 at six decimals, so a zero here shows that the
  // coefficient was really reset. The width recorded a moment ago survives the same click.
  EXPECT_EQ(Child<QLineEdit>(&window, "box5")->text().toStdString(), " 0.000000");
  EXPECT_EQ(width->text().toStdString(), "    6.400");

  width->clear();
  QTest::keyClicks(width, "8");
  QTest::mouseClick(Child<QPushButton>(&window, "okButton"), Qt::LeftButton);
  EXPECT_EQ(window.result(), QDialog::Accepted);
  // Accepting reads the boxes once more, formats the 8 and derives cx0 again as 8 / 2 = 4, so the
  // value recorded earlier does not linger.
  EXPECT_EQ(f.dialog.Text(CDialog_CAMDAT::cw), "    8.000");
  EXPECT_EQ(f.dialog.Text(CDialog_CAMDAT::cx0), "    4.000");
}

TEST(CamdatWindow, ExifLineAndButtonShowOnlyForANewPhotoAndFillTheBoxes) {
  CamdatWindowFixture f;
  {
    // This window gets its own scope so that it is gone before the camera is set and a second one
    // is built. It must be shown, because children of a hidden window count as invisible and the
    // two checks would then pass for any code.
    CDialog_CAMDATWindow window(&f.dialog, nullptr);
    window.show();
    EXPECT_FALSE(Child<QLabel>(&window, "exifLine")->isVisible());
    EXPECT_FALSE(Child<QPushButton>(&window, "exifButton")->isVisible());
  }
  ExifCamera camera;
  camera.source = ExifCameraSource::FocalPlane;
  camera.hasFocalLength = true;
  camera.focalLength = camera.cf = 4.25;
  camera.cw = 5.645;
  camera.ch = 4.234;
  // Set after Open and before the next window is built, so that window finds the camera at
  // construction. The values are an offer: box0 keeps 6.500 until the button is clicked.
  f.dialog.SetExifCamera(camera);
  CDialog_CAMDATWindow window(&f.dialog, nullptr);
  window.show();
  EXPECT_EQ(Child<QLabel>(&window, "exifLine")->text().toStdString(),
            "EXIF: f = 4.25 mm, CCD 5.645 × 4.234 mm（焦点面解像度から）");
  EXPECT_EQ(ButtonText(&window, "exifButton"), "EXIFの値を使う");
  EXPECT_EQ(Child<QLineEdit>(&window, "box0")->text().toStdString(), "    6.500");
  QTest::mouseClick(Child<QPushButton>(&window, "exifButton"), Qt::LeftButton);
  EXPECT_EQ(Child<QLineEdit>(&window, "box0")->text().toStdString(), "    4.250");
  EXPECT_EQ(Child<QLineEdit>(&window, "box1")->text().toStdString(), "    5.645");
  EXPECT_EQ(Child<QLineEdit>(&window, "box2")->text().toStdString(), "    4.234");
}

TEST(CamdatWindow, OkOnAZeroFocalLengthShowsTheMessageAndStaysOpen) {
  CamdatWindowFixture f;
  CDialog_CAMDATWindow window(&f.dialog, nullptr);
  window.show();
  QLineEdit* focalLength = Child<QLineEdit>(&window, "box0");
  focalLength->clear();
  QTest::keyClicks(focalLength, "0");
  QTest::mouseClick(Child<QPushButton>(&window, "okButton"), Qt::LeftButton);
  EXPECT_TRUE(window.isVisible());
  // The refused text stays as typed, without padding or decimals, so the user can correct it in
  // place. The comparison of the whole message list below also shows that one message came, not
  // several.
  EXPECT_EQ(focalLength->text().toStdString(), "0");
  EXPECT_EQ(f.messages.messages,
            (std::vector<std::string>{"焦点距離とCCDサイズは0.001～10000の値を設定してください！"}));
}

TEST(CamdatWindow, CancelAndEscapeRejectWithoutReadingTheBoxes) {
  CamdatWindowFixture f;
  CDialog_CAMDATWindow window(&f.dialog, nullptr);
  window.show();
  QTest::keyClicks(Child<QLineEdit>(&window, "box0"), "x");
  QTest::mouseClick(Child<QPushButton>(&window, "cancelButton"), Qt::LeftButton);
  EXPECT_EQ(window.result(), QDialog::Rejected);
  // The "x" has reached the logic because typing is passed on at once. Cancel neither parses nor
  // formats it, so cx0 keeps its opening value and nothing is written to the registry.
  EXPECT_EQ(f.dialog.Text(CDialog_CAMDAT::cf), "    6.500x");
  EXPECT_EQ(f.dialog.Text(CDialog_CAMDAT::cx0), "    3.533");
  EXPECT_TRUE(f.registry.writes.empty());
}

// ---- Exterior orientation ----

TEST(ExdatWindow, ShowsHeadingsAndTextsAndDefaultsReachTheBoxes) {
  EnsureApplication();
  CDialog_ExDAT dialog;
  ExteriorOrientation exterior;
  // Differs from zero so that box2 proves the opened values are shown, before the defaults button
  // replaces them.
  exterior.Z0 = 10.0;
  dialog.Open("b.jpg", exterior);
  CDialog_ExDATWindow window(&dialog, nullptr);
  window.show();
  EXPECT_EQ(window.windowTitle().toStdString(), "外部標定要素：b.jpg");
  std::vector<std::string> headings;
  for (const QGroupBox* group : window.findChildren<QGroupBox*>()) {
    headings.push_back(group->title().toStdString());
  }
  EXPECT_EQ(headings,
            (std::vector<std::string>{"投影中心の測地座標(m)", "カメラの修正回転角(度)"}));
  EXPECT_EQ(LabelTexts(&window), (std::vector<std::string>{"X", "Y", "Z", "ω", "φ", "κ"}));
  EXPECT_EQ(ButtonText(&window, "defaultsButton"), "初期設定");
  EXPECT_EQ(ButtonText(&window, "okButton"), "登　録");
  EXPECT_EQ(ButtonText(&window, "cancelButton"), "ｷｬﾝｾﾙ");
  EXPECT_EQ(Child<QLineEdit>(&window, "box2")->text().toStdString(), "   10.000");

  QTest::mouseClick(Child<QPushButton>(&window, "defaultsButton"), Qt::LeftButton);
  // The boxes run X, Y, Z, ω, φ, κ, so box1 is Y and box3 is ω. Metres carry three decimals and
  // degrees four, both in nine characters.
  EXPECT_EQ(Child<QLineEdit>(&window, "box1")->text().toStdString(), "  -15.000");
  EXPECT_EQ(Child<QLineEdit>(&window, "box3")->text().toStdString(), " -90.0000");

  QLineEdit* kappa = Child<QLineEdit>(&window, "box5");
  kappa->clear();
  QTest::keyClicks(kappa, "12.5");
  QTest::keyClick(kappa, Qt::Key_Return);  // Enter presses 登　録
  EXPECT_EQ(window.result(), QDialog::Accepted);
  // Exact comparison of doubles is fine here: 12.5 and -15 have exact binary forms, so parsing the
  // text gives precisely these values.
  EXPECT_EQ(dialog.Values().kappa, 12.5);
  EXPECT_EQ(dialog.Values().Y0, -15.0);
}

// ---- Line settings ----

TEST(SetLineWindow, ShowsWidthsAndSwatchesAndFollowsSelectResetAndTyping) {
  EnsureApplication();
  RecordingSettingsPort registry;
  RecordingMessagePort messages;
  ScriptedColorPort colors;
  CDialog_SetLINE dialog(&registry, &messages, &colors);
  LineSettings settings;
  dialog.Open("a.jpg", settings);
  CDialog_SetLINEWindow window(&dialog, nullptr);
  window.show();

  EXPECT_EQ(window.windowTitle().toStdString(), "線種設定：a.jpg");
  EXPECT_EQ(LabelTexts(&window),
            (std::vector<std::string>{"表示画面",
                                      "印刷",
                                      "太さ(ﾋﾟｸｾﾙ)",
                                      "色",
                                      "太さ(ﾋﾟｸｾﾙ)",
                                      "色",
                                      "標定点",
                                      "座標軸",
                                      "座標計測点",
                                      "座標設定点",
                                      "記録座標点"}));
  EXPECT_EQ(ButtonText(&window, "select9"), "選択");
  EXPECT_EQ(ButtonText(&window, "resetButton"), "初期化");
  EXPECT_EQ(ButtonText(&window, "registryButton"), "レジストリに記録");
  EXPECT_EQ(ButtonText(&window, "okButton"), "設定");
  EXPECT_EQ(ButtonText(&window, "cancelButton"), "ｷｬﾝｾﾙ");
  EXPECT_EQ(Child<QLineEdit>(&window, "width0")->text().toStdString(), "   1");
  EXPECT_EQ(Child<QLineEdit>(&window, "width1")->text().toStdString(), "   5");
  // The swatch colour is read from the label's palette, so the check does not depend on the window
  // having been painted.
  const auto swatchColor = [&window](const char* name) {
    return Child<QLabel>(&window, name)->palette().color(QPalette::Window);
  };
  EXPECT_EQ(swatchColor("swatch0"), QColor(255, 0, 0));
  EXPECT_EQ(swatchColor("swatch9"), QColor(0, 255, 0));

  // The answer must be queued before the click, since the colour port is asked during it. Red sits
  // in the lowest byte, so 0xff0000 has red 0, green 0 and blue 255.
  colors.answers = {0xff0000};  // blue
  QTest::mouseClick(Child<QPushButton>(&window, "select3"), Qt::LeftButton);
  EXPECT_EQ(dialog.Color(3), 0xff0000);
  EXPECT_EQ(swatchColor("swatch3"), QColor(0, 0, 255));

  QLineEdit* width = Child<QLineEdit>(&window, "width4");
  width->clear();
  QTest::keyClicks(width, "3");
  EXPECT_EQ(dialog.WidthText(4), "3");

  QTest::mouseClick(Child<QPushButton>(&window, "resetButton"), Qt::LeftButton);
  // Opening pads a width to four characters while the reset writes the bare number, so the
  // expected text differs from the "   1" seen above.
  EXPECT_EQ(width->text().toStdString(), "1");
  EXPECT_EQ(swatchColor("swatch3"), QColor(255, 0, 0));

  QTest::mouseClick(Child<QPushButton>(&window, "registryButton"), Qt::LeftButton);
  // Ten entries, numbered 0 to 9, each with a width and a colour, make 20 writes.
  EXPECT_EQ(registry.writes.size(), 20u);
  EXPECT_EQ(window.isVisible(), true);

  QTest::mouseClick(Child<QPushButton>(&window, "okButton"), Qt::LeftButton);
  EXPECT_EQ(window.result(), QDialog::Accepted);
}

// ---- DXF conversion ----

TEST(SetDxfWindow, ShowsTheBoxesAndTheirCouplingAfterEachClick) {
  EnsureApplication();
  CDialog_SetDXF dialog(true, true, false);
  CDialog_SetDXFWindow window(&dialog, nullptr);
  window.show();
  EXPECT_EQ(window.windowTitle().toStdString(), "DXF形式の変換設定");
  QCheckBox* faces = Child<QCheckBox>(&window, "check0");
  QCheckBox* lines = Child<QCheckBox>(&window, "check1");
  QCheckBox* delaunay = Child<QCheckBox>(&window, "check2");
  EXPECT_EQ(faces->text().toStdString(),
            "「３ＤＦＡＣＥ」エンティティグルーブへの変換を有効にする。");
  EXPECT_EQ(lines->text().toStdString(), "「ＬＩＮＥ」エンティティグループへの変換を有効にする。");
  EXPECT_EQ(delaunay->text().toStdString(), "「三次元のドローネ三角形」への変換を有効にする。");
  EXPECT_EQ(ButtonText(&window, "okButton"), "設定");
  EXPECT_EQ(ButtonText(&window, "cancelButton"), "キャンセル");
  EXPECT_TRUE(faces->isChecked());
  EXPECT_TRUE(lines->isChecked());
  EXPECT_FALSE(delaunay->isChecked());

  // The boxes depend on each other. Clearing the lines box clears the faces box too, giving off,
  // off, off; ticking the Delaunay box then switches all three on.
  QTest::mouseClick(lines, Qt::LeftButton);
  EXPECT_FALSE(faces->isChecked());
  EXPECT_FALSE(lines->isChecked());
  QTest::mouseClick(delaunay, Qt::LeftButton);
  EXPECT_TRUE(faces->isChecked());
  EXPECT_TRUE(lines->isChecked());
  EXPECT_TRUE(delaunay->isChecked());
  EXPECT_TRUE(dialog.Checked(CDialog_SetDXF::kFacesBox));

  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_EQ(window.result(), QDialog::Rejected);
}

// ---- The dialog port ----

TEST(QtSettingsDialogPort, ReturnsOneForOkAndTwoForEscape) {
  EnsureApplication();
  QtSettingsDialogPort port(nullptr);
  // Presses `objectName` in the modal window once the event loop runs it.
  const auto pressLater = [](const char* objectName) {
    // Must be queued before the port is called, because that call blocks in its own event loop and
    // the timer fires inside it. The name is captured as a pointer, which is fine for string
    // literals; null stands for the Escape key.
    QTimer::singleShot(0, [objectName] {
      QWidget* modal = QApplication::activeModalWidget();
      ASSERT_NE(modal, nullptr);
      if (objectName == nullptr) {
        QTest::keyClick(modal, Qt::Key_Escape);
      } else {
        QTest::mouseClick(Child<QWidget>(modal, objectName), Qt::LeftButton);
      }
    });
  };

  CDialog_SetDXF dxf(true, true, false);
  pressLater("okButton");
  EXPECT_EQ(port.RunDxfDialog(&dxf), 1);

  CDialog_ExDAT exterior;
  exterior.Open("b.jpg", ExteriorOrientation());
  pressLater(nullptr);
  EXPECT_EQ(port.RunExteriorOrientationDialog(&exterior), 2);
}

// ---- Registry and colours ----

TEST(QtSettingsPort, KeepsValuesWithLeadingBlanksUnderTheApplicationKeyAndSection) {
  EnsureApplication();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // Applies to QSettings objects created afterwards, so it has to come before the first port. The
  // file checked at the end has the name and layout of Qt's native format on Unix systems.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
  {
    // The block ends the first port before the second opens, so the later reads cannot come from
    // anything held in that object.
    QtSettingsPort registry;
    EXPECT_EQ(registry.ReadString("CAMDAT", "cf", "6.5"), "6.5");
    registry.WriteString("CAMDAT", "cf", "    6.500");
    registry.WriteString("LIN", "Col11", "            255");
    EXPECT_EQ(registry.ReadString("CAMDAT", "cf", "6.5"), "    6.500");
  }
  const QtSettingsPort reopened;
  EXPECT_EQ(reopened.ReadString("CAMDAT", "cf", "6.5"), "    6.500");
  EXPECT_EQ(reopened.ReadString("LIN", "Col11", "255"), "            255");
  // The same key exists under CAMDAT, so getting the fallback here shows that the section is part
  // of the lookup.
  EXPECT_EQ(reopened.ReadString("LIN", "cf", "none"), "none");

  QFile file(folder.path() + QStringLiteral("/Local AppWizard-Generated Applications/Tavrix.conf"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray contents = file.readAll();
  EXPECT_TRUE(contents.contains("[CAMDAT]"));
  EXPECT_TRUE(contents.contains("[LIN]"));
}

TEST(QtColorPort, ConvertsBetweenCoreColoursWithRedLowestAndQColors) {
  EXPECT_EQ(ToQColor(255), QColor(255, 0, 0));
  EXPECT_EQ(ToQColor(65280), QColor(0, 255, 0));
  // Three different bytes reveal any swapped channels: 0x56 is the lowest and becomes red, 0x34
  // green, 0x12 blue. The next check goes the same way back.
  EXPECT_EQ(ToQColor(0x123456), QColor(0x56, 0x34, 0x12));
  EXPECT_EQ(FromQColor(QColor(0x56, 0x34, 0x12)), 0x123456);
}

}  // namespace
}  // namespace tavrix
