#include "app/commands.h"
#include "app/main_frame_state.h"
#include "app/my_tavrix_doc.h"
#include "app/shell_texts.h"
#include "app/tool_dialog.h"
#include "app/widgets/child_frame.h"
#include "app/widgets/main_frame.h"
#include "settings/line_settings.h"
#include "store/data.h"
#include "support/qt_test_application.h"
#include "support/recording_message_port.h"
#include "support/recording_question_port.h"
#include "support/shell_fakes.h"
#include "view/widgets/my_tavrix_view_window.h"
#include "view/widgets/photo_loupe.h"
#include "view/widgets/photo_painter.h"

#include <QDockWidget>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tavrix {
namespace {

using support::EnsureApplication;

// The main frame at 1920 x 1080 with its real tool dialogs and two registered 600 x 400 photos
// tiled side by side. Unless `keepSettings`, it starts from no saved workspace (the settings are
// Qt's test location, kept from run to run).
struct Workspace {
  explicit Workspace(bool keepSettings = false) {
    EnsureApplication();
    if (!keepSettings) {
      QSettings(QString::fromUtf8(kRegistryOrganisation), QString::fromUtf8(kApplicationName))
          .remove(QStringLiteral("Workspace"));
    }
    CMainFrameOptions options;
    options.messages = &messages;
    options.fileDialogs = &files;
    options.questions = &questions;  // the registry is Qt's, at its test location
    frame = std::make_unique<CMainFrame>(options);
    frame->setGeometry(0, 0, 1920, 1080);
    frame->show();
    QImage image(600, 400, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 160));
    image.save(folder.filePath(QStringLiteral("photo.jpg")), "JPEG", 90);
    for (const char* title : {"left", "right"}) {
      files.answers.push_back(folder.filePath(QStringLiteral("photo.jpg")).toStdString());
      frame->action(kCmdFileNew)->trigger();
      auto* child = static_cast<CChildFrame*>(frame->mdiArea()->activeSubWindow());
      PhotoEntry values;
      values.imageWidth = 600;
      values.imageHeight = 400;
      CMainFrameState* state = frame->state();
      state->store()->AddPhoto(title, values);
      state->store()->ResetPhotoData(title);
      child->document()->SetTitle(title);
      child->document()->registered = 1;
      state->store()->allRegistered = 1;
      state->switches.mayOpenPhoto = true;
      photos.push_back(child);
    }
    frame->UpdateCommandStates();
    frame->OnCommand(kCmdWindowTileVert);
    Settle();
  }

