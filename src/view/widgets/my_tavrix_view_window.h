#pragma once

#include "view/overlay_drawing.h"
#include "view/widgets/photo_painter.h"
#include "view/widgets/photo_renderer.h"

#include <QAbstractScrollArea>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tavrix {

class CMainFrameState;
class PhotoLoupe;
class CMyTavrixDoc;
class CMyTavrixView;
struct OverlayData;

// The Qt half of a photo view: keeps the decoded image, shows the view state's scroll geometry in
// its scroll bars, paints the image and the overlay, and forwards clicks, key nudges, cursor
// moves and the focus to the view state (CMyTavrixView).
class CMyTavrixViewWindow final : public QAbstractScrollArea {
 public:
  // `document` (its view state) and `frame` are not owned and outlive the window.
  CMyTavrixViewWindow(CMyTavrixDoc* document, CMainFrameState* frame, QWidget* parent);
  ~CMyTavrixViewWindow() override;

  // Decodes the image at `path` for painting; false when it cannot be decoded.
  bool DecodeImage(const std::string& path, int* width, int* height);

  // Copies the view state's scroll geometry into the scroll bars and repaints.
  void ShowState();

  // The decoded photo; null when none was decoded.
  QImage image() const { return renderer_.image(); }

  // The screen hard copy: a picture of the client area's size holding what the paint draws at
  // the top-left of the drawing, whatever the scroll position.
  QImage HardCopyImage();

  // Receives the cursor-position pane's text on every cursor move.
  void SetCursorTextSink(std::function<void(const std::string&)> sink) {
    cursorText_ = std::move(sink);
  }
  // Called when the cursor moves over the view while the frame's autoActivate is on.
  void SetActivateRequest(std::function<void()> request) { activate_ = std::move(request); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // Ctrl + wheel: zoom at the cursor; the plain wheel scrolls.
  void wheelEvent(QWheelEvent* event) override;
  // A pinch (the platform's zoom gesture) zooms at its centre.
  bool viewportEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  CMyTavrixView& view();
  // Paints the drawing (image, white margins, overlay) inside `exposed`, in drawing coordinates
  // that `painter` already maps to its device.
  void PaintDrawing(QPainter* painter, const QRect& exposed);
  // The overlay of the photo at `zoom` into overlay_.
  void BuildOverlayAt(double zoom);
  // Shows the loupe for the cursor at client point `at` while the loupe switch is on; hides it
  // otherwise.
  void FollowWithLoupe(const QPoint& at);
  void PaintLoupeContent(QPainter* painter);

  CMyTavrixDoc* document_;
  CMainFrameState* frame_;
  PhotoRenderer renderer_;
  std::unique_ptr<OverlayData> overlayData_;
  std::vector<OverlayItem> overlay_;
  OverlayLabelCache labels_;
  PhotoLoupe* loupe_ = nullptr;      // child of the viewport
  PixelPoint loupeCentre_;           // image pixel under the cursor
  std::vector<OverlayItem> loupeOverlay_;
  std::function<void(const std::string&)> cursorText_;
  std::function<void()> activate_;
  int wheelSteps_ = 0;       // eighths of a degree of Ctrl + wheel not yet turned into a step
  double pinchSteps_ = 0.0;  // pinch scale not yet turned into a step
  bool showingState_ = false;
  bool showAgain_ = false;
};

}  // namespace tavrix
