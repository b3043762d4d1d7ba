/*
 * Drives the main frame with its photo windows through real Qt actions, clicks and keys, and
 * checks overlay painting pixel by pixel. The window tests share a fixture that wires the frame to
 * recording ports; answers are queued before a command is triggered, because the command asks for
 * them while it runs. The painter tests draw one set of items twice, through the optimised painter
 * and through a plain reference or an uncached path, and compare whole images. The remaining tests
 * cover tool window placement, Qt's translated texts, file filters and image reading.
 */
#include "app/commands.h"
#include "app/main_frame_state.h"
#include "app/my_tavrix_doc.h"
#include "app/undo_history.h"
#include "app/widgets/child_frame.h"
#include "app/widgets/main_frame.h"
#include "app/widgets/my_tavrix_app.h"
#include "app/widgets/tool_window_placer.h"
#include "platform/qt/qt_file_dialog_port.h"
#include "platform/qt/qt_image_port.h"
#include "platform/question_port.h"
#include "settings/line_settings.h"
#include "store/data.h"
#include "support/recording_settings_port.h"
#include "support/shell_fakes.h"
#include "view/overlay_drawing.h"
#include "view/view_geometry.h"
#include "view/widgets/my_tavrix_view_window.h"
#include "view/widgets/photo_painter.h"
#include "view/widgets/photo_renderer.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tavrix {
namespace {

// The initialiser of the static runs once, so the test mode is set before the application exists
// and before anything can ask for a standard path. The lambda needs no capture because argc and
// argv are static, which they must be anyway, as QApplication goes on referring to them.
void EnsureApplication() {
  static int argc = 1;
  static char name[] = "shell_widgets_test";
  static char* argv[] = {name, nullptr};
  static QApplication* application = [] {
    QStandardPaths::setTestModeEnabled(true);  // the recent-file list stays out of the user's
    return new QApplication(argc, argv);
  }();
  (void)application;
}

// A main frame with recording ports, the six tool dialogs as recording fakes and a folder with
// a 300 x 200 JPEG (blue left half, yellow right half) and a file that is no image.
struct ShellWindow {
  // The ports are members and already exist when their addresses go into the options. The frame is
  // made inside the body, after EnsureApplication, because a widget cannot be constructed without
  // the application.
  ShellWindow() {
    EnsureApplication();
    CMainFrameOptions options;
    options.messages = &messages;
    options.fileDialogs = &files;
    options.registry = &registry;
    options.questions = &questions;
    frame = std::make_unique<CMainFrame>(options);
    // The position in this list is the ToolDialogKind value, so tools[0] writes its log lines with
    // the prefix "PONT". The list must have at least kToolDialogCount entries.
    const char* const names[] = {"PONT", "AXIS", "METRY1", "METRY2", "METRY3", "CCD"};
    for (int kind = 0; kind < kToolDialogCount; ++kind) {
      tools.push_back(std::make_unique<support::RecordingToolDialog>(names[kind], &toolLog));
      frame->state()->RegisterToolDialog(static_cast<ToolDialogKind>(kind), tools.back().get());
    }
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 255));
    for (int y = 0; y < 200; ++y) {
      for (int x = 150; x < 300; ++x) {
        image.setPixel(x, y, qRgb(255, 255, 0));
      }
    }
    // One picture is saved twice: as JPEG, which is lossy even at quality 100, and as BMP, which
    // keeps exact colours. Tests that compare painted pixels or go by exact positions open the
    // BMP.
    image.save(Path("photo.jpg"), "JPEG", 100);
    image.save(Path("photo.bmp"), "BMP");
    // The name ends in .jpg although the content is text, so a refusal has to come from decoding
    // and not from the extension. The file is closed and flushed when this local goes out of
    // scope.
    QFile text(Path("notes.jpg"));
    text.open(QIODevice::WriteOnly);
    text.write("not an image");
    // A fixed size leaves the photo windows enough room for the positions that the tests click.
    frame->resize(1000, 800);
    frame->show();
  }
  // The frame's state holds plain pointers to the tools, so the frame has to go first. The default
  // order would destroy the tools before it, as they are declared later. The tools in turn write
  // to toolLog, which is still there at this point.
  ~ShellWindow() {
    frame.reset();
    for (auto& tool : tools) {
      tool.reset();
    }
  }

  QString Path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

  // 新規作成 of `name` in the folder; returns the new photo window or null.
  CChildFrame* NewImage(const char* name) {
    // The answer is queued before the command, which takes it from the scripted file dialog while
    // it is being triggered.
    files.answers.push_back(Path(name).toStdString());
    frame->action(kCmdFileNew)->trigger();
    QMdiSubWindow* window = frame->mdiArea()->activeSubWindow();
    // static_cast does not check the type, so this relies on the MDI area holding CChildFrame
    // windows and nothing else.
    return window == nullptr ? nullptr : static_cast<CChildFrame*>(window);
  }

  // A registered photo window of "photo.jpg" under `title`, as the camera specification leaves
  // it; null when the image could not be opened.
  CChildFrame* RegisteredPhoto(const std::string& title) {
    CChildFrame* child = NewImage("photo.jpg");
    if (child == nullptr) {
      return nullptr;
    }
    CMainFrameState* state = frame->state();
    PhotoEntry values;
    // The same size as the picture written by the constructor, so the stored entry agrees with the
    // opened image.
    values.imageWidth = 300;
    values.imageHeight = 200;
    // The store finds a photo by its title, so the entry, the reset and the document below must
    // all use the same string. Tests then address the photo by it, as the undo test does with
    // "a.jpg".
    state->store()->AddPhoto(title, values);
    state->store()->ResetPhotoData(title);
    child->document()->SetTitle(title);
    child->document()->registered = 1;
    state->store()->allRegistered = 1;
    // Opening a photo blocks the next one until the camera values are there. Setting this switch
    // and refreshing the commands stands in for that step, which lets a test open several photos
    // in a row.
    state->switches.mayOpenPhoto = true;
    frame->UpdateCommandStates();
    return child;
  }

  // Declared first and so destroyed last: the picture files remain until the frame and the ports
  // are gone.
  QTemporaryDir folder;
  support::RecordingMessagePort messages;
  support::RecordingQuestionPort questions;
  support::ScriptedFileDialogPort files;
  support::RecordingSettingsPort registry;
  std::unique_ptr<CMainFrame> frame;
  std::vector<std::string> toolLog;
  std::vector<std::unique_ptr<support::RecordingToolDialog>> tools;
};

