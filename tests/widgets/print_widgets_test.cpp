// Printing and the screen hard copy of a photo window in the main window (offscreen platform).
#include "app/commands.h"
#include "app/main_frame_state.h"
#include "app/my_tavrix_doc.h"
#include "app/widgets/child_frame.h"
#include "app/widgets/main_frame.h"
#include "app/widgets/print_commands.h"
#include "settings/line_settings.h"
#include "store/data.h"
#include "support/qt_test_application.h"
#include "support/recording_message_port.h"
#include "support/recording_question_port.h"
#include "support/recording_settings_port.h"
#include "support/shell_fakes.h"
#include "view/my_tavrix_view.h"
#include "view/widgets/my_tavrix_view_window.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMdiArea>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer's allocator interface (its header is not installed with every compiler).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace tavrix {
namespace {

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGrey = qRgb(200, 200, 200);

// A main window with recording ports and one registered photo window "a.jpg" of a 600 x 400
// bitmap (or one of the size given): red in its top-left quarter, grey elsewhere.
struct PrintWindow {
  explicit PrintWindow(int width = 600, int height = 400) {
    support::EnsureApplication();
    CMainFrameOptions options;
    options.messages = &messages;
    options.fileDialogs = &files;
    options.registry = &registry;
    options.questions = &questions;
    frame = std::make_unique<CMainFrame>(options);
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kGrey);
    for (int y = 0; y < height / 2; ++y) {
      for (int x = 0; x < width / 2; ++x) {
        image.setPixel(x, y, kRed);
      }
    }
    image.save(Path("photo.bmp"), "BMP");
    frame->resize(1000, 800);
    frame->show();

    files.answers.push_back(Path("photo.bmp").toStdString());
    frame->action(kCmdFileNew)->trigger();
    child = static_cast<CChildFrame*>(frame->mdiArea()->activeSubWindow());
    if (child == nullptr) {
      return;
    }
    CMainFrameState* state = frame->state();
    PhotoEntry values;
    values.imageWidth = width;
    values.imageHeight = height;
    values.cf = 6.5;
    state->store()->AddPhoto("a.jpg", values);
    state->store()->ResetPhotoData("a.jpg");
    child->document()->SetTitle("a.jpg");
    child->document()->registered = 1;
    state->store()->allRegistered = 1;
    state->switches.mayOpenPhoto = true;
    frame->UpdateCommandStates();
  }

  QString Path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
  CMyTavrixView& view() { return child->document()->view(); }

  QTemporaryDir folder;
  support::RecordingMessagePort messages;
  support::RecordingQuestionPort questions;
  support::ScriptedFileDialogPort files;
  support::RecordingSettingsPort registry;
  std::unique_ptr<CMainFrame> frame;
  CChildFrame* child = nullptr;
};

TEST(HardCopyWindow, ScrolledViewStillSavesItsTopLeftAsABitmap) {
  PrintWindow window;
  ASSERT_NE(window.child, nullptr);
  window.frame->action(kCmdZoom5)->trigger();
  CMyTavrixViewWindow* viewWindow = window.child->viewWindow();
  viewWindow->horizontalScrollBar()->setValue(viewWindow->horizontalScrollBar()->maximum());
  viewWindow->verticalScrollBar()->setValue(viewWindow->verticalScrollBar()->maximum());
  ASSERT_GT(window.view().scroll().scrollX, 1500) << "scrolled into the grey part";

  const QString path = window.Path("copy.bmp");
  window.files.answers.push_back(path.toStdString());
  window.frame->action(kCmdHardCopy)->trigger();

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.read(2), QByteArray("BM"));
  file.close();
  const QImage saved(path);
  ASSERT_EQ(saved.size(), viewWindow->viewport()->size());
  // At 5.0 the red quarter (300 x 200 image pixels) covers the whole client area.
  EXPECT_EQ(saved.pixel(1, 1), kRed);
  EXPECT_EQ(saved.pixel(saved.width() - 2, saved.height() - 2), kRed);
  EXPECT_EQ(window.files.shown.back().title, "画面ハードコピーの保存(ＪＰＧ形式)");
  EXPECT_TRUE(window.messages.messages.empty());
}

