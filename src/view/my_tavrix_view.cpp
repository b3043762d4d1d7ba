/*
 * Holds the zoom, scroll and pick state of one photo view and turns window events into changes of
 * it. A zoom step works out the new scroll position from the old geometry, then sets the drawing
 * size, then scrolls, because scrolling is clamped against that size. Clicks and nudges both
 * change pickPosition and end in ForwardPick, which tells the frame and asks for a repaint. The
 * window pointer starts null, so calls through it are guarded.
 */
#include "view/my_tavrix_view.h"

#include "app/main_frame_state.h"
#include "app/my_tavrix_doc.h"
#include "app/photo_window_port.h"
#include "files/shooting_info_file.h"
#include "platform/message_port.h"
#include "store/records.h"
#include "text/format.h"
#include "view/target_snap.h"

namespace tavrix {
namespace {

constexpr int kInitialTotalSize = 100;
constexpr int kFullViewMargin = 16;
constexpr int kNudgeMargin = 40;  // window pixels kept between a nudged pick and the view's edge

struct ZoomStep {
  int commandId;
  double factor;
};
// ZoomFactorOf and NextZoomFactor scan the whole table, so neither depends on the order of its
// rows.
constexpr ZoomStep kZoomSteps[] = {
    {kCmdZoom5, 5.0},
    {kCmdZoom4, 4.0},
    {kCmdZoom3, 3.0},
    {kCmdZoom2, 2.0},
    {kCmdZoom1, 1.0},
    {kCmdZoom08, 0.8},
    {kCmdZoom06, 0.6},
    {kCmdZoom04, 0.4},
};

}  // namespace

// The same character counts on one half of the keyboard only: '8' from the main row and 'U'
// flagged as keypad both give no nudge, and so does a lower-case 'u'.
std::optional<PickNudge> NudgeForKey(char key, bool keypad) {
  if (keypad) {
    switch (key) {
      case '8':
        return PickNudge::kUp;
      case '4':
        return PickNudge::kLeft;
      case '6':
        return PickNudge::kRight;
      case '2':
        return PickNudge::kDown;
      default:
        return std::nullopt;
    }
  }
  switch (key) {
    case 'U':
      return PickNudge::kUp;
    case 'H':
      return PickNudge::kLeft;
    case 'K':
      return PickNudge::kRight;
    case 'M':
      return PickNudge::kDown;
    default:
      return std::nullopt;
  }
}

double ZoomFactorOf(int commandId) {
  for (const ZoomStep& step : kZoomSteps) {
    if (step.commandId == commandId) {
      return step.factor;
    }
  }
  return 0.0;
}

// Works for a zoom that is not in the table, as after a full view: from 0.7, up gives 0.8 and down
// gives 0.6. Here 0.0 means "none found yet", which is also the answer above 5.0, below 0.4 and
// for direction 0.
double NextZoomFactor(double zoom, int direction) {
  double next = 0.0;
  for (const ZoomStep& step : kZoomSteps) {
    if (direction > 0 && step.factor > zoom && (next == 0.0 || step.factor < next)) {
      next = step.factor;
    }
    if (direction < 0 && step.factor < zoom && step.factor > next) {
      next = step.factor;
    }
  }
  return next;
}

std::string CursorPositionText(PixelPoint imagePixel) {
  // Numbers are padded to four places, so pixel (12, 345) reads " X:  12, Y: 345"; longer numbers
  // widen the text.
  return Format(" X:%4i, Y:%4i", imagePixel.x, imagePixel.y);
}

std::string CursorPaneTemplate() { return "  X:    0,Y:    0    "; }

CMyTavrixView::CMyTavrixView(CMyTavrixDoc* document, CMainFrameState* frame, MessagePort* messages)
    : document_(document), frame_(frame), messages_(messages) {}

bool CMyTavrixView::DecodeImage(const std::string& path, int* width, int* height) {
  int decodedWidth = 0;
  int decodedHeight = 0;
  // With no window attached this counts as a failed decode. On failure imageWidth and imageHeight
  // keep their earlier values, so imageLoaded must be tested before they are used.
  imageLoaded = window_ != nullptr && window_->DecodeImage(path, &decodedWidth, &decodedHeight);
  if (!imageLoaded) {
    return false;
  }
  imageWidth = decodedWidth;
  imageHeight = decodedHeight;
  if (width != nullptr) {
    *width = imageWidth;
  }
  if (height != nullptr) {
    *height = imageHeight;
  }
  return true;
}

bool CMyTavrixView::LoadImage(const std::string& path) {
  if (DecodeImage(path, nullptr, nullptr)) {
    return true;
  }
  messages_->ShowMessage(ImageNotDecodableMessage(path));
  return false;
}

void CMyTavrixView::OnInitialUpdate() {
  // A provisional size; once an image is loaded, PreparePaint replaces it with the zoomed image
  // size.
  SetTotalSize(kInitialTotalSize, kInitialTotalSize);
  Repaint();
}

void CMyTavrixView::OnSize(int clientWidth, int clientHeight) {
  scroll_.clientWidth = clientWidth;
  scroll_.clientHeight = clientHeight;
  // An empty client area would fit to a zoom of 0, and the zoom is later used as a divisor, so the
  // old zoom is kept. Unlike SetFullView, this fit leaves no margin.
  if (fullView && imageLoaded && clientWidth > 0 && clientHeight > 0) {
    zoom = FitZoom(clientWidth, clientHeight, imageWidth, imageHeight, 0);
    PreparePaint();
  }
  // The size itself is unchanged here; the call clamps the scroll position again for the new
  // client area.
  SetTotalSize(scroll_.totalWidth, scroll_.totalHeight);
}

void CMyTavrixView::OnScroll(int x, int y) {
  scroll_.scrollX = ClampScroll(x, scroll_.totalWidth, scroll_.clientWidth);
  scroll_.scrollY = ClampScroll(y, scroll_.totalHeight, scroll_.clientHeight);
}

void CMyTavrixView::OnZoomCommand(int commandId) {
  if (!imageLoaded) {
    return;
  }
  if (commandId == kCmdZoomFull) {
    SetFullView();
    return;
  }
  const double factor = ZoomFactorOf(commandId);
  // An id outside the table gives 0 and leaves the view as it is.
  if (factor > 0.0) {
    SetZoom(factor);
  }
}

void CMyTavrixView::SetZoom(double factor) {
  const double previous = zoom;
  zoom = factor;
  fullView = false;
  // Must come before SetTotalSize, which may clamp the scroll position this calculation reads.
  const PixelPoint target = ZoomScrollPosition(scroll_, previous, factor);
  SetTotalSize(ZoomedLength(imageWidth, zoom), ZoomedLength(imageHeight, zoom));
  OnScroll(target.x, target.y);
  Repaint();
}

void CMyTavrixView::ZoomAtCursor(int direction, int clientX, int clientY) {
  if (!imageLoaded) {
    return;
  }
  const double factor = NextZoomFactor(zoom, direction);
  if (factor <= 0.0) {
    return;
  }
  // Needs the old zoom and the old scroll geometry, so both are replaced only afterwards.
  const PixelPoint target = ZoomAtPointScroll(scroll_, zoom, factor, clientX, clientY);
  zoom = factor;
  // Leaving full view keeps the next OnSize from overwriting the chosen factor.
  fullView = false;
  SetTotalSize(ZoomedLength(imageWidth, zoom), ZoomedLength(imageHeight, zoom));
  OnScroll(target.x, target.y);
  Repaint();
}

void CMyTavrixView::SetFullView() {
  zoom =
      FitZoom(scroll_.clientWidth, scroll_.clientHeight, imageWidth, imageHeight, kFullViewMargin);
  // The drawing size is not touched here; PreparePaint brings it in line with the new zoom.
  fullView = true;
  Repaint();
}

CommandState CMyTavrixView::ZoomCommandState(int commandId) const {
  CommandState state;
  state.enabled = imageLoaded;
  if (commandId == kCmdZoomFull) {
    state.checked = fullView;
  } else {
    // Exact comparison: a zoom from 全表示 checks no factor.
    state.checked = zoom == ZoomFactorOf(commandId);
  }
  return state;
}

void CMyTavrixView::PreparePaint() {
  if (imageLoaded) {
    SetTotalSize(ZoomedLength(imageWidth, zoom), ZoomedLength(imageHeight, zoom));
  }
}

void CMyTavrixView::OnLButtonDown(int clientX, int clientY, bool maySnap) {
  const PixelPoint picked = WindowToImage(clientX, clientY, scroll_.scrollX, scroll_.scrollY, zoom);
  if (picked.x > imageWidth || picked.y > imageHeight) {
    // The previous pick stays where it was: the refused click leaves no mark in the margin.
    messages_->ShowMessage("有効な画像範囲ではありません。！");
    return;
  }
  // Set before snapping: SnapPickToTarget measures the move from this pixel and leaves it as the
  // pick when no target is found.
  pickPosition = picked;
  if (frame_->snapToTargets) {
    if (maySnap) {
      SnapPickToTarget(clientX, clientY);
    } else if (window_ != nullptr) {
      window_->ShowStatusText("");  // a pixel set by hand: no earlier snap message stays
    }
  }
  ForwardPick();
}

void CMyTavrixView::SnapPickToTarget(int clientX, int clientY) {
  LuminanceView photo;
  // Without brightness data the clicked pixel stands and no status text is shown.
  if (window_ == nullptr || !window_->Luminance(&photo)) {
    return;
  }
  // The click lands in the middle of its window pixel.
  const double imageX = (clientX + scroll_.scrollX + 0.5) / zoom;
  // Half a window pixel is added before dividing: clientY 100 with scrollY 20 at zoom 2 gives
  // 120.5 / 2 = 60.25.
  const double imageY = (clientY + scroll_.scrollY + 0.5) / zoom;
  const TargetCentre found = SnapClickToTarget(photo, imageX, imageY, zoom);
  if (found.result != TargetSearchResult::kFound) {
    window_->ShowStatusText(TargetNotFoundText());
    return;
  }
  // The move is reported before pickPosition is overwritten; afterwards the difference would be
  // zero.
  window_->ShowStatusText(
      TargetSnappedText(found.imageX - pickPosition.x, found.imageY - pickPosition.y));
  pickPosition = {found.imageX, found.imageY};
}

void CMyTavrixView::OnNudge(PickNudge nudge) {
  switch (nudge) {
    case PickNudge::kUp:
      --pickPosition.y;
      break;
    case PickNudge::kLeft:
      --pickPosition.x;
      break;
    case PickNudge::kRight:
      ++pickPosition.x;
      break;
    case PickNudge::kDown:
      ++pickPosition.y;
      break;
  }
  PixelPoint at;
  // When the pixel has no window position the view does not scroll, but the nudged pick is still
  // forwarded.
  if (ImageToWindow(pickPosition.x, pickPosition.y, zoom, &at)) {
    const PixelPoint inSight = KeepInSightScroll(scroll_, at.x, at.y, kNudgeMargin);
    OnScroll(inSight.x, inSight.y);
  }
  ForwardPick();
}

void CMyTavrixView::OnFocusGained() {
  frame_->DispatchPick(document_->title(), kNoPixel, kNoPixel);
  pickPosition = {kNoPixel, kNoPixel};
  Repaint();
}

void CMyTavrixView::OnFocusReturned() {
  // Photos are told apart by document title, the same key DispatchPick receives.
  if (frame_->toolTarget() != document_->title()) {
    OnFocusGained();
  }
}

std::string CMyTavrixView::OnMouseMove(int clientX, int clientY) const {
  return CursorPositionText(
      WindowToImage(clientX, clientY, scroll_.scrollX, scroll_.scrollY, zoom));
}

bool CMyTavrixView::ActivatesOnHover() const { return frame_->switches.autoActivate; }

void CMyTavrixView::ForwardPick() {
  frame_->DispatchPick(document_->title(), pickPosition.x, pickPosition.y);
  Repaint();
}

void CMyTavrixView::Repaint() {
  if (window_ != nullptr) {
    window_->Repaint();
  }
}

// Sets the drawing size and runs the current position through OnScroll again, so a smaller drawing
// cannot leave the view scrolled past its end. It does not repaint; callers do that where needed.
void CMyTavrixView::SetTotalSize(int width, int height) {
  scroll_.totalWidth = width;
  scroll_.totalHeight = height;
  OnScroll(scroll_.scrollX, scroll_.scrollY);
}

}  // namespace tavrix