TEST(MainFrameWindow, MenusAndToolbarComeFromTheCommandTables) {
  ShellWindow shell;
  std::vector<std::string> titles;
  for (QAction* menu : shell.frame->menuBar()->actions()) {
    titles.push_back(menu->text().toStdString());
  }
  EXPECT_EQ(
      titles,
      (std::vector<std::string>{
          "ファイル(&F)", "編集(&E)", "表示(&V)", "解析(&A)", "ウィンドウ(&W)", "ヘルプ(&H)"}));
  const QToolBar* toolbar = shell.frame->findChild<QToolBar*>();
  ASSERT_NE(toolbar, nullptr);
  std::vector<int> buttons;
  for (QAction* button : toolbar->actions()) {
    // Each button is traced back to its command id by comparing action pointers. One that belongs
    // to no listed command stays -1, so it shows up as a difference in the comparison with the
    // table.
    buttons.push_back(button->isSeparator() ? kMenuSeparator : -1);
    for (int id : ToolbarButtons()) {
      if (id != kMenuSeparator && shell.frame->action(id) == button) {
        buttons.back() = id;
      }
    }
  }
  EXPECT_EQ(buttons, ToolbarButtons());
  EXPECT_EQ(shell.frame->action(kCmdZoom1)->statusTip().toStdString(),
            "写真表示倍率を１．０倍に設定");
  EXPECT_EQ(shell.frame->action(kCmdFileOpen)->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
  EXPECT_EQ(shell.frame->windowTitle().toStdString(), "Tavrix");
}

TEST(MainFrameWindow, ActionsAreEnabledAndCheckedAsTheStateSays) {
  ShellWindow shell;
  EXPECT_TRUE(shell.frame->action(kCmdFileNew)->isEnabled());
  EXPECT_FALSE(shell.frame->action(kCmdPhotoOrientation)->isEnabled());
  EXPECT_FALSE(shell.frame->action(kCmdZoom1)->isEnabled());

  CChildFrame* child = shell.NewImage("photo.jpg");
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->windowTitle().toStdString(), "photo.jpg");
  EXPECT_EQ(child->document()->view().imageWidth, 300);
  EXPECT_FALSE(shell.frame->action(kCmdFileNew)->isEnabled());  // waits for its camera values
  EXPECT_TRUE(shell.frame->action(kCmdCameraSpec)->isEnabled());
  EXPECT_TRUE(shell.frame->action(kCmdZoom1)->isChecked());

  shell.frame->action(kCmdZoom5)->trigger();
  EXPECT_TRUE(shell.frame->action(kCmdZoom5)->isChecked());
  EXPECT_FALSE(shell.frame->action(kCmdZoom1)->isChecked());
  // The image is 300 * 5 = 1500 pixels wide at this zoom. The largest scroll position is that less
  // the visible width, which puts the right edge of the photo exactly at the right edge of the
  // viewport.
  EXPECT_EQ(child->viewWindow()->horizontalScrollBar()->maximum(),
            1500 - child->viewWindow()->viewport()->width());

  shell.frame->action(kCmdAutoActivate)->trigger();
  EXPECT_TRUE(shell.frame->action(kCmdAutoActivate)->isChecked());
  EXPECT_TRUE(shell.frame->state()->switches.autoActivate);

  shell.frame->action(kCmdFileClose)->trigger();
  EXPECT_EQ(shell.frame->state()->PhotoWindowCount(), 0);
  EXPECT_TRUE(shell.frame->action(kCmdFileNew)->isEnabled());
  EXPECT_FALSE(shell.frame->action(kCmdZoom1)->isEnabled());
}

TEST(MainFrameWindow, UnsavedPhotoAsksBeforeItsWindowOrTheProgramCloses) {
  ShellWindow shell;
  CChildFrame* child = shell.RegisteredPhoto("a.jpg");
  ASSERT_NE(child, nullptr);
  const std::string question = "「a.jpg」の撮影情報が変更されています！\r\n保存しますか？";

  // The answers are set anew before each attempt, since each close asks again. A cancelled
  // question must make close() return false and leave the window counted and visible.
  shell.questions.answers = {SaveChangesAnswer::kCancel};
  EXPECT_FALSE(child->close());
  EXPECT_EQ(shell.frame->state()->PhotoWindowCount(), 1);
  EXPECT_TRUE(child->isVisible());

  shell.questions.answers = {SaveChangesAnswer::kCancel};
  // Closing the program asks for the photo too, and one cancel keeps the whole frame open.
  EXPECT_FALSE(shell.frame->close());
  EXPECT_TRUE(shell.frame->isVisible());
  // Comparing the full list shows that each attempt asked exactly once, with the photo's title in
  // the text.
  EXPECT_EQ(shell.questions.questions, (std::vector<std::string>{question, question}));

  shell.questions.answers = {SaveChangesAnswer::kDiscard};
  EXPECT_TRUE(shell.frame->close());
  EXPECT_FALSE(shell.frame->isVisible());
  EXPECT_EQ(shell.questions.questions.size(), 3u);
}