TEST(HardCopyWindow, JpegByItsNameAndNothingForAnUnknownExtension) {
  PrintWindow window;
  ASSERT_NE(window.child, nullptr);
  const QString jpeg = window.Path("copy.JPG");
  const QString unknown = window.Path("copy.xyz");
  window.files.answers = {jpeg.toStdString(), unknown.toStdString()};
  window.frame->action(kCmdHardCopy)->trigger();
  window.frame->action(kCmdHardCopy)->trigger();
  EXPECT_EQ(QImageReader(jpeg).format(), QByteArray("jpeg"));
  EXPECT_FALSE(QFile::exists(unknown));
  EXPECT_TRUE(window.messages.messages.empty()) << "a failed hard copy is silent";
}

// Printing to a PDF file whose name is a link writes the link's target, beside which the printer
// wrote its temporary file; the link stays, nothing else is left, and the printer keeps the name.
// A folder of that name is refused with the save message.
TEST(PrintWindowPdf, PrintingToALinkWritesItsTargetAndKeepsTheLink) {
  PrintWindow window;
  ASSERT_NE(window.child, nullptr);
  ASSERT_TRUE(QDir(window.folder.path()).mkdir(QStringLiteral("sub")));
  QFile::link(QStringLiteral("sub/page.pdf"), window.Path("page.pdf"));
  const QStringList before =
      QDir(window.folder.path()).entryList(QDir::Files | QDir::System | QDir::Hidden);

  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(window.Path("page.pdf"));
  ASSERT_TRUE(window.frame->printCommands()->PrintActivePhoto(&printer));
  EXPECT_TRUE(window.messages.messages.empty());
  EXPECT_EQ(printer.outputFileName(), window.Path("page.pdf"));
  EXPECT_TRUE(QFileInfo(window.Path("page.pdf")).isSymLink());
  QFile target(window.Path("sub/page.pdf"));
  ASSERT_TRUE(target.open(QIODevice::ReadOnly));
  EXPECT_EQ(target.read(5), QByteArray("%PDF-"));
  EXPECT_EQ(QDir(window.Path("sub")).entryList(QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("page.pdf")});
  EXPECT_EQ(QDir(window.folder.path()).entryList(QDir::Files | QDir::System | QDir::Hidden),
            before);

  ASSERT_TRUE(QDir(window.folder.path()).mkdir(QStringLiteral("taken.pdf")));
  printer.setOutputFileName(window.Path("taken.pdf"));
  window.frame->printCommands()->PrintActivePhoto(&printer);
  EXPECT_EQ(window.messages.messages,
            std::vector<std::string>{"ファイルを保存できませんでした！\r\n" +
                                     window.Path("taken.pdf").toStdString()});
  EXPECT_TRUE(QDir(window.Path("taken.pdf")).isEmpty());
}

TEST(PrintWindowPdf, PrintPensMarkThePointAndTheViewKeepsItsZoom) {
  PrintWindow window;
  ASSERT_NE(window.child, nullptr);
  CMainFrameState* state = window.frame->state();
  const ControlPoint point = {5, 450, 300, 1.0, 2.0, 3.0};
  KindLists lists;
  lists[0].count = 1;
  ASSERT_EQ(state->store()->SetControlPoints("a.jpg", 1, &point, lists), 1);
  // Screen red, print blue and wide enough to show at 100 dpi.
  LineStyle& printPen = state->lineSettings.styles[static_cast<size_t>(
      LineSettings::Index(LineLayer::ControlPoints, LineMedium::Print))];
  printPen = {40, 0xFF0000};
  window.frame->action(kCmdZoomFull)->trigger();
  const double zoom = window.view().zoom;
  ASSERT_TRUE(window.view().fullView);

  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  const QString pdf = window.Path("page.pdf");
  printer.setOutputFileName(pdf);
  ASSERT_TRUE(window.frame->printCommands()->PrintActivePhoto(&printer));
  EXPECT_EQ(window.view().zoom, zoom);
  EXPECT_TRUE(window.view().fullView);

  QProcess text;
  text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  ASSERT_TRUE(text.waitForFinished());
  const QString printed = QString::fromUtf8(text.readAllStandardOutput());
  EXPECT_TRUE(printed.contains(QStringLiteral("＜標定要素：a.jpg＞"))) << printed.toStdString();
  EXPECT_TRUE(printed.contains(QStringLiteral("画面サイズ（ピクセル）"))) << printed.toStdString();

  QProcess render;
  render.start(QStringLiteral("pdftoppm"),
               {QStringLiteral("-r"),
                QStringLiteral("100"),
                QStringLiteral("-singlefile"),
                pdf,
                window.Path("page")});
  ASSERT_TRUE(render.waitForFinished());
  const QImage page(window.Path("page.ppm"));
  ASSERT_FALSE(page.isNull());
  // The printable area starts 10 pt (13.9 pixels) in; the photo is 9583 / 600 printer units
  // (of 1200 per inch) per image pixel, so (450, 300) lies at about (613, 413).
  int blue = 0;
  int red = 0;
  for (int y = 400; y < 427; ++y) {
    for (int x = 600; x < 627; ++x) {
      const QColor c = page.pixelColor(x, y);
      blue += c.blue() > 150 && c.red() < 100 && c.green() < 100 ? 1 : 0;
      red += c.red() > 150 && c.blue() < 100 && c.green() < 100 ? 1 : 0;
    }
  }
  EXPECT_GT(blue, 10) << "the circle in the print pen";
  EXPECT_EQ(red, 0) << "not in the screen pen";
}

