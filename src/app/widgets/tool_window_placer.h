#pragma once

#include <QObject>
#include <QPoint>

#include <optional>

class QWidget;

namespace tavrix {

// Keeps the place of one modeless tool window for the whole run. A tool window of the main frame
// goes into its dock beside the photo area (CMainFrame::DockToolWindow). Any other: the first
// time the window opens it stands beside the photo area (ToolWindowRect: right of the main window
// that is its parent, inside the screen); every later time it opens where the user left it.
class ToolWindowPlacer final : public QObject {
 public:
  // `offset` moves the first place down, so tools opened together do not cover each other.
  explicit ToolWindowPlacer(int offset);

  // Moves `window` (made, not yet shown) to its place and follows it until it is hidden.
  void Place(QWidget* window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int offset_;
  std::optional<QPoint> place_;  // where the window was last hidden
};

}  // namespace tavrix