TEST(MainFrameWindow, UndoCommandsNameTheStepAndAnswerTheirKeysAlsoInAField) {
  ShellWindow shell;
  ASSERT_NE(shell.RegisteredPhoto("a.jpg"), nullptr);
  CMainFrameState* state = shell.frame->state();
  QAction* undo = shell.frame->action(kCmdEditUndo);
  QAction* redo = shell.frame->action(kCmdEditRedo);
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_EQ(undo->text().toStdString(), "元に戻す");
  EXPECT_EQ(undo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
  EXPECT_EQ(redo->shortcuts(),
            (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Y")),
                                 QKeySequence(QStringLiteral("Ctrl+Shift+Z"))}));

  RecordedPoint point;
  point.X = 1.5;
  {
    // The step gathers the changes made while it is alive under the given name. The block closes
    // it, so the history is complete before the undo command is checked.
    const UndoStep step(state->undo(), "三角網結線", kUndoRecordedPoints);
    ASSERT_EQ(state->store()->SetRecordedPoints("a.jpg", RecordedTransform(), 1, &point), 1);
  }
  EXPECT_TRUE(undo->isEnabled());
  EXPECT_EQ(undo->text().toStdString(), "元に戻す：三角網結線");

  // A tool window's field with the focus and nothing typed: the keys reach the history.
  QDialog tool(shell.frame.get());
  // The field belongs to the dialog, which deletes it. The dialog itself is a local declared after
  // the shell, so it is destroyed before its parent frame and is not deleted a second time.
  auto* field = new QLineEdit(&tool);
  field->setText(QStringLiteral("1.000"));
  tool.show();
  // Keyboard shortcuts and focus depend on the active window, so the dialog is activated before
  // the field takes the focus.
  QApplication::setActiveWindow(&tool);
  field->setFocus();
  // setText clears the line edit's own undo history, so the field has nothing to take back and the
  // key goes on to the program's history.
  QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_FALSE(shell.frame->state()->HasUnsavedRecordedPoints());  // the point is gone
  EXPECT_EQ(redo->text().toStdString(), "やり直し：三角網結線");
  QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(shell.frame->state()->HasUnsavedRecordedPoints());
  EXPECT_EQ(field->text().toStdString(), "1.000");

  // Typing in the field: Ctrl+Z takes back the typing first.
  QTest::keyClicks(field, QStringLiteral("5"));
  // The field held "1.0005" after the typing. Its own undo takes the key this time and returns it
  // to "1.000", while the recorded point stays, so one press does not undo in both places.
  QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(field->text().toStdString(), "1.000");
  EXPECT_TRUE(shell.frame->state()->HasUnsavedRecordedPoints());
}

TEST(MainFrameWindow, StatusTextShowsInTheStatusBar) {
  ShellWindow shell;
  // The call goes through the MainFramePort interface instead of the frame class, so it tests the
  // override that callers of the port reach.
  MainFramePort* port = shell.frame.get();
  port->ShowStatusText(
      "三角網結線：0.01m以内に後の記録座標点がある 1 点（No.3）は結線していません");
  EXPECT_EQ(shell.frame->statusBar()->currentMessage().toStdString(),
            "三角網結線：0.01m以内に後の記録座標点がある 1 点（No.3）は結線していません");
}

TEST(MainFrameWindow, CascadeKeepsThePhotoWindowsLarge) {
  ShellWindow shell;
  for (const char* title : {"a.jpg", "b.jpg", "c.jpg"}) {
    ASSERT_NE(shell.RegisteredPhoto(title), nullptr);
  }
  shell.frame->action(kCmdWindowCascade)->trigger();
  const QRect area = shell.frame->mdiArea()->viewport()->rect();
  // StackingOrder lists the windows from back to front, so neighbours in the list are one cascade
  // step apart and the last one is on top.
  const QList<QMdiSubWindow*> windows =
      shell.frame->mdiArea()->subWindowList(QMdiArea::StackingOrder);
  ASSERT_EQ(windows.size(), 3);
  const int step = windows[1]->y() - windows[0]->y();
  EXPECT_GT(step, 0);
  for (QMdiSubWindow* window : windows) {
    SCOPED_TRACE(window->windowTitle().toStdString());
    // With three windows the last is shifted by two steps, and the size is reduced by just that
    // much. In an area 900 wide with a step of 30, each window is 840 wide, the last starts at 60
    // and ends at the area's edge.
    EXPECT_EQ(window->width(), area.width() - 2 * step);
    EXPECT_EQ(window->height(), area.height() - 2 * step);
  }
  EXPECT_EQ(windows.back()->geometry().bottomRight(), area.bottomRight());
}

TEST(MainFrameWindow, UndecodableImageShowsTheMessageAndNoWindow) {
  ShellWindow shell;
  EXPECT_EQ(shell.NewImage("notes.jpg"), nullptr);
  // The message carries the full path of the refused file, so the expected text is built from the
  // temporary folder, whose name changes between runs.
  EXPECT_EQ(shell.messages.messages,
            (std::vector<std::string>{"処理できない画像形式です！\r\n" +
                                      shell.Path("notes.jpg").toStdString() +
                                      "\r\n（画像処理プログラム等でJPEGに変換してください）"}));
  EXPECT_TRUE(shell.frame->mdiArea()->subWindowList().isEmpty());
}

TEST(PhotoViewWindow, ClicksKeysAndCursorReachTheState) {
  ShellWindow shell;
  CChildFrame* child = shell.NewImage("photo.bmp");
  ASSERT_NE(child, nullptr);
  // The fake tool reports itself as open, so the picks made below are delivered to it and appear
  // in its log.
  shell.tools[0]->open = true;
  shell.frame->action(kCmdZoom04)->trigger();
  QWidget* viewport = child->viewWindow()->viewport();

  // At zoom 0.4 the click lies at 41 / 0.4 = 102.5 and 10 / 0.4 = 25, and the fraction is cut off,
  // giving 102,25. K then moves the pick one image pixel to the right, and 8 on the keypad moves
  // it one up.
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(41, 10));
  QTest::keyClick(child->viewWindow(), Qt::Key_K);
  QTest::keyClick(child->viewWindow(), Qt::Key_8, Qt::KeypadModifier);
  EXPECT_EQ(shell.toolLog,
            (std::vector<std::string>{"PONT:pick:photo.bmp:102,25",
                                      "PONT:pick:photo.bmp:103,25",
                                      "PONT:pick:photo.bmp:103,24"}));

  QTest::mouseMove(viewport, QPoint(20, 8));
  const QLabel* pane = nullptr;
  for (QLabel* label : shell.frame->statusBar()->findChildren<QLabel*>()) {
    // The coordinate pane is recognised by the leading blank of its text, so the cursor has to be
    // moved over the photo before the search.
    if (label->text().startsWith(QLatin1Char(' '))) {
      pane = label;
    }
  }
  ASSERT_NE(pane, nullptr);
  // 20 / 0.4 = 50 and 8 / 0.4 = 20, each number padded to four characters.
  EXPECT_EQ(pane->text().toStdString(), " X:  50, Y:  20");

  QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(200, 10));  // x 500
  EXPECT_EQ(shell.messages.messages,
            (std::vector<std::string>{"有効な画像範囲ではありません。！"}));
  // The position outside the image produced the message and no fourth entry, so an invalid pick
  // does not reach the tool.
  EXPECT_EQ(shell.toolLog.size(), 3u);
}

