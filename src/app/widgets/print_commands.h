#pragma once

#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace tavrix {

class CChildFrame;
class CMainFrameState;

// 印刷(&P)..., direct printing, 印刷ﾌﾟﾚﾋﾞｭｰ(&V), プリンタの設定(&R)... and 画面ﾊｰﾄﾞｺﾋﾟｰの保存 of
// the main window, run on the active photo window. The application's printer is created on first
// use and kept for the run, so the choices of the page set-up and of the print dialog apply to the
// next printout.
class PrintCommands final {
 public:
  // `parent` owns the dialogs; `state` supplies the switches, line settings, store and ports;
  // `activeWindow` gives the active photo window (null: none). Neither is owned; both outlive
  // the commands.
  PrintCommands(QWidget* parent,
                CMainFrameState* state,
                std::function<CChildFrame*()> activeWindow);
  ~PrintCommands();
  PrintCommands(const PrintCommands&) = delete;
  PrintCommands& operator=(const PrintCommands&) = delete;

  // Registers the five commands with the main frame state, which keeps deciding when they are
  // enabled.
  void RegisterCommands();

  // 印刷: the platform's print dialog (printing to a PDF file included), then the page.
  void OnPrint();
  // Direct printing: the page on the printer as last chosen (the default printer at first),
  // without a dialog; when that is no printer but a file or nothing, the print dialog is shown
  // instead.
  void OnPrintDirect();
  // 印刷ﾌﾟﾚﾋﾞｭｰ: the print preview window.
  void OnPrintPreview();
  // プリンタの設定: the page and printer set-up of the application's printer.
  void OnPrintSetup();
  // 画面ﾊｰﾄﾞｺﾋﾟｰの保存: the active view's hard copy, saved under a name asked for.
  void OnHardCopy();

  // Prints the active photo window's page on `printer`. A PDF file that cannot be written is
  // reported with the file-save message. Returns false when nothing was printed.
  bool PrintActivePhoto(QPrinter* printer);

  // The application's printer (high resolution), created on first use.
  QPrinter* printer();

 private:
  QWidget* parent_;
  CMainFrameState* state_;
  std::function<CChildFrame*()> activeWindow_;
  std::unique_ptr<QPrinter> printer_;
  bool previewing_ = false;  // the print preview window is open
};

}  // namespace tavrix
