// tavrix-cli: the headless companion of Tavrix.
#include "cli/cli.h"

#ifdef TAVRIX_CLI_QT_IMAGES
#include "platform/qt/qt_image_port.h"
#include "platform/qt/qt_settings_port.h"
#include "view/widgets/pdf_printer.h"
#else
#include "cli/header_image_port.h"
#endif

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
#ifdef TAVRIX_CLI_QT_IMAGES
  tavrix::QtImagePort images;
  tavrix::QtSettingsPort registry;  // the program's own per-user settings
  tavrix::SettingsPort* settings = &registry;
  tavrix::QtPdfPrinterPort pdfPrinter;  // starts the toolkit only when print runs
  tavrix::PdfPrinterPort* printer = &pdfPrinter;
#else
  tavrix::HeaderImagePort images;
  tavrix::SettingsPort* settings = nullptr;   // no settings store without Qt
  tavrix::PdfPrinterPort* printer = nullptr;  // no printing without Qt
#endif
  const std::vector<std::string> args(argv + 1, argv + argc);
  return tavrix::RunCli(args, &images, settings, std::cout, std::cerr, printer);
}