TEST(PhotoViewWindow, PaintShowsTheZoomedImageWhiteBesideItAndThePickMarker) {
  ShellWindow shell;
  CChildFrame* child = shell.NewImage("photo.bmp");
  ASSERT_NE(child, nullptr);
  // Larger than the 300 x 200 image at zoom 1, so that the white area to the right of it and below
  // it is on show.
  child->resize(700, 500);
  QWidget* viewport = child->viewWindow()->viewport();
  // Places the pick marker before the picture is taken. Its circle has radius 5, so the pixel at
  // 105,100 lies on the rim.
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
  const QImage shown = viewport->grab().toImage();
  EXPECT_EQ(shown.pixelColor(10, 150), QColor(0, 0, 255));
  EXPECT_EQ(shown.pixelColor(290, 150), QColor(255, 255, 0));
  EXPECT_EQ(shown.pixelColor(350, 150), QColor(255, 255, 255));  // right of the image
  EXPECT_EQ(shown.pixelColor(10, 250), QColor(255, 255, 255));   // below it
  EXPECT_EQ(shown.pixelColor(105, 100), QColor(255, 0, 0));      // the pick marker's rim
}

TEST(PhotoPainter, NoticeBoxHoldsTheWholeText) {
  EnsureApplication();
  const std::vector<OverlayItem> notice = {
      {OverlayShape::kNotice, OverlayPen::kPick, 0, 0, 0, 0, UnregisteredPhotoNotice()}};
  const QString text = QString::fromStdString(UnregisteredPhotoNotice());
  QImage painted(900, 60, QImage::Format_RGB32);
  // The background must be neither white nor dark: the test looks for the white box against it,
  // and a green of 160 does not count as ink in the search below.
  painted.fill(QColor(0, 160, 0));  // a green photo
  QPainter painter(&painted);
  painter.setFont(OverlayFont());
  const QFontMetrics metrics = painter.fontMetrics();
  PaintOverlay(&painter, notice, LineSettings(), LineMedium::Screen);
  painter.end();

  // The white box reaches the end of the text's advance.
  const int advance = metrics.horizontalAdvance(text);
  // The notice has to fit into the picture; otherwise the pixel examined next would lie outside it
  // and the comparison of the ink would prove nothing.
  ASSERT_LT(advance, painted.width());
  EXPECT_EQ(painted.pixelColor(advance - 1, 0), QColor(Qt::white));
  // Every glyph is drawn whole: the ink ends where it ends when the text is drawn freely.
  QImage free(900, 60, QImage::Format_RGB32);
  free.fill(Qt::white);
  QPainter freePainter(&free);
  freePainter.setFont(OverlayFont());
  freePainter.setPen(Qt::black);
  // This form of drawText takes the baseline, so the ascent is added to bring the top of the text
  // to row 0, where the notice box has it.
  freePainter.drawText(QPoint(0, metrics.ascent()), text);
  freePainter.end();
  // Finds the rightmost column with a dark pixel, one whose three channels are all below 100, or
  // -1 when there is none. If the two results agree, no glyph at the end of the notice was cut
  // off.
  const auto lastInkColumn = [](const QImage& image, int height) {
    int last = -1;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QRgb pixel = image.pixel(x, y);
        if (qRed(pixel) < 100 && qGreen(pixel) < 100 && qBlue(pixel) < 100) {
          last = std::max(last, x);
        }
      }
    }
    return last;
  };
  EXPECT_EQ(lastInkColumn(painted, metrics.height()), lastInkColumn(free, metrics.height()));
}

TEST(PhotoPainter, CachedLabelsPaintTheSamePixelsRepaintAfterRepaint) {
  EnsureApplication();
  // Points of two layers, each with a circle, a label and a line to the one before, crowded so
  // that labels, circles and lines cross; the cached path draws a layer's labels after its
  // shapes.
  std::vector<OverlayItem> items;
  // The recorded layer comes twice with the axes between, at the same positions both times. Its
  // second run must be painted over the axes, so the painter may not merge the two runs of a pen.
  for (OverlayPen pen : {OverlayPen::kRecorded, OverlayPen::kAxes, OverlayPen::kRecorded}) {
    for (int k = 0; k < 40; ++k) {
      const int x = 7 + 23 * (k % 10) + static_cast<int>(pen);
      const int y = 5 + 21 * (k / 10) + static_cast<int>(pen);
      items.push_back({OverlayShape::kCircle, pen, x, y, 5, 0, ""});
      // The numbers repeat after 13 points, so many labels share a text and the cache has
      // something to reuse.
      items.push_back({OverlayShape::kText, pen, x + 4, y - 8, 0, 0, std::to_string(k % 13 + 1)});
      if (k > 0) {
        items.push_back({OverlayShape::kLine, pen, x, y, x - 17, y + 9, ""});
      }
    }
  }
  // Must appear as the typed characters in both paths; a layout that took it for rich text would
  // show a bold X and differ.
  items.push_back({OverlayShape::kText, OverlayPen::kAxes, 250, 60, 0, 0, "<b>X</b>"});
  items.push_back({OverlayShape::kCircle, OverlayPen::kPick, 252, 66, 5, 0, ""});
  LineSettings lines;
  lines.styles[LineSettings::Index(LineLayer::Axes, LineMedium::Screen)].width = 2;
  const auto paint = [&](OverlayLabelCache* labels) {
    QImage painted(300, 100, QImage::Format_RGB32);
    painted.fill(QColor(40, 160, 40));
    QPainter painter(&painted);
    painter.setFont(OverlayFont());
    // Moves the items as a scrolled view does, so that a cache ignoring the painter's translation
    // would put its labels in the wrong place.
    painter.translate(-3, 2);
    PaintOverlay(&painter, items, lines, LineMedium::Screen, labels);
    return painted;
  };
  const QImage inOrder = paint(nullptr);
  OverlayLabelCache labels;
  // This first paint with the cache fills it, and the one after it reads from it; both have to
  // equal the uncached picture.
  EXPECT_EQ(paint(&labels), inOrder);
  EXPECT_EQ(paint(&labels), inOrder);  // from the cache
}

