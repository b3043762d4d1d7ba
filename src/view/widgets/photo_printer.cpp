#include "view/widgets/photo_printer.h"

#include "files/atomic_file.h"
#include "files/pdf_text_map.h"
#include "platform/qt/qt_text.h"
#include "settings/line_settings.h"
#include "view/widgets/photo_painter.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <unistd.h>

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
  // Marks beyond the photo's edge (a point projected below it, a label past the side) would
  // print over the margins and the text block: the overlay stays inside the photo.
  painter.save();
  painter.setClipRect(QRect(0, 0, layout.imageWidth, layout.imageHeight));
  PaintOverlay(&painter, layout.overlay, lines, LineMedium::Print);
  painter.restore();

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

bool SavePrintedPdf(const std::string& temporaryPath, const std::string& path) {
  std::string bytes;
  const bool read = ReadWholeFile(temporaryPath, &bytes, nullptr);
  ::unlink(temporaryPath.c_str());
  if (!read) {
    return false;
  }
  RestorePdfTextMaps(&bytes);
  return WriteFileAtomically(path, bytes, nullptr);
}

}  // namespace tavrix
