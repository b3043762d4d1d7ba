#include "app/widgets/print_commands.h"

#include "app/commands.h"
#include "app/main_frame_state.h"
#include "app/my_tavrix_doc.h"
#include "app/widgets/child_frame.h"
#include "files/atomic_file.h"
#include "files/line_reader.h"
#include "platform/message_port.h"
#include "platform/qt/qt_image_port.h"
#include "platform/qt/qt_text.h"
#include "view/hard_copy.h"
#include "view/print_page.h"
#include "view/widgets/my_tavrix_view_window.h"
#include "view/widgets/photo_printer.h"

#include <QFile>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace tavrix {
namespace {

// Copies what the print dialogs and the page set-up choose (the printer or PDF file, the page,
// copies, colour, duplex) from `from` to `to`.
void CopyPrinterSettings(const QPrinter& from, QPrinter* to) {
  if (from.outputFormat() == QPrinter::PdfFormat) {
    to->setOutputFormat(QPrinter::PdfFormat);
    to->setOutputFileName(from.outputFileName());
  } else {
    to->setOutputFileName(QString());
    to->setPrinterName(from.printerName());
  }
  to->setPageLayout(from.pageLayout());
  to->setFullPage(from.fullPage());
  to->setCopyCount(from.copyCount());
  to->setCollateCopies(from.collateCopies());
  to->setColorMode(from.colorMode());
  to->setDuplex(from.duplex());
  to->setPageOrder(from.pageOrder());
  to->setDocName(from.docName());
}

}  // namespace

PrintCommands::PrintCommands(QWidget* parent,
                             CMainFrameState* state,
                             std::function<CChildFrame*()> activeWindow)
    : parent_(parent), state_(state), activeWindow_(std::move(activeWindow)) {}

PrintCommands::~PrintCommands() = default;

void PrintCommands::RegisterCommands() {
  state_->RegisterCommandHandler(kCmdFilePrint, [this] { OnPrint(); });
  state_->RegisterCommandHandler(kCmdFilePrintDirect, [this] { OnPrintDirect(); });
  state_->RegisterCommandHandler(kCmdFilePrintPreview, [this] { OnPrintPreview(); });
  state_->RegisterCommandHandler(kCmdFilePrintSetup, [this] { OnPrintSetup(); });
  state_->RegisterCommandHandler(kCmdHardCopy, [this] { OnHardCopy(); });
}

QPrinter* PrintCommands::printer() {
  if (printer_ == nullptr) {
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  }
  return printer_.get();
}

bool PrintCommands::PrintActivePhoto(QPrinter* target) {
  CChildFrame* window = activeWindow_();
  if (window == nullptr) {
    return false;
  }
  const PrintSource source = PrintSourceOf(*window->document(), state_);
  // While previewing, the printer may keep the file name of an earlier printout but writes no
  // file.
  const bool toFile = !previewing_ && target->outputFormat() == QPrinter::PdfFormat &&
                      !target->outputFileName().isEmpty();
  if (!toFile) {
    return PrintPhotoPages(target, source, window->viewWindow()->image(), state_->lineSettings);
  }
  // The printer writes its file itself: it prints into a temporary file beside the chosen one,
  // which then replaces the chosen file as every save does.
  const QString chosen = target->outputFileName();
  const std::string path = FromQString(chosen);
  std::string temporary;
  if (!CreateTemporaryBeside(path, &temporary, nullptr)) {
    state_->messages()->ShowMessage(FileSaveErrorMessage(path));
    return false;
  }
  target->setOutputFileName(ToQString(temporary));
  target->setOutputFormat(QPrinter::PdfFormat);
  const bool printed =
      PrintPhotoPages(target, source, window->viewWindow()->image(), state_->lineSettings);
  target->setOutputFileName(chosen);
  target->setOutputFormat(QPrinter::PdfFormat);
  // A page that could not be finished never replaces the chosen file.
  const bool saved =
      printed ? SavePrintedPdf(temporary, path) : QFile::remove(ToQString(temporary));
  if (!printed || !saved) {
    state_->messages()->ShowMessage(FileSaveErrorMessage(path));
  }
  return printed;
}

void PrintCommands::OnPrint() {
  QPrintDialog dialog(printer(), parent_);
  dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  if (dialog.exec() != QDialog::Accepted) {
    return;
  }
  PrintActivePhoto(printer());
}

void PrintCommands::OnPrintDirect() {
  QPrinter* target = printer();
  // Without a printer (none installed, or a PDF file chosen last time, which must not be
  // overwritten unasked) the user chooses in the print dialog.
  if (target->outputFormat() != QPrinter::NativeFormat || target->printerName().isEmpty()) {
    OnPrint();
    return;
  }
  PrintActivePhoto(target);
}

void PrintCommands::OnPrintPreview() {
  // A printer keeps the pages of its last preview, the photo's image among them, for as long as
  // it lives. The preview therefore runs on a printer of its own, gone with the preview window;
  // what the user changed there (page set-up, orientation, the printer of its print button)
  // goes back to the application's printer.
  QPrinter previewPrinter(QPrinter::HighResolution);
  CopyPrinterSettings(*printer(), &previewPrinter);
  {
    QPrintPreviewDialog preview(&previewPrinter, parent_);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, parent_, [this](QPrinter* p) {
      PrintActivePhoto(p);
    });
    previewing_ = true;
    preview.exec();
    previewing_ = false;
  }
  CopyPrinterSettings(previewPrinter, printer());
}

void PrintCommands::OnPrintSetup() {
  QPageSetupDialog dialog(printer(), parent_);
  dialog.exec();
}

void PrintCommands::OnHardCopy() {
  CChildFrame* window = activeWindow_();
  if (window == nullptr) {
    return;
  }
  const QImage picture = window->viewWindow()->HardCopyImage();
  SaveHardCopy(state_->fileDialogs(), state_->waitCursor(), [&picture](const std::string& path) {
    return EncodeImageFile(picture, path);
  });
}

}  // namespace tavrix