// The overlay painted the plain way: every item with its own call, each label laid out as it is
// drawn, nothing skipped. The painter under test must give the same pixels.
void PaintEachItem(QPainter* painter,
                   const std::vector<OverlayItem>& items,
                   const std::map<OverlayPen, QPen>& pens) {
  // Pen, brush and background mode are changed below. Saving the painter here and restoring it at
  // the end keeps these changes from the caller.
  painter->save();
  painter->setBrush(Qt::NoBrush);
  painter->setBackgroundMode(Qt::TransparentMode);
  for (const OverlayItem& item : items) {
    // at() throws for a pen that is not in the map, so a test must list each pen its items use.
    painter->setPen(pens.at(item.pen));
    if (item.shape == OverlayShape::kCircle) {
      // x2 serves as the radius in both directions, and y2 is not used for circles.
      painter->drawEllipse(QPoint(item.x1, item.y1), item.x2, item.x2);
    } else if (item.shape == OverlayShape::kLine) {
      painter->drawLine(item.x1, item.y1, item.x2, item.y2);
    } else {
      // The large rectangle places the text by its top left corner instead of its baseline and
      // leaves room for any label used here. Shapes other than circles and lines also end up in
      // this branch.
      painter->drawText(QRect(item.x1, item.y1, 4096, 4096),
                        Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                        QString::fromStdString(item.text));
    }
  }
  painter->restore();
}

TEST(PhotoPainter, DenseOverlayPaintsTheSamePixelsAsItemByItem) {
  EnsureApplication();
  LineSettings lines;
  const auto setPen = [&lines](LineLayer layer, int width, int color) {
    lines.styles[LineSettings::Index(layer, LineMedium::Screen)] = {width, color};
  };
  setPen(LineLayer::ControlPoints, 1, 0xff0000);
  setPen(LineLayer::Axes, 3, 0x00ffff);
  setPen(LineLayer::SettingPoints, 2, 0xffff00);
  setPen(LineLayer::RecordedPoints, 4, 0x00ff00);
  // Builds the reference pen from the same settings the tested painter gets. Red is the lowest
  // byte, so 0x00ffff becomes red 255, green 255, blue 0, which is yellow.
  const auto qtPen = [&lines](LineLayer layer) {
    const LineStyle& style = lines.Style(layer, LineMedium::Screen);
    return QPen(QColor(style.color & 0xff, (style.color >> 8) & 0xff, (style.color >> 16) & 0xff),
                style.width);
  };
  const std::map<OverlayPen, QPen> pens = {
      {OverlayPen::kPick, QPen(QColor(255, 0, 0), 1)},
      {OverlayPen::kControlPoints, qtPen(LineLayer::ControlPoints)},
      {OverlayPen::kAxes, qtPen(LineLayer::Axes)},
      {OverlayPen::kMeasurement, qtPen(LineLayer::MeasurementPoints)},
      {OverlayPen::kSetting, qtPen(LineLayer::SettingPoints)},
      {OverlayPen::kRecorded, qtPen(LineLayer::RecordedPoints)},
      {OverlayPen::kResidual, QPen(QColor(0, 200, 255), 1)},
      {OverlayPen::kResidualMarked, QPen(QColor(255, 0, 255), 2)},
  };

  // Points of every pen scattered over an area larger than the window, each with its circle,
  // label and a few links, long lines crossing the whole window from outside, and labels and
  // thick strokes that only just reach into it.
  std::vector<OverlayItem> items;
  const OverlayPen kPens[] = {OverlayPen::kRecorded,
                              OverlayPen::kSetting,
                              OverlayPen::kMeasurement,
                              OverlayPen::kControlPoints,
                              OverlayPen::kAxes,
                              OverlayPen::kResidual,
                              OverlayPen::kResidualMarked,
                              OverlayPen::kPick};
  // A small generator with a fixed seed gives the same scene on every run and platform, so a
  // failure can be repeated. Unsigned arithmetic wraps by definition, and the shift by 8 drops the
  // low bits, which vary least in such a generator.
  unsigned seed = 12345u;
  const auto next = [&seed](int range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<unsigned>(range));
  };
  for (int k = 0; k < 600; ++k) {
    // The pen changes after every 40 points, so the painter meets runs of one pen as well as
    // changes between pens, and the first pens return later in the list.
    const OverlayPen pen = kPens[(k / 40) % 8];
    // x runs from -80 to 479 and y from -60 to 319, so some points lie wholly outside each window
    // and others straddle its border.
    const int x = next(560) - 80;
    const int y = next(380) - 60;
    items.push_back({OverlayShape::kCircle, pen, x, y, 5, 0, ""});
    items.push_back({OverlayShape::kText, pen, x + 10, y - 15, 0, 0, std::to_string(k + 1)});
    for (int link = 0; link < k % 4; ++link) {
      // The braces fix the evaluation from left to right, so the two random offsets are drawn in
      // the same order with every compiler.
      items.push_back({OverlayShape::kLine, pen, x, y, x + next(90) - 45, y + next(90) - 45, ""});
    }
  }
  for (const OverlayPen pen : kPens) {
    // Both ends lie outside the windows. A painter that decided by end points alone whether to
    // skip a line would lose these.
    items.push_back({OverlayShape::kLine, pen, -300, next(300), 700, next(300), ""});
    items.push_back({OverlayShape::kLine, pen, next(400), -200, next(400), 600, ""});
  }
  // Just outside the window of the scroll positions below: a label whose box ends there, the
  // rims of thick strokes and circles.
  for (const int edge : {59, 60, 61, 62, 379, 380, 381, 382}) {
    items.push_back({OverlayShape::kText, OverlayPen::kAxes, edge - 30, 120, 0, 0, "500"});
    items.push_back({OverlayShape::kText, OverlayPen::kAxes, 200, edge - 18, 0, 0, "X"});
    items.push_back({OverlayShape::kCircle, OverlayPen::kRecorded, edge + 5, 150, 4, 0, ""});
    items.push_back({OverlayShape::kLine, OverlayPen::kAxes, edge - 1, 0, edge - 1, 300, ""});
    items.push_back({OverlayShape::kLine, OverlayPen::kRecorded, 0, edge + 1, 400, edge + 1, ""});
  }

  // The photo under the overlay: 160 x 120 pixels at zoom 2.5, so the window shows its right
  // edge and the white beside it.
  QImage photo(160, 120, QImage::Format_RGB32);
  for (int y = 0; y < photo.height(); ++y) {
    for (int x = 0; x < photo.width(); ++x) {
      // Colours differ from pixel to pixel, so an offset or a wrong zoom under the overlay changes
      // the picture.
      photo.setPixel(x, y, qRgb(x, y * 2, (x * y) & 0xff));
    }
  }
  PhotoRenderer renderer;
  renderer.SetImage(photo);
  const double zoom = 2.5;
  // 160 * 2.5 = 400 by 120 * 2.5 = 300. The window at 180,80 reaches to column 499 and row 319,
  // past both edges of the photo.
  const QSize zoomed(ZoomedLength(160, zoom), ZoomedLength(120, zoom));

  struct Window {
    const char* name;
    QPoint scroll;
  };
  const Window kWindows[] = {
      {"TopLeft", {0, 0}}, {"Inside", {62, 40}}, {"PastTheImage", {180, 80}}};
  for (const Window& window : kWindows) {
    SCOPED_TRACE(window.name);
    const QRect exposed(window.scroll, QSize(320, 240));
    const auto paint = [&](bool itemByItem, OverlayLabelCache* labels) {
      QImage painted(exposed.size(), QImage::Format_RGB32);
      QPainter painter(&painted);
      painter.setFont(OverlayFont());
      painter.translate(-window.scroll);
      if (itemByItem) {
        // The reference takes the photo from the same function but with an empty overlay, and then
        // adds the items one by one. Any difference therefore comes from the overlay and not from
        // the photo.
        PaintPhoto(&painter, exposed, &renderer, zoom, zoomed, {}, lines, LineMedium::Screen);
        PaintEachItem(&painter, items, pens);
      } else {
        PaintPhoto(
            &painter, exposed, &renderer, zoom, zoomed, items, lines, LineMedium::Screen, labels);
      }
      return painted;
    };
    const QImage expected = paint(true, nullptr);
    OverlayLabelCache labels;
    // Three ways through the painter must match the reference: without a cache, with an empty
    // cache that gets filled, and with the filled one. The cache is new for each window, so every
    // scroll position starts from nothing.
    EXPECT_EQ(paint(false, nullptr), expected);
    EXPECT_EQ(paint(false, &labels), expected);
    EXPECT_EQ(paint(false, &labels), expected);  // the labels from the cache
  }
}

