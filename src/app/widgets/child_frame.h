#pragma once

#include "app/photo_window_port.h"

#include <QMdiSubWindow>

#include <memory>
#include <string>

namespace tavrix {

class CMainFrameState;
class CMyTavrixDoc;
class CMyTavrixViewWindow;

// A photo window: the MDI child that owns one document and shows its view. Its title is only
// what the document sets. Destroying a window that was shown runs the main frame state's close
// rules.
class CChildFrame final : public QMdiSubWindow, public PhotoWindowPort {
 public:
  // `frame` is not owned and outlives the window.
  CChildFrame(CMainFrameState* frame, QWidget* parent);
  ~CChildFrame() override;

  CMyTavrixDoc* document() const { return document_.get(); }
  CMyTavrixViewWindow* viewWindow() const { return view_; }

  // The window has been shown in the MDI area; from now on its destruction counts as a close.
  void MarkShown() { shown_ = true; }
  // Shown and not yet closed.
  bool IsOpen() const { return shown_; }

  void ShowTitle(const std::string& title) override;
  void Repaint() override;
  bool DecodeImage(const std::string& path, int* width, int* height) override;
  bool Luminance(LuminanceView* view) override;
  void ShowStatusText(const std::string& text) override;

 protected:
  // Closing first asks about unsaved work (a cancel keeps the window), then runs the close rules
  // at once; the object itself is deleted later.
  void closeEvent(QCloseEvent* event) override;

 private:
  CMainFrameState* frame_;
  std::unique_ptr<CMyTavrixDoc> document_;
  CMyTavrixViewWindow* view_;  // owned by this window as its widget
  bool shown_ = false;
};

}  // namespace tavrix
