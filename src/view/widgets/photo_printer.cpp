#include "view/widgets/photo_printer.h"

#include "files/atomic_file.h"
#include "files/line_reader.h"
#include "files/pdf_text_map.h"
#include "files/shooting_info_file.h"
#include "platform/qt/qt_image_port.h"
#include "platform/qt/qt_text.h"
#include "settings/line_settings.h"
#include "view/widgets/photo_painter.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryFile>

#include <algorithm>

namespace tavrix {
namespace {

// The family of the print font: Noto Serif CJK JP, else the first installed Japanese family
// whose name says it is a serif (明朝) face, else Noto Serif CJK JP for the font system to
// substitute.
QString PrintFontFamily() {
  const QString preferred = QStringLiteral("Noto Serif CJK JP");
  const QStringList families = QFontDatabase::families(QFontDatabase::Japanese);
  if (families.contains(preferred)) {
    return preferred;
  }
  for (const QString& family : families) {
    if (family.contains(QStringLiteral("Serif"), Qt::CaseInsensitive) ||
        family.contains(QStringLiteral("Mincho"), Qt::CaseInsensitive) ||
        family.contains(QStringLiteral("明朝"))) {
      return family;
    }
  }
  return preferred;
}

// The command line has no application object until it prints; the toolkit's fonts and printers
// need one. The offscreen platform serves unless the caller chose another.
void EnsureGuiApplication() {
  if (QCoreApplication::instance() != nullptr) {
    return;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  static int argc = 1;
  static char name[] = "tavrix-cli";
  static char* argv[] = {name, nullptr};
  // Lives until the process ends.
  static QGuiApplication* application = new QGuiApplication(argc, argv);
  (void)application;
}

}  // namespace

QFont PrintFont(double pointSize) {
  static const QString family = PrintFontFamily();
  QFont font(family);
  font.setStyleHint(QFont::Serif);
  // Shaping would replace the digits by glyph variants that a PDF cannot map back to
  // characters; the report needs no shaping.
  font.setStyleStrategy(QFont::PreferNoShaping);
  font.setPointSizeF(pointSize);
  return font;
}

double QtPrintTextMeasure::TextWidth(const std::string& text, double pointSize) {
  const QFontMetricsF metrics(PrintFont(pointSize), device_);
  const QString shown = ToQString(text);
  return std::max(metrics.horizontalAdvance(shown), metrics.boundingRect(shown).right());
}

int QtPrintTextMeasure::LineHeight(double pointSize) {
  return QFontMetrics(PrintFont(pointSize), device_).height();
}

bool PrintPhotoPages(QPagedPaintDevice* device,
                     const PrintSource& source,
                     const QImage& image,
                     const LineSettings& lines) {
  QtPrintTextMeasure measure(device);
  const PrintLayout layout = BuildPrintLayout(source, device->width(), device->height(), &measure);
  QPainter painter;
  if (!painter.begin(device)) {
    return false;
  }
  if (layout.hasImage && !image.isNull()) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, 0, layout.imageWidth, layout.imageHeight), image);
  }
  painter.setFont(PrintFont());
  PaintOverlay(&painter, layout.overlay, lines, LineMedium::Print);

  painter.setPen(Qt::black);
  painter.setBackgroundMode(Qt::TransparentMode);
  painter.setFont(PrintFont(layout.pointSize));
  const int ascent = painter.fontMetrics().ascent();
  int page = 0;
  for (const PrintLine& line : layout.lines) {
    for (; page < line.page; ++page) {
      if (!device->newPage()) {
        painter.end();
        return false;
      }
    }
    painter.drawText(QPoint(line.x, line.y + ascent), ToQString(line.text));
  }
  return painter.end();
}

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
  // The printer writes its file as it goes; the document is built in a temporary file and only
  // a complete one replaces the target.
  QTemporaryFile scratch;
  if (!scratch.open()) {
    return false;
  }
  scratch.close();
  {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(scratch.fileName());
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setDocName(ToQString(source.name));
    printer.setCreator(QStringLiteral("Tavrix"));
    if (!PrintPhotoPages(&printer, source, image, lines)) {
      return false;
    }
  }
  std::string bytes;
  if (!ReadWholeFile(FromQString(scratch.fileName()), &bytes, nullptr)) {
    return false;
  }
  RestorePdfTextMaps(&bytes);
  if (!WriteFileAtomically(pdfPath, bytes, nullptr)) {
    return false;
  }
  error->clear();
  return true;
}

bool RestorePdfFileText(const std::string& path) {
  std::string bytes;
  if (!ReadWholeFile(path, &bytes, nullptr)) {
    return false;
  }
  return RestorePdfTextMaps(&bytes) == 0 || WriteFileAtomically(path, bytes, nullptr);
}

}  // namespace tavrix