// Labels drawn again into a picture of our own are blended from pictures of their glyphs with a
// blend learned from the painter; repaint after repaint they must give the pixels of text drawn
// item by item: crowded labels of several colours crossing each other, circles and lines over a
// photo of every colour, labels cut at every edge of the picture, and a repaint in which the
// labels change place and text.
TEST(PhotoPainter, BlendedLabelsPaintTheSamePixelsAsText) {
  EnsureApplication();
  LineSettings lines;
  const auto setPen = [&lines](LineLayer layer, int width, int color) {
    lines.styles[LineSettings::Index(layer, LineMedium::Screen)] = {width, color};
  };
  setPen(LineLayer::RecordedPoints, 1, 0x00ff00);
  setPen(LineLayer::ControlPoints, 1, 0x2080ff);
  setPen(LineLayer::Axes, 2, 0x7f3fc0);
  // These pens repeat the settings above by hand, with red as the lowest byte: 0x2080ff is red
  // 255, green 128, blue 32. A change to one side needs the same change here.
  const std::map<OverlayPen, QPen> pens = {
      {OverlayPen::kPick, QPen(QColor(255, 0, 0), 1)},
      {OverlayPen::kRecorded, QPen(QColor(0, 255, 0), 1)},
      {OverlayPen::kControlPoints, QPen(QColor(255, 128, 32), 1)},
      {OverlayPen::kAxes, QPen(QColor(192, 63, 127), 2)},
  };
  const OverlayPen kPens[] = {
      OverlayPen::kRecorded, OverlayPen::kControlPoints, OverlayPen::kAxes, OverlayPen::kPick};
  // The shift moves the points, reseeds the generator and changes the numbers. The first label
  // reads 1 with shift 0 and 8 with shift 7, so the second scene shares texts with the first but
  // has them in other places.
  const auto overlay = [&](int shift) {
    std::vector<OverlayItem> items;
    unsigned seed = 977u + static_cast<unsigned>(shift);
    const auto next = [&seed](int range) {
      seed = seed * 1103515245u + 12345u;
      return static_cast<int>((seed >> 8) % static_cast<unsigned>(range));
    };
    for (int k = 0; k < 400; ++k) {
      const OverlayPen pen = kPens[(k / 50) % 4];
      const int x = next(260) - 30 + shift;
      const int y = next(140) - 20;
      items.push_back({OverlayShape::kCircle, pen, x, y, 5, 0, ""});
      items.push_back(
          {OverlayShape::kText, pen, x + 10, y - 15, 0, 0, std::to_string((k + shift) % 150 + 1)});
      if (k % 3 == 0) {
        items.push_back({OverlayShape::kLine, pen, x, y, x + next(60) - 30, y + next(60) - 30, ""});
      }
    }
    // The painter moves everything by -3,2 in a picture of 200 x 120. A label at 203 therefore
    // starts at column 200, just outside, and one at 200 starts at 197 and is cut off; the
    // negative values cut labels on the opposite side.
    for (const int edge : {-8, -3, 0, 197, 200, 203}) {
      items.push_back({OverlayShape::kText, OverlayPen::kRecorded, edge, 50, 0, 0, "488"});
      items.push_back({OverlayShape::kText, OverlayPen::kAxes, 90, edge - 90, 0, 0, "X"});
    }
    return items;
  };
  const auto paint = [&](const std::vector<OverlayItem>& items, OverlayLabelCache* labels) {
    QImage painted(200, 120, QImage::Format_RGB32);
    for (int y = 0; y < painted.height(); ++y) {
      for (int x = 0; x < painted.width(); ++x) {
        // The products are masked to one byte, which gives a background with many colours.
        // Blending errors that a flat background might hide become visible.
        painted.setPixel(x, y, qRgb((x * 5) & 0xff, (y * 9 + x) & 0xff, (x * y) & 0xff));
      }
    }
    QPainter painter(&painted);
    painter.setFont(OverlayFont());
    painter.translate(-3, 2);
    if (labels == nullptr) {
      // No cache means the plain reference here, not the tested painter without a cache.
      PaintEachItem(&painter, items, pens);
    } else {
      PaintOverlay(&painter, items, lines, LineMedium::Screen, labels);
    }
    return painted;
  };
  const std::vector<OverlayItem> first = overlay(0);
  const QImage expected = paint(first, nullptr);
  OverlayLabelCache labels;
  EXPECT_EQ(paint(first, &labels), expected);  // as text
  EXPECT_EQ(paint(first, &labels), expected);  // the pictures made
  // Equal pixels alone would also result from drawing everything as text. The count proves that
  // the labels were really blended.
  EXPECT_GT(labels.BlendedLabels(), 100u);
  EXPECT_EQ(paint(first, &labels), expected);  // blended in the order of the last repaint
  const std::vector<OverlayItem> moved = overlay(7);
  // The cache still holds the pictures and the order of the first scene, and nothing of that may
  // show in the new one.
  EXPECT_EQ(paint(moved, &labels), paint(moved, nullptr));
}

