/*
 * Ties a document, its view and an MDI window together, and passes the document's window requests
 * on to the view, the title bar or the main window's status bar. A shown window reports its end to
 * the frame state once: closeEvent does it and clears shown_, or the destructor does it if shown_
 * is still set.
 */
#include "app/widgets/child_frame.h"

#include "app/main_frame_state.h"
#include "app/my_tavrix_doc.h"
#include "platform/qt/qt_text.h"
#include "view/widgets/my_tavrix_view_window.h"

#include <QCloseEvent>
#include <QMainWindow>
#include <QStatusBar>

namespace tavrix {
namespace {

// How long a photo's status text stays in the status bar.
constexpr int kStatusTextMilliseconds = 5000;

}  // namespace

CChildFrame::CChildFrame(CMainFrameState* frame, QWidget* parent)
    : QMdiSubWindow(parent), frame_(frame), document_(std::make_unique<CMyTavrixDoc>(frame)) {
  setAttribute(Qt::WA_DeleteOnClose);
  view_ = new CMyTavrixViewWindow(document_.get(), frame, this);
  setWidget(view_);
  setFocusProxy(view_);
  document_->AttachWindow(this);
  resize(640, 480);
}

CChildFrame::~CChildFrame() {
  if (shown_) {
    frame_->OnPhotoWindowDestroyed(document_.get());
  }
  // document_ is destroyed after this body, when the window is already partly gone, so the
  // document lets go of it first.
  document_->AttachWindow(nullptr);
}

void CChildFrame::closeEvent(QCloseEvent* event) {
  if (shown_ && !frame_->QueryClosePhotoWindow(document_.get())) {
    event->ignore();
    return;
  }
  QMdiSubWindow::closeEvent(event);
  if (event->isAccepted() && shown_) {
    // Cleared first, so the later deletion under WA_DeleteOnClose does not report the same
    // document again.
    shown_ = false;
    frame_->OnPhotoWindowDestroyed(document_.get());
  }
}

void CChildFrame::ShowTitle(const std::string& title) { setWindowTitle(ToQString(title)); }

void CChildFrame::Repaint() { view_->ShowState(); }

bool CChildFrame::Luminance(LuminanceView* view) { return view_->Luminance(view); }

void CChildFrame::ShowStatusText(const std::string& text) {
  auto* frame = qobject_cast<QMainWindow*>(window());
  if (frame != nullptr) {
    frame->statusBar()->showMessage(ToQString(text), kStatusTextMilliseconds);
  }
}

bool CChildFrame::DecodeImage(const std::string& path, int* width, int* height) {
  return view_->DecodeImage(path, width, height);
}

}  // namespace tavrix
