#pragma once

#include "app/tool_dialog.h"
#include "app/widgets/tool_window_placer.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace tavrix {

// The window side of a modeless tool's logic: creates the window (a `Window` made from the
// logic and the parent) when the logic opens it, destroys it when the logic closes it, and
// forwards the rest. The window's first place is `offset` below the other tool windows'.
template <class Window, class Logic>
class ToolWindowHost final : public ToolWindowPort {
 public:
  // `dialog` is not owned and outlives the host.
  ToolWindowHost(Logic* dialog, QWidget* parent, int offset = 0)
      : dialog_(dialog), parent_(parent), placer_(offset) {}
  ~ToolWindowHost() override { delete window_.data(); }
  ToolWindowHost(const ToolWindowHost&) = delete;
  ToolWindowHost& operator=(const ToolWindowHost&) = delete;

  void Create() override {
    if (window_ == nullptr) {
      window_ = new Window(dialog_, parent_);
      placer_.Place(window_);
    }
    window_->ShowState();
    Activate();
  }

  void Destroy() override {
    if (window_ == nullptr) {
      return;
    }
    window_->hide();
    // The window may be inside one of its own handlers (戻る): it goes once that has returned.
    window_->deleteLater();
    window_ = nullptr;
  }

  void Activate() override {
    if (window_ != nullptr) {
      window_->show();
      window_->raise();
      window_->activateWindow();
      if (!window_->isWindow()) {
        // Docked: its tab comes to the front and the keys go to it.
        window_->parentWidget()->raise();
        window_->setFocus(Qt::OtherFocusReason);
      }
    }
  }

  void ShowState() override {
    if (window_ != nullptr) {
      window_->ShowState();
    }
  }

  // The window while it exists, else null.
  Window* window() const { return window_.data(); }

 private:
  Logic* dialog_;
  QWidget* parent_;
  QPointer<Window> window_;
  ToolWindowPlacer placer_;
};

// The arrow and Page Up/Down keys (Qt key codes) as the step keys of a tool's logic: `StepKey`
// is the logic's enumeration with kRight, kLeft, kUp, kDown, kPageUp and kPageDown. Any other
// key is none of them.
template <class StepKey>
std::optional<StepKey> StepKeyOf(int key) {
  switch (key) {
    case Qt::Key_Right:
      return StepKey::kRight;
    case Qt::Key_Left:
      return StepKey::kLeft;
    case Qt::Key_Up:
      return StepKey::kUp;
    case Qt::Key_Down:
      return StepKey::kDown;
    case Qt::Key_PageUp:
      return StepKey::kPageUp;
    case Qt::Key_PageDown:
      return StepKey::kPageDown;
    default:
      return std::nullopt;
  }
}

}  // namespace tavrix