// Circles of thin pens are copied from one drawn circle; every radius, clipped at every edge,
// under a whole and a fractional scroll and on both picture formats, they must give the pixels
// of circles drawn one by one. Each circle has a pen of its own colour in turn, so a stamp kept
// for another pen or radius shows.
TEST(PhotoPainter, CopiedCirclesPaintTheSamePixelsAsDrawnOnes) {
  EnsureApplication();
  LineSettings lines;
  lines.styles[LineSettings::Index(LineLayer::RecordedPoints, LineMedium::Screen)] = {1, 0x00ff00};
  // Qt draws a pen of width 0 as a line one pixel wide whatever the scale, so it belongs to the
  // thin pens too. 0xff8000 corresponds to the red 0, green 128, blue 255 of the map below.
  lines.styles[LineSettings::Index(LineLayer::Axes, LineMedium::Screen)] = {0, 0xff8000};
  const std::map<OverlayPen, QPen> pens = {
      {OverlayPen::kPick, QPen(QColor(255, 0, 0), 1)},
      {OverlayPen::kRecorded, QPen(QColor(0, 255, 0), 1)},
      {OverlayPen::kAxes, QPen(QColor(0, 128, 255), 0)},
  };
  std::vector<OverlayItem> items;
  const OverlayPen kPens[] = {OverlayPen::kRecorded, OverlayPen::kPick, OverlayPen::kAxes};
  int k = 0;
  for (const int radius : {0, 1, 2, 5, 9, 30, 70}) {
    // The positions follow the picture of 100 x 80. For radius 5, x = -7 ends at column -2 and x =
    // 105 begins at column 100, so before the shift these circles just miss it, while the values
    // between are cut by an edge or lie inside.
    for (const int x : {-radius - 2, -3, 0, 1, 47, 98, 99, 100 + radius}) {
      for (const int y : {-radius - 1, 0, 33, 79, 80 + radius}) {
        // The counter runs on through all loops. There are 40 circles for each radius and 3 pens,
        // so the sequence of pens also starts differently from one radius to the next.
        items.push_back({OverlayShape::kCircle, kPens[k++ % 3], x, y, radius, 0, ""});
      }
    }
  }
  struct Case {
    const char* name;
    QImage::Format format;
    QPointF shift;
  };
  // The cases differ in what can go wrong: whole shifts allow plain copying, the transparent
  // picture brings alpha into the comparison, and a shift by 0.5 and 0.25 puts the circles between
  // pixels, where a copy made for whole positions would not fit.
  const Case kCases[] = {{"WholeScroll", QImage::Format_RGB32, {-3, 2}},
                         {"Transparent", QImage::Format_ARGB32_Premultiplied, {4, -1}},
                         {"FractionalShift", QImage::Format_RGB32, {0.5, 0.25}}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto paint = [&](bool itemByItem) {
      QImage painted(100, 80, c.format);
      painted.fill(c.format == QImage::Format_RGB32 ? QColor(30, 60, 90) : QColor(Qt::transparent));
      QPainter painter(&painted);
      painter.translate(c.shift);
      if (itemByItem) {
        PaintEachItem(&painter, items, pens);
      } else {
        PaintOverlay(&painter, items, lines, LineMedium::Screen);
      }
      return painted;
    };
    EXPECT_EQ(paint(false), paint(true));
  }
}

