#include "view/widgets/pdf_printer.h"

#include "files/atomic_file.h"
#include "files/line_reader.h"
#include "files/pdf_text_map.h"
#include "files/shooting_info_file.h"
#include "platform/qt/qt_image_port.h"
#include "platform/qt/qt_text.h"
#include "view/print_page.h"
#include "view/widgets/photo_printer.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <cstdio>
#include <string_view>

namespace tavrix {
namespace {

// The command line's error stream carries the program's messages; the toolkit's remarks about
// its surroundings (no runtime folder, font substitutions) stay off it. Critical and fatal
// messages still go there.
void QuietMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  (void)context;
  if (type == QtCriticalMsg || type == QtFatalMsg) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
  }
}

// The command line has no application object until it prints.
void EnsureGuiApplication() {
  if (QCoreApplication::instance() != nullptr) {
    return;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  qInstallMessageHandler(QuietMessages);
  static int argc = 1;
  static char name[] = "tavrix-cli";
  static char* argv[] = {name, nullptr};
  // Lives until the process ends.
  static QGuiApplication* application = new QGuiApplication(argc, argv);
  (void)application;
}

}  // namespace

bool QtPdfPrinterPort::PrintToPdf(const PrintSource& source,
                                  const std::string& imagePath,
                                  const LineSettings& lines,
                                  const std::string& pdfPath,
                                  std::string* error) {
  EnsureGuiApplication();
  QImage image;
  if (source.imageLoaded && !DecodeImageFile(imagePath, &image, nullptr)) {
    *error = ImageNotDecodableMessage(imagePath);
    return false;
  }
  *error = FileSaveErrorMessage(pdfPath);
  // The document is built in memory; only a complete one replaces the file.
  QByteArray document;
  QBuffer buffer(&document);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Portrait);
    writer.setTitle(ToQString(source.name));
    writer.setCreator(QStringLiteral("Tavrix"));
    if (!PrintPhotoPages(&writer, source, image, lines)) {
      return false;
    }
  }
  std::string bytes(document.constData(), static_cast<std::size_t>(document.size()));
  RestorePdfTextMaps(&bytes);
  if (!WriteFileAtomically(pdfPath, bytes, nullptr)) {
    return false;
  }
  error->clear();
  return true;
}

}  // namespace tavrix
