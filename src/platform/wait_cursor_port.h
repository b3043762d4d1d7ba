#pragma once

namespace tavrix {

// Shows the wait cursor while a long computation runs on the user-interface thread.
class WaitCursorPort {
 public:
  virtual ~WaitCursorPort() = default;

  virtual void BeginWaitCursor() = 0;
  virtual void EndWaitCursor() = 0;
};

// Shows the wait cursor for the lifetime of the object; a null port shows nothing.
class ScopedWaitCursor final {
 public:
  explicit ScopedWaitCursor(WaitCursorPort* port) : port_(port) {
    if (port_ != nullptr) {
      port_->BeginWaitCursor();
    }
  }
  ~ScopedWaitCursor() {
    if (port_ != nullptr) {
      port_->EndWaitCursor();
    }
  }
  ScopedWaitCursor(const ScopedWaitCursor&) = delete;
  ScopedWaitCursor& operator=(const ScopedWaitCursor&) = delete;

 private:
  WaitCursorPort* port_;
};

}  // namespace tavrix
