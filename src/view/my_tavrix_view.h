#pragma once

#include "app/commands.h"
#include "store/records.h"
#include "view/view_geometry.h"

#include <optional>
#include <string>

namespace tavrix {

class CMainFrameState;
class CMyTavrixDoc;
class MessagePort;
class PhotoWindowPort;

// A keyboard nudge of the pick position by one image pixel.
enum class PickNudge { kUp, kLeft, kRight, kDown };

// The nudge of a key: U or keypad 8 up, H or keypad 4 left, K or keypad 6 right, M or keypad 2
// down. `key` is the key's upper-case letter or digit; `keypad` tells a numeric keypad key.
// Other keys give no nudge and are left to normal processing.
std::optional<PickNudge> NudgeForKey(char key, bool keypad);

// Zoom factor of a zoom command: 5.0 for 32779 down to 0.4 for 32782; 0 for 全表示 (32785) and
// for any other id.
double ZoomFactorOf(int commandId);

// The factor of the 写真表示倍率 menu next to `zoom`: the smallest one above it for `direction`
// > 0, the largest one below it for `direction` < 0; 0 when there is none.
double NextZoomFactor(double zoom, int direction);

// Text of the status bar's cursor-position pane: " X:%4i, Y:%4i".
std::string CursorPositionText(PixelPoint imagePixel);

// Initial text of the cursor-position pane, which also sizes it.
std::string CursorPaneTemplate();

// The photo view of one photo window without its toolkit half: the decoded image's size, the
// zoom and scroll geometry, the pick position and the photo centre, and what a click, a key or
// the focus does. The Qt window (CMyTavrixViewWindow) forwards each event here and shows the
// result; its paint reads these fields.
class CMyTavrixView final {
 public:
  // `document` owns the view; `frame` receives the picks and holds the switches; `messages`
  // shows refusals. None is owned; all outlive the view.
  CMyTavrixView(CMyTavrixDoc* document, CMainFrameState* frame, MessagePort* messages);
  CMyTavrixView(const CMyTavrixView&) = delete;
  CMyTavrixView& operator=(const CMyTavrixView&) = delete;

  // The window that decodes, keeps and paints the image; not owned. Null until attached.
  void AttachWindow(PhotoWindowPort* window) { window_ = window; }

  bool imageLoaded = false;
  int imageWidth = 0;  // pixels, from the decoded image
  int imageHeight = 0;
  double zoom = 1.0;      // window pixels per image pixel
  bool fullView = false;  // the zoom follows the window size
  // Image pixel of the last pick; kNoPixel, kNoPixel before the first pick and after focus.
  PixelPoint pickPosition{kNoPixel, kNoPixel};
  PixelPoint photoCentre;  // image pixel of the image-plane origin

  // The scroll geometry the window shows.
  const ScrollGeometry& scroll() const { return scroll_; }

  // Decodes the image at `path` through the window. On failure shows
  // ImageNotDecodableMessage(path) and returns false with imageLoaded false.
  bool LoadImage(const std::string& path);

  // LoadImage without the message, for loaders that report the failure themselves.
  bool DecodeImage(const std::string& path, int* width, int* height);

  // First showing of the view: the drawing size becomes 100 x 100.
  void OnInitialUpdate();

  // The client area is now clientWidth x clientHeight; in full view the zoom follows it:
  // min(clientWidth / width, clientHeight / height).
  void OnSize(int clientWidth, int clientHeight);

  // The user scrolled to (x, y); kept within the scroll range.
  void OnScroll(int x, int y);

  // Runs zoom command `commandId` (32775 .. 32785). Does nothing while no image is loaded.
  void OnZoomCommand(int commandId);

  // Zoom factor `factor`, keeping the image point at the client centre where the drawing allows.
  void SetZoom(double factor);

  // Ctrl + wheel or a pinch at client point (clientX, clientY): one step of the 写真表示倍率
  // factors up (`direction` > 0) or down, keeping the image point under the cursor in place.
  // Does nothing while no image is loaded or at the end of the factors.
  void ZoomAtCursor(int direction, int clientX, int clientY);

  // 全表示: the zoom that fits the image, with 16 pixels of room for the scroll bars.
  void SetFullView();

  // Enabled while an image is loaded; a factor is checked when the zoom equals it exactly, 全表示
  // while in full view.
  CommandState ZoomCommandState(int commandId) const;

  // Start of a paint: the drawing size becomes the zoomed image size.
  void PreparePaint();

  // Left button down at client point (clientX, clientY): picks the image pixel there. A pixel
  // beyond the image (x above the width or y above the height) shows
  // "有効な画像範囲ではありません。！" and reaches neither the frame nor the pick position (no
  // mark is drawn outside the image); otherwise it becomes the pick position and the frame's
  // DispatchPick gets it. While the frame's snapToTargets is on and `maySnap` (Shift is not
  // held), the pixel first moves to the centre of the round target within kSnapWindowRadius
  // window pixels of the click, and the status bar tells the move or that no target was found;
  // with Shift held the status bar is cleared.
  void OnLButtonDown(int clientX, int clientY, bool maySnap = true);

  // Moves the pick position by one pixel and forwards it like a click, without the range check;
  // the view scrolls where needed to keep the pick in sight.
  void OnNudge(PickNudge nudge);

  // The view got the focus: the frame's tool dialogs switch to this photo without a position,
  // and the pick position becomes (kNoPixel, kNoPixel).
  void OnFocusGained();

  // The focus came back to the view with its window (after a message box, a file dialog or a
  // save prompt): the focus steps run only when the tool dialogs are not on this photo, so a
  // pick made before the box stays while a photo that takes over from a closed one is taken up.
  void OnFocusReturned();

  // Text of the cursor-position pane for the cursor at client point (clientX, clientY).
  std::string OnMouseMove(int clientX, int clientY) const;

  // Whether moving the cursor over the view activates its window (the frame's autoActivate).
  bool ActivatesOnHover() const;

 private:
  void Repaint();
  void SetTotalSize(int width, int height);
  void ForwardPick();
  void SnapPickToTarget(int clientX, int clientY);

  CMyTavrixDoc* document_;
  CMainFrameState* frame_;
  MessagePort* messages_;
  PhotoWindowPort* window_ = nullptr;
  ScrollGeometry scroll_;
};

}  // namespace tavrix
