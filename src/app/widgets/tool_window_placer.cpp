/*
 * Positions a tool window before it is shown. A child of the main frame is handed to its dock and
 * not watched. Any other window gets this object as event filter, and the position stored when it
 * hides serves the next Place call, even for a newly built window.
 */
#include "app/widgets/tool_window_placer.h"

#include "app/widgets/main_frame.h"
#include "app/window_layout.h"

#include <QEvent>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>

namespace tavrix {
namespace {

WindowRect RectOf(const QRect& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }

}  // namespace

ToolWindowPlacer::ToolWindowPlacer(int offset) : offset_(offset) {}

void ToolWindowPlacer::Place(QWidget* window) {
  if (auto* mainFrame = dynamic_cast<CMainFrame*>(window->parentWidget())) {
    mainFrame->DockToolWindow(window);  // beside the photos, never over them
    return;
  }
  window->installEventFilter(this);
  if (place_) {
    window->move(*place_);
    return;
  }
  const auto* frame = qobject_cast<const QMainWindow*>(window->parentWidget());
  if (frame == nullptr || frame->screen() == nullptr) {
    return;  // left to the window system
  }
  const QWidget* photos = frame->centralWidget() != nullptr ? frame->centralWidget() : frame;
  // Settles the size first, since the width and height read below decide how far the window is
  // pulled back into the screen.
  window->adjustSize();
  const WindowRect place = ToolWindowRect(RectOf(frame->frameGeometry()),
                                          photos->mapToGlobal(QPoint(0, 0)).y(),
                                          offset_,
                                          RectOf(frame->screen()->availableGeometry()),
                                          window->frameGeometry().width(),
                                          window->frameGeometry().height());
  window->move(place.x, place.y);
}

bool ToolWindowPlacer::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Hide) {
    // Only a top-level window's pos() is in screen coordinates, as move() in Place expects; a
    // child's is relative to its parent.
    if (auto* window = qobject_cast<QWidget*>(watched); window != nullptr && window->isWindow()) {
      place_ = window->pos();
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace tavrix
