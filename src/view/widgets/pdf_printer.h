#pragma once

#include "platform/pdf_printer_port.h"

namespace tavrix {

// The PDF printer of the command line: Qt's PDF writer (A4 portrait, its default margins of
// 10 pt, 1200 dots per inch, as the PDF printer of the print dialog) painting through
// PrintPhotoPages. Needs Qt Gui only. Creates the application the toolkit's fonts need on first
// use, on the offscreen platform unless QT_QPA_PLATFORM names another.
class QtPdfPrinterPort final : public PdfPrinterPort {
 public:
  bool PrintToPdf(const PrintSource& source,
                  const std::string& imagePath,
                  const LineSettings& lines,
                  const std::string& pdfPath,
                  std::string* error) override;
};

}  // namespace tavrix
