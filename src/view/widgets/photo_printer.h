#pragma once

#include "view/print_page.h"

#include <QFont>
#include <QImage>

#include <string>

class QPagedPaintDevice;
class QPrinter;

namespace tavrix {

struct LineSettings;

// The print font at `pointSize`: Noto Serif CJK JP, or another installed Japanese serif font
// when it is missing. Glyphs are taken as the font maps the characters, without shaping, so a
// PDF's text reads back as it was printed.
QFont PrintFont(double pointSize = kPrintFontPointSize);

// Text widths and line heights of the print font on `device` (not owned, outlives the object).
class QtPrintTextMeasure final : public PrintTextMeasure {
 public:
  explicit QtPrintTextMeasure(const QPaintDevice* device) : device_(device) {}

  double TextWidth(const std::string& text, double pointSize) override;
  int LineHeight(double pointSize) override;

 private:
  const QPaintDevice* device_;
};

// Prints the page (and any continuation pages) of `source` on `device`, a printer or a PDF
// writer, within its printable area: the image stretched smoothly, the overlay layers with the
// print pens of `lines`, the text block. `image` is the view's decoded photo. Returns false when
// painting could not begin on the device.
bool PrintPhotoPages(QPagedPaintDevice* device,
                     const PrintSource& source,
                     const QImage& image,
                     const LineSettings& lines);

// Saves as `path` the PDF that a printer wrote to `temporaryPath` (CreateTemporaryBeside), with
// its text made to read back as printed (RestorePdfTextMaps), through WriteFileAtomically, so
// that only a complete document replaces `path` and a link or a device there is treated as
// every save treats it. The temporary file is removed in every case. Returns false when it
// could not be read or `path` not written.
bool SavePrintedPdf(const std::string& temporaryPath, const std::string& path);

}  // namespace tavrix