  static void Settle() {
    for (int round = 0; round < 5; ++round) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  // The part of a photo's image area that can be seen: its view's client area inside the MDI
  // area's viewport, in global coordinates.
  QRect VisibleImageArea(CChildFrame* photo) const {
    QWidget* client = photo->viewWindow()->viewport();
    const QRect own(client->mapToGlobal(QPoint(0, 0)), client->size());
    QWidget* area = frame->mdiArea()->viewport();
    return own.intersected(QRect(area->mapToGlobal(QPoint(0, 0)), area->size()));
  }

  QTemporaryDir folder;
  support::RecordingMessagePort messages;
  support::RecordingQuestionPort questions;
  support::ScriptedFileDialogPort files;
  std::unique_ptr<CMainFrame> frame;
  std::vector<CChildFrame*> photos;
};

TEST(Workspace, EveryToolWindowStandsBesideTheTiledPhotos) {
  Workspace workspace;
  for (int kind = 0; kind < kToolDialogCount; ++kind) {
    SCOPED_TRACE(kind);
    ToolDialog* tool = workspace.frame->state()->toolDialog(static_cast<ToolDialogKind>(kind));
    ASSERT_NE(tool, nullptr);
    tool->OpenWindow();
    tool->OnOpened("right");
    Workspace::Settle();
    ASSERT_TRUE(tool->IsWindowOpen());

    QDockWidget* shown = nullptr;
    for (QDockWidget* dock : workspace.frame->findChildren<QDockWidget*>()) {
      if (dock->isVisible() && dock->widget() != nullptr && dock->widget()->isVisible()) {
        shown = dock;
      }
    }
    ASSERT_NE(shown, nullptr);
    const QRect toolRect(shown->mapToGlobal(QPoint(0, 0)), shown->size());
    for (CChildFrame* photo : workspace.photos) {
      const QRect image = workspace.VisibleImageArea(photo);
      EXPECT_GT(image.width(), 300);  // the photos keep most of the screen
      EXPECT_FALSE(image.intersects(toolRect))
          << "tool " << toolRect.x() << "," << toolRect.y() << " " << toolRect.width() << "x"
          << toolRect.height() << " photo " << image.x() << "," << image.y() << " " << image.width()
          << "x" << image.height();
    }
    // The tiled photos were arranged again in the rest of the area: they end before the tools.
    const QRect last = workspace.photos.back()->frameGeometry();
    EXPECT_LE(last.right(), workspace.frame->mdiArea()->viewport()->width());

    tool->CloseWindow();
    Workspace::Settle();
    EXPECT_FALSE(shown->isVisible());
  }
}

TEST(Workspace, DockPlacesAreKeptForTheNextRun) {
  QDockWidget* dock = nullptr;
  {
    Workspace first;
    ToolDialog* tool = first.frame->state()->toolDialog(ToolDialogKind::kMeasurement);
    tool->OpenWindow();
    tool->OnOpened("left");
    Workspace::Settle();
    for (QDockWidget* candidate : first.frame->findChildren<QDockWidget*>()) {
      if (candidate->isVisible()) {
        dock = candidate;
      }
    }
    ASSERT_NE(dock, nullptr);
    first.frame->addDockWidget(Qt::LeftDockWidgetArea, dock);  // the user drags it left
    Workspace::Settle();
    ASSERT_TRUE(first.frame->close());
  }
  Workspace second(true);
  ToolDialog* tool = second.frame->state()->toolDialog(ToolDialogKind::kMeasurement);
  tool->OpenWindow();
  tool->OnOpened("left");
  Workspace::Settle();
  QDockWidget* again = nullptr;
  for (QDockWidget* candidate : second.frame->findChildren<QDockWidget*>()) {
    if (candidate->isVisible()) {
      again = candidate;
    }
  }
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(second.frame->dockWidgetArea(again), Qt::LeftDockWidgetArea);
  // The photos still keep clear of it.
  const QRect toolRect(again->mapToGlobal(QPoint(0, 0)), again->size());
  for (CChildFrame* photo : second.photos) {
    EXPECT_FALSE(second.VisibleImageArea(photo).intersects(toolRect));
  }
  tool->CloseWindow();
  second.frame->close();
}

TEST(LayerCache, TheScreenShowsWhatADirectPaintDrawsAfterEveryChange) {
  Workspace workspace;
  CChildFrame* photo = workspace.photos.front();
  CMyTavrixViewWindow* view = photo->viewWindow();
  CMainFrameState* state = workspace.frame->state();
  const auto screen = [view] {
    return view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  };
  const auto direct = [view] {
    return view->HardCopyImage().convertToFormat(QImage::Format_RGB32);
  };
  ASSERT_EQ(screen(), direct());
  // A pick moves the marker, a switch adds a layer, the axes move: each shows at once.
  photo->document()->view().OnLButtonDown(120, 90);
  EXPECT_EQ(screen(), direct());
  state->OnCommand(kCmdShowPhotoCentre);
  EXPECT_EQ(screen(), direct());
  state->switches.showAxes = true;
  PhotoEntry values;
  ASSERT_EQ(state->store()->GetPhoto(0, nullptr, &values), 1);
  state->RedrawAllPhotos();
  EXPECT_EQ(screen(), direct());
  state->lineSettings.styles[0].color = 0x00FF00;
  EXPECT_EQ(screen(), direct());
}

// A 座標管理 step moves only the recorded points: each view repaints where they were and are.
// What the window system was given (the backing store, not a fresh paint of the widget) must be
// what a full paint draws, step after step, with crowded labels reaching past the image.
TEST(LayerCache, StepsOfTheRecordedPointsShowWhatAFullPaintDraws) {
  Workspace workspace;
  CMainFrameState* state = workspace.frame->state();
  CData* store = state->store();
  for (CChildFrame* photo : workspace.photos) {
    // Looking straight down from 10 m: the points of the ground around the origin are seen.
    std::string name = photo->document()->title();
    PhotoEntry values;
    ASSERT_EQ(store->GetPhoto(-1, &name, &values), 1);
    values.cf = 6.5;
    values.cw = 7.066;
    values.ch = 5.3;
    values.cx0 = 3.533;
    values.cy0 = 2.65;
    values.Z0 = 10.0;
    ASSERT_EQ(store->UpdatePhoto(name, values), 1);
  }
  std::vector<RecordedPoint> points(300);
  for (size_t i = 0; i < points.size(); ++i) {
    points[i].X = -4.0 + 0.027 * static_cast<double>(i);
    points[i].Y = -2.5 + 0.61 * static_cast<double>(i % 9);
    if (i > 0 && i % 4 != 0) {
      points[i].linkCount = 1;
      points[i].links[0] = static_cast<int>(i) - 1;
    }
  }
  state->switches.showRecordedPoints = true;
  state->switches.showRecordedNumbers = true;
  state->switches.showRecordedCircles = true;
  CMyTavrixViewWindow* view = workspace.photos.front()->viewWindow();
  const auto shown = [view] {
    QWidget* client = view->viewport();
    const QPoint at = client->mapTo(client->window(), QPoint(0, 0));
    return client->screen()
        ->grabWindow(client->window()->winId(), at.x(), at.y(), client->width(), client->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  };
  const auto direct = [view] {
    return view->HardCopyImage().convertToFormat(QImage::Format_RGB32);
  };
  RecordedTransform transform;
  for (int step = 0; step < 6; ++step) {
    SCOPED_TRACE(step);
    transform.shiftX = 0.35 * step - (step == 4 ? 9.0 : 0.0);  // one step takes them all away
    transform.rotateZ = 4.0 * step;
    for (CChildFrame* photo : workspace.photos) {
      ASSERT_EQ(store->SetRecordedPoints(photo->document()->title(),
                                         transform,
                                         static_cast<int>(points.size()),
                                         points.data()),
                1);
    }
    state->RedrawAllPhotos();
    Workspace::Settle();
    EXPECT_EQ(shown(), direct());
  }
}

TEST(FastFirstView, ALargeJpegShowsAtOnceAndPicksWaitForTheFullImage) {
  Workspace workspace;
  QImage large(2600, 1700, QImage::Format_RGB32);
  large.fill(QColor(200, 180, 40));
  for (int x = 0; x < 2600; ++x) {
    large.setPixel(x, 850, qRgb(0, 0, 0));  // one pixel row: only the full image keeps it dark
  }
  const QString path = workspace.folder.filePath(QStringLiteral("large.jpg"));
  ASSERT_TRUE(large.save(path, "JPEG", 95));
  CMyTavrixViewWindow* view = workspace.photos.front()->viewWindow();
  int width = 0;
  int height = 0;
  ASSERT_TRUE(view->DecodeImage(path.toStdString(), &width, &height));
  // The size is the full image's from the first moment.
  EXPECT_EQ(width, 2600);
  EXPECT_EQ(height, 1700);
  const QImage full = view->image();  // waits for the full decode
  EXPECT_TRUE(view->HasFullImage());
  EXPECT_EQ(full.size(), QSize(2600, 1700));
  EXPECT_LT(qGray(full.pixel(1000, 850)), 60);
  EXPECT_GT(qGray(full.pixel(1000, 100)), 150);

  // A small image decodes at once, as before.
  ASSERT_TRUE(view->DecodeImage(
      workspace.folder.filePath(QStringLiteral("photo.jpg")).toStdString(), &width, &height));
  EXPECT_TRUE(view->HasFullImage());
  EXPECT_EQ(width, 600);
}

TEST(Loupe, ShowsTheCentrePixelEnlargedAndFreeOfTheCrosshair) {
  EnsureApplication();
  QImage photo(100, 80, QImage::Format_RGB32);
  photo.fill(QColor(0, 0, 255));
  photo.setPixel(50, 40, qRgb(255, 0, 0));
  photo.setPixel(51, 40, qRgb(0, 255, 0));
  const LineSettings lines;
  OverlayLabelCache labels;
  const auto paint = [&](PixelPoint centre) {
    QImage loupe(kLoupeSize, kLoupeSize, QImage::Format_RGB32);
    QPainter painter(&loupe);
    PaintLoupe(&painter, photo, centre, {}, lines, &labels);
    return loupe;
  };
  const QImage middle = paint({50, 40});
  const int low = kLoupeHalfSpan * kLoupeMagnification;
  for (int y = low; y < low + kLoupeMagnification; ++y) {
    for (int x = low; x < low + kLoupeMagnification; ++x) {
      ASSERT_EQ(middle.pixel(x, y), qRgb(255, 0, 0)) << x << "," << y;
    }
  }
  // The next image pixel is the next block (inside the frame drawn round the centre pixel).
  EXPECT_EQ(middle.pixel(low + kLoupeMagnification + 4, low + 1), qRgb(0, 255, 0));
  // At the image's corner the loupe shows grey beyond the image, the photo inside it.
  const QImage corner = paint({0, 0});
  EXPECT_EQ(corner.pixel(low / 2, low / 2), qRgb(96, 96, 96));
  EXPECT_EQ(corner.pixel(low + 3, low + 3), qRgb(0, 0, 255));
}

}  // namespace
}  // namespace tavrix