// A control point picked below the photo (its row beyond the image height) is not printed over
// the margin or the text block: the overlay is clipped to the photo on the page.
TEST(PrintWindowPdf, MarksBelowThePhotoAreNotPrinted) {
  PrintWindow window;
  ASSERT_NE(window.child, nullptr);
  CMainFrameState* state = window.frame->state();
  const ControlPoint points[] = {{5, 300, 450, 1.0, 2.0, 3.0}, {6, 450, 300, 1.0, 2.0, 3.0}};
  KindLists lists;
  lists[0].count = 2;
  lists[0].indices[1] = 1;
  ASSERT_EQ(state->store()->SetControlPoints("a.jpg", 2, points, lists), 1);
  LineStyle& printPen = state->lineSettings.styles[static_cast<size_t>(
      LineSettings::Index(LineLayer::ControlPoints, LineMedium::Print))];
  printPen = {40, 0xFF0000};

  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  const QString pdf = window.Path("below.pdf");
  printer.setOutputFileName(pdf);
  ASSERT_TRUE(window.frame->printCommands()->PrintActivePhoto(&printer));
  QProcess render;
  render.start(QStringLiteral("pdftoppm"),
               {QStringLiteral("-r"),
                QStringLiteral("100"),
                QStringLiteral("-singlefile"),
                pdf,
                window.Path("below")});
  ASSERT_TRUE(render.waitForFinished());
  const QImage page(window.Path("below.ppm"));
  ASSERT_FALSE(page.isNull());
  // 1.331 page pixels per image pixel from 13.9 in: (300, 450) at about (413, 613), below the
  // photo's foot at 546; (450, 300) at about (613, 413) on it.
  const auto blueAround = [&page](int cx, int cy) {
    int blue = 0;
    for (int y = cy - 30; y < cy + 30; ++y) {
      for (int x = cx - 30; x < cx + 30; ++x) {
        const QColor c = page.pixelColor(x, y);
        blue += c.blue() > 150 && c.red() < 100 && c.green() < 100 ? 1 : 0;
      }
    }
    return blue;
  };
  EXPECT_EQ(blueAround(413, 613), 0) << "no mark below the photo";
  EXPECT_GT(blueAround(613, 413), 10) << "the mark on the photo";
}

// Bytes the heap holds now: the sanitizer's allocator's count under AddressSanitizer, else
// malloc's (small blocks and mapped ones).
std::size_t LiveHeapBytes() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

// The preview's pages hold the photo's image; they must go with the preview window, so that
// closing the photo window frees its image.
TEST(PrintWindowPreview, NothingOfAClosedPhotoStaysAfterThePreview) {
  PrintWindow window(3000, 2000);
  ASSERT_NE(window.child, nullptr);
  constexpr std::size_t kImageBytes = 3000u * 2000u * 4u;
  const std::size_t withPhoto = LiveHeapBytes();

  // Closes the preview window once it is up.
  int previews = 0;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&previews] {
    if (auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget())) {
      ++previews;
      preview->reject();
    }
  });
  closer.start(20);
  window.frame->action(kCmdFilePrintPreview)->trigger();
  closer.stop();
  ASSERT_EQ(previews, 1);

  window.frame->action(kCmdFileClose)->trigger();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(window.frame->state()->PhotoWindowCount(), 0);
  // The preview leaves a few megabytes in Qt's caches (fonts, the print engine); the image is
  // far larger.
  const std::size_t closed = LiveHeapBytes();
  EXPECT_GT(static_cast<double>(withPhoto) - static_cast<double>(closed), 0.5 * kImageBytes)
      << "before " << withPhoto << " bytes, after " << closed;
}

}  // namespace
}  // namespace tavrix
