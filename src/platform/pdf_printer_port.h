#pragma once

#include <string>

namespace tavrix {

struct LineSettings;
struct PrintSource;

// Prints the page of one photo into a PDF file (A4 portrait with the toolkit's default margins),
// as the print command prints it on paper. Implemented by the Qt layer; the command line uses it.
class PdfPrinterPort {
 public:
  virtual ~PdfPrinterPort() = default;

  // Prints `source` with the image at `imagePath` and the print pens of `lines` to `pdfPath`,
  // replacing the file only once the whole document is written. Returns false, with the message
  // to show in *error, when the image cannot be decoded (ImageNotDecodableMessage) or the file
  // cannot be written (FileSaveErrorMessage); `pdfPath` is then left as it was.
  virtual bool PrintToPdf(const PrintSource& source,
                          const std::string& imagePath,
                          const LineSettings& lines,
                          const std::string& pdfPath,
                          std::string* error) = 0;
};

}  // namespace tavrix