TEST(ToolWindowPlacement, FirstBesideThePhotosThenWhereTheUserLeftIt) {
  EnsureApplication();
  QMainWindow main;
  main.setCentralWidget(new QWidget);
  main.setGeometry(0, 0, 300, 200);
  main.show();
  // 20 is the distance below the top of the photo area, as the check of the y position shows.
  ToolWindowPlacer placer(20);

  auto* first = new QDialog(&main);
  first->resize(150, 100);
  placer.Place(first);
  first->show();
  const QRect screen = main.screen()->availableGeometry();
  const int photosTop = main.centralWidget()->mapToGlobal(QPoint(0, 0)).y();
  // The dialog goes directly to the right of the main frame, is pushed back if it would leave the
  // screen, and does not start left of it. QRect::right() is the last column inside, hence the +
  // 1. A frame ending at column 299 on a screen 800 wide gives x = 300 for a dialog 150 wide.
  EXPECT_EQ(first->x(),
            std::max(screen.left(),
                     std::min(main.frameGeometry().right() + 1,
                              screen.right() + 1 - first->frameGeometry().width())));
  EXPECT_EQ(first->y(), photosTop + 20);

  first->move(40, 30);
  first->hide();
  // The dialog that was moved is gone before the next is made, so the placer has to keep the
  // position itself.
  delete first;
  auto* again = new QDialog(&main);
  placer.Place(again);
  again->show();
  // The second dialog is a new object, yet it opens where the first was left and not beside the
  // photos.
  EXPECT_EQ(again->pos(), QPoint(40, 30));
  delete again;
}

TEST(QtTranslations, QtOwnDialogsSpeakJapanese) {
  EnsureApplication();
  // Must succeed before the texts are looked up, hence ASSERT: without the translations each check
  // below would fail for the same reason.
  ASSERT_TRUE(InstallQtTranslations(QCoreApplication::instance()));
  struct TextCase {
    const char* context;
    const char* english;
  };
  for (const TextCase& c : {TextCase{"QFileDialog", "Look in:"},
                            TextCase{"QColorDialog", "Select Color"},
                            TextCase{"QPlatformTheme", "Cancel"},
                            TextCase{"QPrintDialog", "Print"}}) {
    SCOPED_TRACE(c.english);
    const QString shown = QCoreApplication::translate(c.context, c.english);
    // translate() returns the source text when it finds no entry, so a result equal to the English
    // one means that the translation is missing.
    EXPECT_NE(shown, QString::fromLatin1(c.english));
    EXPECT_FALSE(shown.isEmpty());
  }
}

TEST(PhotoRendererTiles, EnlargedPixelsMatchPicksAndReducedTilesStaySmooth) {
  EnsureApplication();
  QImage image(300, 200, QImage::Format_RGB32);
  image.fill(QColor(0, 0, 255));
  for (int y = 0; y < 200; ++y) {
    for (int x = 150; x < 300; ++x) {
      image.setPixel(x, y, qRgb(255, 255, 0));
    }
  }
  PhotoRenderer renderer;
  renderer.SetImage(image);
  struct ZoomCase {
    double zoom;
    int lastBlueX;  // drawing column of the last blue pixel (image column 149)
  };
  // Image column 149 covers drawing columns 745 to 749 at zoom 5. At 0.4 the colours meet near 60,
  // so 58 is surely blue.
  for (const ZoomCase& c : {ZoomCase{5.0, 749}, ZoomCase{0.4, 58}, ZoomCase{1.0, 149}}) {
    SCOPED_TRACE(c.zoom);
    QImage target(1600, 1100, QImage::Format_RGB32);
    target.fill(Qt::black);
    QPainter painter(&target);
    renderer.Paint(&painter, target.rect(), c.zoom);
    painter.end();
    EXPECT_EQ(target.pixelColor(c.lastBlueX, 20), QColor(0, 0, 255));
    // Two columns further on the colour must be pure yellow. The column between is left unchecked,
    // as smoothing may mix the two colours there when the image is reduced.
    EXPECT_EQ(target.pixelColor(c.lastBlueX + 2, 20), QColor(255, 255, 0));
    // 1500, 120 and 300 for the three zooms. The target is larger than each of them, so this
    // column exists and must still hold the black fill.
    const int right = ZoomedLength(300, c.zoom);
    EXPECT_EQ(target.pixelColor(right, 20), QColor(0, 0, 0));  // nothing drawn beyond the image
  }
}

TEST(QtPorts, NameFiltersKeepLabelsAndMatchUpperCaseExtensions) {
  // The input alternates labels and patterns separated by bars and ends with two. Each extension
  // gets an upper case twin, so PHOTO.JPG is also listed where names are case sensitive; *.* needs
  // none.
  EXPECT_EQ(QtNameFilters("JPEG(*.jpg)|*.jpg|ﾋﾞｯﾄﾏｯﾌﾟ(*.bmp)|*.bmp|全てのファイル(*.*)|*.*||"),
            (QStringList{QStringLiteral("JPEG(*.jpg *.JPG)"),
                         QStringLiteral("ﾋﾞｯﾄﾏｯﾌﾟ(*.bmp *.BMP)"),
                         QStringLiteral("全てのファイル(*.*)")}));
}

TEST(QtPorts, ImagePortReadsSizesAndRefusesOtherFiles) {
  // Used here for its folder of test files; the port under test is separate from the frame.
  ShellWindow shell;
  QtImagePort images;
  int width = 0;
  int height = 0;
  std::string error;
  EXPECT_TRUE(images.ReadImageSize(shell.Path("photo.jpg").toStdString(), &width, &height, &error));
  EXPECT_EQ(width, 300);
  EXPECT_EQ(height, 200);
  EXPECT_FALSE(
      images.ReadImageSize(shell.Path("notes.jpg").toStdString(), &width, &height, &error));
  EXPECT_FALSE(error.empty());
  QImage decoded;
  EXPECT_TRUE(DecodeImageFile(shell.Path("photo.bmp").toStdString(), &decoded, nullptr));
  // The format is part of the result: a decoded image arrives as RGB32.
  EXPECT_EQ(decoded.format(), QImage::Format_RGB32);
}

}  // namespace
}  // namespace tavrix
