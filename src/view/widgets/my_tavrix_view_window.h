#pragma once

#include "engine/epipolar.h"
#include "engine/target_centre.h"
#include "view/overlay_drawing.h"
#include "view/widgets/photo_painter.h"
#include "view/widgets/photo_renderer.h"

#include <QAbstractScrollArea>

#include <functional>
#include <future>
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
// A photo decoded in full on a worker thread: its pixels and their luminance.
struct DecodedPhoto {
  QImage image;
  LuminanceImage luminance;
};

class CMyTavrixViewWindow final : public QAbstractScrollArea {
 public:
  // `document` (its view state) and `frame` are not owned and outlive the window.
  CMyTavrixViewWindow(CMyTavrixDoc* document, CMainFrameState* frame, QWidget* parent);
  ~CMyTavrixViewWindow() override;

  // Decodes the image at `path` for painting; false when it cannot be decoded. A large JPEG
  // (kFastViewPixels or more) is shown at once from a reduced decode while the full image is
  // decoded on a worker thread; it replaces the reduced one as soon as it is there. Width and
  // height are always the full image's.
  bool DecodeImage(const std::string& path, int* width, int* height);

  // Photos of at least this many pixels get the reduced first view.
  static constexpr long long kFastViewPixels = 4'000'000;
  // The reduced first view has 1 / kPreviewDivisor of the width and the height.
  static constexpr int kPreviewDivisor = 8;

  // Whether the full-resolution image is there (false while it is still being decoded).
  bool HasFullImage() const { return !fullImage_.valid(); }

  // Waits for the full-resolution image if it is still being decoded and takes it.
  void EnsureFullImage();

  // Copies the view state's scroll geometry into the scroll bars and repaints.
  void ShowState();

  // The decoded photo at full resolution (waits for it); null when none was decoded.
  QImage image();

  // The decoded photo's luminance, which the target snapping reads; false without a photo.
  bool Luminance(LuminanceView* view) const;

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
  // that `painter` already maps to its device. With `useCache` (the screen) the image with the
  // overlay below the coordinate-setting and axis layers, and the overlay between those two,
  // come from baseCache_ and middleCache_ while they are unchanged.
  void PaintDrawing(QPainter* painter, const QRect& exposed, bool useCache = false);
  struct LayerCache;
  // Brings `cache` up to date for the visible area with overlay items first .. last - 1: over
  // the photo (`withPhoto`, an opaque picture) or on a transparent one.
  void UpdateLayerCache(
      LayerCache* cache, size_t first, size_t last, bool withPhoto, const QSize& zoomedSize);
  // The overlay of the photo at `zoom` into overlay_.
  void BuildOverlayAt(double zoom);
  // Shows the loupe for the cursor at client point `at` while the loupe switch is on; hides it
  // otherwise.
  void FollowWithLoupe(const QPoint& at);
  void PaintLoupeContent(QPainter* painter);

  // Takes the decoded full image in place of the reduced one.
  void AdoptFullImage();

  // What a paint depends on besides the overlay items.
  struct PaintInputs {
    bool drawable = false;  // the full image is there and the overlay is drawn over it
    QPoint scroll;
    QSize size;
    double zoom = 0.0;
    qint64 imageKey = 0;
    LineSettings lines;
    std::vector<std::vector<FractionalPixel>> epipolarLines;
    int epipolarColor = 0;
  };
  PaintInputs CurrentInputs() const;
  // Asks for a repaint of what changed since the last ShowState: where the overlay items moved
  // when nothing else did, else the whole client area.
  void UpdateChanged();

  CMyTavrixDoc* document_;
  CMainFrameState* frame_;
  PhotoRenderer renderer_;
  LuminanceImage luminance_;  // the full image's luminance, for snapping picks to targets
  QImage preview_;            // reduced first view while the full image is decoded
  QSize fullSize_;            // size of the full image
  // The full image and its luminance being decoded; invalid once taken.
  std::future<DecodedPhoto> fullImage_;
  std::unique_ptr<OverlayData> overlayData_;
  std::vector<OverlayItem> overlay_;
  OverlayLabelCache labels_;
  // The visible area as painted with a run of overlay items that an axis or coordinate-setting
  // step leaves alone, so that such a step repaints by copies and the few items that moved.
  // Valid while every input below is unchanged.
  struct LayerCache {
    QImage picture;  // client-area sized; transparent where nothing was drawn unless withPhoto
    std::vector<OverlayItem> items;
    QPoint scroll;
    double zoom = 0.0;
    qint64 imageKey = 0;
    LineSettings lines;
    bool withPhoto = false;
    bool valid = false;
  };
  LayerCache baseCache_;         // the photo and the items before the setting and axis layers
  LayerCache middleCache_;       // the items between the setting layer and the axis layer
  PhotoLoupe* loupe_ = nullptr;  // child of the viewport
  PixelPoint loupeCentre_;       // image pixel under the cursor
  std::vector<OverlayItem> loupeOverlay_;
  std::function<void(const std::string&)> cursorText_;
  std::function<void()> activate_;
  int wheelSteps_ = 0;       // eighths of a degree of Ctrl + wheel not yet turned into a step
  double pinchSteps_ = 0.0;  // pinch scale not yet turned into a step
  bool showingState_ = false;
  bool showAgain_ = false;
  // The overlay and the inputs of the last ShowState; a paint that finds another overlay (the
  // store changed without a ShowState) repaints the whole view.
  std::vector<OverlayItem> shownOverlay_;
  PaintInputs shown_;
};

}  // namespace tavrix
