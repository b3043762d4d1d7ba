#pragma once

#include <string>

namespace tavrix {

class CMyTavrixDoc;

// The window side of the main frame, implemented by the Qt CMainFrame; tests use a fake. The
// main frame state creates and closes photo windows only through it.
class MainFramePort {
 public:
  virtual ~MainFramePort() = default;

  // Creates a photo window (document, view and child frame) without showing it and returns its
  // document, owned by the window.
  virtual CMyTavrixDoc* CreatePhotoWindow() = 0;

  // Shows a window made by CreatePhotoWindow and makes it the active one. The frame state
  // learns of it through CMainFrameState::OnPhotoWindowShown.
  virtual void ShowPhotoWindow(CMyTavrixDoc* document) = 0;

  // Destroys a window made by CreatePhotoWindow that was never shown; no close rule runs.
  virtual void DiscardPhotoWindow(CMyTavrixDoc* document) = 0;

  // Closes a shown window as its close box does; CMainFrameState::OnPhotoWindowDestroyed runs.
  virtual void ClosePhotoWindow(CMyTavrixDoc* document) = 0;

  // Puts `path` at the top of the recent-file list.
  virtual void AddRecentFile(const std::string& path) = 0;

  // The state changed in a way that may change which commands are enabled or checked.
  virtual void UpdateCommandStates() = 0;

  // Shows `text` (UTF-8) in the status bar until the next status text; a window-less frame may
  // ignore it.
  virtual void ShowStatusText(const std::string& text) { (void)text; }
};

}  // namespace tavrix
