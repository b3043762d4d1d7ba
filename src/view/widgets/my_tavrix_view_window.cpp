/*
 * Shows one photo in a scroll area, painting it with its overlay and epipolar lines and passing
 * mouse, key, wheel, pinch and focus events to the view state. A large photo arrives in two
 * stages: a reduced preview_ at once, then the full image from a worker thread, which
 * AdoptFullImage moves into renderer_. ShowState has the view state prepare its geometry, sets the
 * scroll bars, compares the paint inputs with those last shown and requests a repaint. The paint
 * then joins two cached pictures with the items drawn directly. The screen paint, the comparison
 * and the loupe share overlay_, so each rebuilds it for its own zoom before reading it.
 */
#include "view/widgets/my_tavrix_view_window.h"

#include "app/main_frame_state.h"
#include "app/my_tavrix_doc.h"
#include "app/window_layout.h"
#include "platform/qt/qt_image_port.h"
#include "store/data.h"
#include "store/records.h"
#include "view/my_tavrix_view.h"
#include "view/widgets/photo_loupe.h"
#include "view/widgets/photo_painter.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygonF>
#include <QScrollBar>
#include <QWheelEvent>

#include <chrono>

namespace tavrix {
namespace {

// The key's upper-case letter or digit, or 0.
char KeyCharacter(int key) {
  // Qt numbers its letter keys and its digit keys consecutively, so the offset from the first key
  // carries over to the character: Qt::Key_C is two past Qt::Key_A and gives 'C'.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) {
    return static_cast<char>('A' + (key - Qt::Key_A));
  }
  if (key >= Qt::Key_0 && key <= Qt::Key_9) {
    return static_cast<char>('0' + (key - Qt::Key_0));
  }
  return 0;
}

// The epipolar lines `lines` (image pixels) drawn at `zoom` in drawing coordinates.
void PaintEpipolarLines(QPainter* painter,
                        const std::vector<std::vector<FractionalPixel>>& lines,
                        double zoom,
                        int color) {
  // The saved state keeps the pen and the render hint from reaching whatever the caller paints
  // next.
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, false);
  // Red is in the lowest byte, then green, then blue: 0x0000FF is pure red and 0xFF0000 pure blue.
  // The points are multiplied by the zoom instead of scaling the painter, so the pen stays one
  // unit wide at every zoom.
  painter->setPen(QPen(QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF), 1));
  QPolygonF polyline;
  for (const std::vector<FractionalPixel>& piece : lines) {
    polyline.clear();
    for (const FractionalPixel& point : piece) {
      polyline.append(QPointF(point.x * zoom, point.y * zoom));
    }
    // Each piece is its own polyline; joining them would draw a false line across the gap between
    // two pieces.
    painter->drawPolyline(polyline);
  }
  painter->restore();
}

void ShowScrollBar(QScrollBar* bar, int total, int client, int position) {
  // The range comes before the value because a scroll bar clamps its value to the current range. A
  // drawing of 3000 in a client area of 800 scrolls over 0 to 2200; one that fits gets the range 0
  // to 0, for which the as-needed policy hides the bar.
  bar->setRange(0, std::max(0, total - client));
  bar->setPageStep(kScrollPageStep);
  bar->setSingleStep(kScrollLineStep);
  bar->setValue(position);
}

}  // namespace

CMyTavrixViewWindow::CMyTavrixViewWindow(CMyTavrixDoc* document,
                                         CMainFrameState* frame,
                                         QWidget* parent)
    : QAbstractScrollArea(parent),
      document_(document),
      frame_(frame),
      overlayData_(std::make_unique<OverlayData>()) {
  // The paint covers the whole client area, so Qt need not erase it first.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, moves arrive only while a button is held, and the loupe and the cursor text
  // would not follow a plain hover.
  viewport()->setMouseTracking(true);
  viewport()->setCursor(Qt::CrossCursor);
  // The layer pictures, the hard copy and the change-area calculation all take their font from the
  // viewport, so label extents agree with what is drawn.
  viewport()->setFont(OverlayFont());
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  loupe_ = new PhotoLoupe([this](QPainter* painter) { PaintLoupeContent(painter); }, viewport());
  loupe_->setFont(OverlayFont());
}

// An AdoptFullImage call that the worker has already queued is dropped by Qt together with this
// window, its context object.
CMyTavrixViewWindow::~CMyTavrixViewWindow() {
  if (fullImage_.valid()) {
    fullImage_.wait();  // the worker refers to this window until it has finished
  }
}

CMyTavrixView& CMyTavrixViewWindow::view() { return document_->view(); }

bool CMyTavrixViewWindow::DecodeImage(const std::string& path, int* width, int* height) {
  // A decode still running is waited for and its result thrown away, because its worker reads
  // fullSize_, which is overwritten below.
  if (fullImage_.valid()) {
    fullImage_.wait();
    fullImage_ = std::future<DecodedPhoto>();
  }
  preview_ = QImage();
  luminance_ = LuminanceImage();
  QImage preview;
  QSize size;
  // The product is formed in 64 bits so that large dimensions cannot overflow an int. A photo of
  // 6000 x 4000 has 24,000,000 pixels and takes the two-stage path; one of 2000 x 1500 has
  // 3,000,000 and is decoded in full right here, as is a photo whose preview fails.
  if (DecodeImagePreview(path, kPreviewDivisor, &preview, &size) &&
      static_cast<long long>(size.width()) * size.height() >= kFastViewPixels) {
    // PaintDrawing stretches the preview only while renderer_ holds no image, so the previous
    // photo must go first.
    renderer_.SetImage(QImage());
    preview_ = std::move(preview);
    // This must be set before the worker starts, since the worker reads it without a lock.
    fullSize_ = size;
    *width = size.width();
    *height = size.height();
    fullImage_ = std::async(std::launch::async, [this, path] {
      DecodedPhoto full;
      // The caller has already been given the full size and positions refer to it, so an image of
      // another size counts as a failure. The null image tells AdoptFullImage to enlarge the
      // preview instead.
      if (DecodeImageFile(path, &full.image, nullptr) && full.image.size() == fullSize_) {
        LuminanceOf(full.image, &full.luminance);
      } else {
        full.image = QImage();
      }
      // The worker must not touch the widget or renderer_, so it queues the handover to the
      // window's thread. That call may run before the return below has filled the future; get()
      // then waits for the remainder.
      QMetaObject::invokeMethod(
          this, [this] { AdoptFullImage(); }, Qt::QueuedConnection);
      return full;
    });
    return true;
  }
  // On this path fullImage_ stays invalid, so HasFullImage() is true as soon as the call returns.
  QImage image;
  if (!DecodeImageFile(path, &image, nullptr)) {
    renderer_.SetImage(QImage());
    luminance_ = LuminanceImage();
    return false;
  }
  *width = image.width();
  *height = image.height();
  // The luminance is taken first because the next line moves the image away.
  LuminanceOf(image, &luminance_);
  renderer_.SetImage(std::move(image));
  return true;
}

// Does not wait for the worker: luminance_ is empty from the start of a two-stage decode until
// AdoptFullImage, and the answer is false for that time. A left click calls EnsureFullImage first
// and so gets past this state.
bool CMyTavrixViewWindow::Luminance(LuminanceView* view) const {
  if (luminance_.bytes.empty()) {
    return false;
  }
  *view = luminance_.View();
  return true;
}

void CMyTavrixViewWindow::AdoptFullImage() {
  if (!fullImage_.valid()) {
    return;  // taken already by a pick that waited for it
  }
  // get() blocks until the worker is done and leaves the future invalid. The queued call,
  // EnsureFullImage and the loupe can all arrive here; the first takes the image and later ones
  // return above.
  DecodedPhoto decoded = fullImage_.get();
  if (decoded.image.isNull()) {
    // The header promised more than the file holds: the reduced image, enlarged, keeps the
    // pixel grid the picks refer to.
    decoded.image = preview_.scaled(fullSize_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The worker fills the luminance only for a successful decode, so the enlarged preview needs
    // its own.
    LuminanceOf(decoded.image, &decoded.luminance);
  }
  luminance_ = std::move(decoded.luminance);
  renderer_.SetImage(std::move(decoded.image));
  // CurrentInputs reports the view as drawable only once the preview is gone.
  preview_ = QImage();
  viewport()->update();
}

void CMyTavrixViewWindow::EnsureFullImage() {
  if (fullImage_.valid()) {
    AdoptFullImage();
  }
}

QImage CMyTavrixViewWindow::image() {
  EnsureFullImage();
  return renderer_.image();
}

void CMyTavrixViewWindow::ShowState() {
  if (showingState_) {
    // A scroll bar appearing or disappearing resized the viewport while the bars were set.
    showAgain_ = true;
    return;
  }
  showingState_ = true;
  // At most a few rounds: each round can only add or remove a scroll bar.
  int rounds = 0;
  // The geometry is prepared again in every round because a bar that appears or disappears changes
  // the client size: the nested resizeEvent passes the new size on and its ShowState call only
  // sets showAgain_. The limit of four rounds stops two bars from switching each other on and off
  // forever. Until the loop ends, showingState_ also keeps scrollContentsBy from reporting these
  // values back as scrolling by the user.
  do {
    showAgain_ = false;
    view().PreparePaint();
    const ScrollGeometry& geometry = view().scroll();
    ShowScrollBar(
        horizontalScrollBar(), geometry.totalWidth, geometry.clientWidth, geometry.scrollX);
    ShowScrollBar(
        verticalScrollBar(), geometry.totalHeight, geometry.clientHeight, geometry.scrollY);
  } while (showAgain_ && ++rounds < 4);
  showingState_ = false;
  UpdateChanged();
  if (!frame_->switches.showLoupe) {
    loupe_->hide();
  } else if (loupe_->isVisible()) {
    loupe_->update();
  }
}

namespace {

bool SameItems(const std::vector<OverlayItem>& a, const std::vector<OverlayItem>& b) {
  // With both end iterators given, lists of different length compare unequal and neither is read
  // past its end. Order counts too, since later items are painted over earlier ones.
  return std::equal(
      a.begin(), a.end(), b.begin(), b.end(), [](const OverlayItem& p, const OverlayItem& q) {
        return p.shape == q.shape && p.pen == q.pen && p.x1 == q.x1 && p.y1 == q.y1 &&
               p.x2 == q.x2 && p.y2 == q.y2 && p.text == q.text;
      });
}

bool SameLines(const LineSettings& a, const LineSettings& b) {
  for (int i = 0; i < LineSettings::kStyleCount; ++i) {
    const LineStyle& p = a.styles[static_cast<size_t>(i)];
    const LineStyle& q = b.styles[static_cast<size_t>(i)];
    if (p.width != q.width || p.color != q.color) {
      return false;
    }
  }
  return true;
}

bool SameEpipolarLines(const std::vector<std::vector<FractionalPixel>>& a,
                       const std::vector<std::vector<FractionalPixel>>& b) {
  return std::equal(
      a.begin(),
      a.end(),
      b.begin(),
      b.end(),
      [](const std::vector<FractionalPixel>& p, const std::vector<FractionalPixel>& q) {
        // Exact comparison is enough: it only has to tell an unchanged set of lines from another
        // one, not to judge how close two points are.
        return std::equal(p.begin(),
                          p.end(),
                          q.begin(),
                          q.end(),
                          [](const FractionalPixel& u, const FractionalPixel& v) {
                            return u.x == v.x && u.y == v.y;
                          });
      });
}

}  // namespace

CMyTavrixViewWindow::PaintInputs CMyTavrixViewWindow::CurrentInputs() const {
  const CMyTavrixView& state = document_->view();
  const ScrollGeometry& geometry = state.scroll();
  PaintInputs inputs;
  inputs.drawable = state.imageLoaded && renderer_.HasImage() && preview_.isNull();
  inputs.scroll = QPoint(geometry.scrollX, geometry.scrollY);
  inputs.size = viewport()->size();
  inputs.zoom = state.zoom;
  // The cache key stands for the pixel content and changes when the image is replaced or altered,
  // so no pixels need comparing.
  inputs.imageKey = renderer_.HasImage() ? renderer_.image().cacheKey() : 0;
  inputs.lines = frame_->lineSettings;
  // With the switch off the list stays empty, so turning lines on or off shows up as a changed
  // input and repaints the whole view.
  if (frame_->switches.showEpipolarLines) {
    if (const auto* lines = frame_->EpipolarLinesOn(document_->title())) {
      inputs.epipolarLines = *lines;
    }
  }
  inputs.epipolarColor = frame_->epipolarLineColor;
  return inputs;
}

void CMyTavrixViewWindow::UpdateChanged() {
  PaintInputs inputs = CurrentInputs();
  std::optional<QRect> changed;
  if (inputs.drawable) {
    BuildOverlayAt(view().zoom);
    // The overlay difference is used only when every other input is equal; a new scroll position
    // or zoom, for example, moves pixels far outside the changed items.
    if (shown_.drawable && inputs.scroll == shown_.scroll && inputs.size == shown_.size &&
        inputs.zoom == shown_.zoom && inputs.imageKey == shown_.imageKey &&
        SameLines(inputs.lines, shown_.lines) && inputs.epipolarColor == shown_.epipolarColor &&
        SameEpipolarLines(inputs.epipolarLines, shown_.epipolarLines)) {
      changed = OverlayChangeArea(
          shownOverlay_, overlay_, viewport()->font(), frame_->lineSettings, LineMedium::Screen);
    }
    shownOverlay_ = overlay_;
  } else {
    shownOverlay_.clear();
  }
  // The comparison above needs the old inputs, so they are replaced only here. The change area is
  // in drawing coordinates and is shifted by the scroll position: with scrollX 300, a change at x
  // 500 is repainted at client x 200.
  shown_ = std::move(inputs);
  const QRect area =
      changed ? changed->translated(-shown_.scroll).intersected(viewport()->rect()) : QRect();
  if (area.isEmpty()) {
    viewport()->update();  // anything else changed, or nothing did: all of it
  } else {
    viewport()->update(area);
  }
}

void CMyTavrixViewWindow::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const ScrollGeometry& geometry = view().scroll();
  // The painter moves by minus the scroll position and the exposed area by plus, so both describe
  // the same place: with scrollX 300, client x 10 is drawing x 310.
  painter.translate(-geometry.scrollX, -geometry.scrollY);
  PaintDrawing(&painter, event->rect().translated(geometry.scrollX, geometry.scrollY), true);
}

QImage CMyTavrixViewWindow::HardCopyImage() {
  // Otherwise the hard copy could hold the stretched preview. The paint below goes without the
  // layer pictures, as those show the scrolled screen area.
  EnsureFullImage();
  QImage picture(viewport()->size(), QImage::Format_RGB32);
  if (picture.isNull()) {
    return picture;
  }
  QPainter painter(&picture);
  painter.setFont(viewport()->font());
  PaintDrawing(&painter, picture.rect());
  return picture;
}

// Ends in one of four ways: the picture still fits and is kept, changed middle items are only
// noted for next time, the photo picture is repaired where items moved, or the picture is painted
// anew. Callers must check cache->valid afterwards and paint directly when it is false.
void CMyTavrixViewWindow::UpdateLayerCache(
    LayerCache* cache, size_t first, size_t last, bool withPhoto, const QSize& zoomedSize) {
  const CMyTavrixView& state = view();
  const ScrollGeometry& geometry = state.scroll();
  const QPoint scroll(geometry.scrollX, geometry.scrollY);
  const qint64 imageKey = withPhoto ? renderer_.image().cacheKey() : 0;
  const size_t count = last - first;
  // Compares against the run inside overlay_ in place, which spares a copy of the items on every
  // paint.
  const auto sameItems = [&] {
    if (cache->items.size() != count) {
      return false;
    }
    for (size_t i = 0; i < count; ++i) {
      const OverlayItem& a = cache->items[i];
      const OverlayItem& b = overlay_[first + i];
      if (a.shape != b.shape || a.pen != b.pen || a.x1 != b.x1 || a.y1 != b.y1 || a.x2 != b.x2 ||
          a.y2 != b.y2 || a.text != b.text) {
        return false;
      }
    }
    return true;
  };
  const auto sameLines = [&] {
    for (int i = 0; i < LineSettings::kStyleCount; ++i) {
      const LineStyle& a = cache->lines.styles[static_cast<size_t>(i)];
      const LineStyle& b = frame_->lineSettings.styles[static_cast<size_t>(i)];
      if (a.width != b.width || a.color != b.color) {
        return false;
      }
    }
    return true;
  };
  const QImage::Format format =
      withPhoto ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
  if (cache->valid && cache->withPhoto == withPhoto &&
      cache->picture.size() == viewport()->size() && cache->scroll == scroll &&
      cache->zoom == state.zoom && cache->imageKey == imageKey && sameLines() && sameItems()) {
    return;
  }
  // For a middle run that changes once, the first paint stores the items and leaves the picture
  // invalid, the second finds them equal and makes the picture, and the third returns at the check
  // above.
  if (!withPhoto && !sameItems()) {
    // Items between the layers that changed since the last paint are painted directly: a
    // transparent picture that the next step replaces would only cost a copy of the whole view.
    // It is made once they stay as they are. The picture with the photo is made at once, even
    // when a 座標管理 step moves its recorded points every time: the labels of a picture of
    // our own are blended from their label pictures, far faster than drawn as text on the view.
    cache->items.assign(overlay_.begin() + static_cast<std::ptrdiff_t>(first),
                        overlay_.begin() + static_cast<std::ptrdiff_t>(last));
    cache->valid = false;
    return;
  }
  const QRect visible(scroll, viewport()->size());
  if (withPhoto && cache->valid && cache->picture.size() == viewport()->size() &&
      cache->scroll == scroll && cache->zoom == state.zoom && cache->imageKey == imageKey &&
      sameLines()) {
    // Only items moved (a 座標管理 step): the picture is painted again where they were and
    // where they are now; elsewhere it already shows what a full paint would.
    const std::vector<OverlayItem> items(overlay_.begin() + static_cast<std::ptrdiff_t>(first),
                                         overlay_.begin() + static_cast<std::ptrdiff_t>(last));
    const std::optional<QRect> changed = OverlayChangeArea(
        cache->items, items, viewport()->font(), frame_->lineSettings, LineMedium::Screen);
    if (changed) {
      const QRect area = changed->intersected(visible);
      if (!area.isEmpty()) {
        QPainter painter(&cache->picture);
        painter.setFont(viewport()->font());
        painter.translate(-scroll);
        // The clip keeps labels and lines that reach beyond the area from being drawn a second
        // time over pixels that are already right.
        painter.setClipRect(area);
        PaintPhoto(&painter,
                   area,
                   &renderer_,
                   state.zoom,
                   zoomedSize,
                   items,
                   frame_->lineSettings,
                   LineMedium::Screen,
                   &labels_);
      }
      // The items are stored even when the change lies outside the visible area, so that the next
      // comparison starts from the current state.
      cache->items = items;
      return;
    }
  }
  if (cache->picture.size() != viewport()->size() || cache->picture.format() != format) {
    cache->picture = QImage(viewport()->size(), format);
  }
  // Cleared before painting starts, so the early return below cannot leave an old picture marked
  // as current.
  cache->valid = false;
  if (cache->picture.isNull()) {
    return;  // no memory for it: painted directly
  }
  cache->items.assign(overlay_.begin() + static_cast<std::ptrdiff_t>(first),
                      overlay_.begin() + static_cast<std::ptrdiff_t>(last));
  // The picture's memory is reused between paints, and without the fill the earlier items would
  // show through.
  if (!withPhoto) {
    cache->picture.fill(Qt::transparent);
  }
  QPainter painter(&cache->picture);
  painter.setFont(viewport()->font());
  painter.translate(-scroll);
  if (withPhoto) {
    PaintPhoto(&painter,
               visible,
               &renderer_,
               state.zoom,
               zoomedSize,
               cache->items,
               frame_->lineSettings,
               LineMedium::Screen,
               &labels_);
  } else {
    PaintOverlay(
        &painter, cache->items, frame_->lineSettings, LineMedium::Screen, &labels_, visible);
  }
  // These are the values the next call compares, recorded only after the picture has been painted
  // with them.
  cache->scroll = scroll;
  cache->zoom = state.zoom;
  cache->imageKey = imageKey;
  cache->lines = frame_->lineSettings;
  cache->withPhoto = withPhoto;
  cache->valid = true;
}

void CMyTavrixViewWindow::PaintDrawing(QPainter* painter, const QRect& exposed, bool useCache) {
  const CMyTavrixView& state = view();
  if (state.imageLoaded && !renderer_.HasImage() && !preview_.isNull()) {
    // The first view, until the full image is decoded: the reduced image stretched.
    painter->fillRect(exposed, Qt::white);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The target size comes from the full image's dimensions, not the preview's, so the overlay
    // lands on the same spots before and after the full image arrives.
    painter->drawImage(QRectF(0.0,
                              0.0,
                              ZoomedLength(state.imageWidth, state.zoom),
                              ZoomedLength(state.imageHeight, state.zoom)),
                       preview_);
    BuildOverlayAt(state.zoom);
    PaintOverlay(painter, overlay_, frame_->lineSettings, LineMedium::Screen, &labels_, exposed);
    return;
  }
  if (!state.imageLoaded || !renderer_.HasImage()) {
    painter->fillRect(exposed, Qt::white);
    return;
  }
  BuildOverlayAt(state.zoom);
  // The new items are stored before the repaint is requested; otherwise the next paint would find
  // the same difference and request another one without end.
  if (useCache && shown_.drawable && !SameItems(overlay_, shownOverlay_)) {
    // The overlay changed since the last ShowState without one: only the whole view is sure
    // to show it.
    shownOverlay_ = overlay_;
    viewport()->update();
  }
  const QSize zoomedSize(ZoomedLength(state.imageWidth, state.zoom),
                         ZoomedLength(state.imageHeight, state.zoom));
  // The runs of the overlay: [0, setting) under the coordinate-setting layer, the setting layer
  // [setting, middle), [middle, axes) up to the axis layer, and the rest. An axis or a setting
  // step changes only its own layer; the runs around it come from their pictures.
  const auto isSettingOrAxes = [](const OverlayItem& item) {
    return item.pen == OverlayPen::kSetting || item.pen == OverlayPen::kAxes;
  };
  // For the pens other, other, setting, setting, other, axes, other the three indices become 2, 4
  // and 5, giving the runs [0, 2), [2, 4), [4, 5) and [5, 7). With neither pen present all three
  // equal the overlay's size and the whole overlay goes into the base picture.
  size_t setting = 0;
  while (setting < overlay_.size() && !isSettingOrAxes(overlay_[setting])) {
    ++setting;
  }
  size_t middle = setting;
  while (middle < overlay_.size() && overlay_[middle].pen == OverlayPen::kSetting) {
    ++middle;
  }
  size_t axes = middle;
  while (axes < overlay_.size() && overlay_[axes].pen != OverlayPen::kAxes) {
    ++axes;
  }
  if (useCache) {
    UpdateLayerCache(&baseCache_, 0, setting, true, zoomedSize);
    if (middle < axes) {
      UpdateLayerCache(&middleCache_, middle, axes, false, zoomedSize);
    } else {
      middleCache_ = LayerCache();  // nothing between the two layers: no picture kept
    }
  }
  if (useCache && baseCache_.valid) {
    // The pictures start at the scroll position, so the exposed area is shifted back to find its
    // part in them. Both layers were brought up to date in this same paint and share that
    // position.
    const QRect source = exposed.translated(-baseCache_.scroll);
    const auto paintRun = [&](size_t first, size_t last) {
      if (first < last) {
        const std::vector<OverlayItem> run(overlay_.begin() + static_cast<std::ptrdiff_t>(first),
                                           overlay_.begin() + static_cast<std::ptrdiff_t>(last));
        PaintOverlay(painter, run, frame_->lineSettings, LineMedium::Screen, &labels_, exposed);
      }
    };
    // The runs go down in overlay order, so an item covers the same neighbours as it would in a
    // single pass.
    painter->drawImage(exposed.topLeft(), baseCache_.picture, source);
    paintRun(setting, middle);
    if (middle < axes && middleCache_.valid) {
      painter->drawImage(exposed.topLeft(), middleCache_.picture, source);
    } else {
      paintRun(middle, axes);
    }
    paintRun(axes, overlay_.size());
  } else {
    // Used for the hard copy and when the base picture could not be allocated: everything is
    // painted in one go.
    PaintPhoto(painter,
               exposed,
               &renderer_,
               state.zoom,
               zoomedSize,
               overlay_,
               frame_->lineSettings,
               LineMedium::Screen,
               &labels_);
  }
  // Epipolar lines are kept out of the layer pictures and drawn last, so changing them leaves
  // those pictures valid.
  if (frame_->switches.showEpipolarLines) {
    if (const auto* lines = frame_->EpipolarLinesOn(document_->title())) {
      PaintEpipolarLines(painter, *lines, state.zoom, frame_->epipolarLineColor);
    }
  }
}

void CMyTavrixViewWindow::BuildOverlayAt(double zoom) {
  const CMyTavrixView& state = view();
  OverlayInput input;
  input.registered = document_->registered != 0;
  input.switches = &frame_->switches;
  input.zoom = zoom;
  input.pickPosition = state.pickPosition;
  input.photoCentre = state.photoCentre;
  // Only a registered photo is looked up in the store. The call takes the name by pointer, hence
  // the local copy, and input.data is set only on a nonzero result. It points into overlayData_, a
  // buffer reused by every build.
  if (input.registered) {
    std::string name = document_->title();
    if (frame_->store()->GetOverlayData(-1, &name, overlayData_.get()) != 0) {
      input.data = overlayData_.get();
    }
  }
  BuildOverlay(input, OverlayMetrics(), &overlay_);
}

void CMyTavrixViewWindow::FollowWithLoupe(const QPoint& at) {
  const CMyTavrixView& state = view();
  // A wait of zero seconds only asks whether the worker is done, so moving the cursor never stalls
  // on the decode.
  if (fullImage_.valid() &&
      fullImage_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    AdoptFullImage();
  }
  if (!frame_->switches.showLoupe || !state.imageLoaded || !renderer_.HasImage()) {
    loupe_->hide();
    return;
  }
  const ScrollGeometry& geometry = state.scroll();
  loupeCentre_ = WindowToImage(at.x(), at.y(), geometry.scrollX, geometry.scrollY, state.zoom);
  if (loupeCentre_.x < 0 || loupeCentre_.y < 0 || loupeCentre_.x > state.imageWidth ||
      loupeCentre_.y > state.imageHeight) {
    loupe_->hide();  // the white margin: nothing to pick there
    return;
  }
  // The loupe is a child of the viewport, so the cursor, the bounds and the resulting place are
  // all in client coordinates.
  const WindowRect place = LoupeRect(at.x(),
                                     at.y(),
                                     {0, 0, viewport()->width(), viewport()->height()},
                                     kLoupeSize,
                                     kLoupeSize,
                                     kLoupeGap);
  loupe_->move(place.x, place.y);
  loupe_->show();
  loupe_->update();
}

void CMyTavrixViewWindow::PaintLoupeContent(QPainter* painter) {
  BuildOverlayAt(kLoupeMagnification);
  // The swap hands the magnified items to the loupe and reuses the other vector's memory. overlay_
  // then holds old loupe items until the next build.
  loupeOverlay_.swap(overlay_);
  PaintLoupe(
      painter, renderer_.image(), loupeCentre_, loupeOverlay_, frame_->lineSettings, &labels_);
  if (frame_->switches.showEpipolarLines) {
    if (const auto* lines = frame_->EpipolarLinesOn(document_->title())) {
      const PixelPoint origin = LoupeOrigin(loupeCentre_);
      painter->save();
      // The lines may run across the whole photo, so they are cut to the loupe's square. The clip
      // is set before the translation and therefore counts from the loupe's own corner.
      painter->setClipRect(0, 0, kLoupeSize, kLoupeSize);
      painter->translate(-origin.x, -origin.y);
      PaintEpipolarLines(painter, *lines, kLoupeMagnification, frame_->epipolarLineColor);
      painter->restore();
    }
  }
}

void CMyTavrixViewWindow::leaveEvent(QEvent* event) {
  QAbstractScrollArea::leaveEvent(event);
  loupe_->hide();
}

void CMyTavrixViewWindow::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // The viewport's size is passed, not the widget's, because visible scroll bars take their space
  // from the viewport.
  view().OnSize(viewport()->width(), viewport()->height());
  ShowState();
}

void CMyTavrixViewWindow::scrollContentsBy(int dx, int dy) {
  (void)dx;
  (void)dy;
  // While ShowState sets the bars, one may already hold the new position and the other still the
  // old; passing that pair on would overwrite the view state's scroll position.
  if (showingState_) {
    return;
  }
  view().OnScroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
  viewport()->update();
}

void CMyTavrixViewWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  EnsureFullImage();  // a pick works on the full-resolution pixels
  const QPoint at = event->position().toPoint();
  // Shift + click sets the pixel by hand, never snapped.
  view().OnLButtonDown(at.x(), at.y(), (event->modifiers() & Qt::ShiftModifier) == 0);
}

void CMyTavrixViewWindow::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  // The view state hears of the move only while a text sink is set, because its reply is the text.
  if (cursorText_) {
    cursorText_(view().OnMouseMove(at.x(), at.y()));
  }
  FollowWithLoupe(at);
  if (view().ActivatesOnHover() && activate_) {
    activate_();
  }
}

void CMyTavrixViewWindow::keyPressEvent(QKeyEvent* event) {
  // The keypad flag is passed along so that a keypad digit can be told from the same digit in the
  // top row.
  const bool keypad = (event->modifiers() & Qt::KeypadModifier) != 0;
  const std::optional<PickNudge> nudge = NudgeForKey(KeyCharacter(event->key()), keypad);
  if (!nudge) {
    // Other keys go to the base class, which scrolls with the arrow and page keys.
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  event->accept();
  view().OnNudge(*nudge);
  if (loupe_->isVisible()) {
    // At a small zoom a click reaches only every few pixels: the nudged pick shows in the loupe
    // until the cursor moves again.
    loupeCentre_ = view().pickPosition;
    loupe_->update();
  }
}

void CMyTavrixViewWindow::wheelEvent(QWheelEvent* event) {
  if ((event->modifiers() & Qt::ControlModifier) == 0) {
    QAbstractScrollArea::wheelEvent(event);
    return;
  }
  event->accept();
  // One notch (120 eighths of a degree) is one factor; fine-grained wheels add up to it.
  wheelSteps_ += event->angleDelta().y();
  const QPoint at = event->position().toPoint();
  // The remainder is kept with its sign. Three turns of 50 add up to 150, which gives one step and
  // leaves 30; a single turn of -250 gives two steps the other way and leaves -10.
  while (wheelSteps_ >= 120 || wheelSteps_ <= -120) {
    const int direction = wheelSteps_ > 0 ? 1 : -1;
    wheelSteps_ -= direction * 120;
    view().ZoomAtCursor(direction, at.x(), at.y());
  }
}

bool CMyTavrixViewWindow::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::NativeGesture) {
    auto* gesture = static_cast<QNativeGestureEvent*>(event);
    if (gesture->gestureType() == Qt::ZoomNativeGesture) {
      // A quarter more or less of scale is one factor.
      pinchSteps_ += gesture->value();
      const QPoint at = viewport()->mapFromGlobal(gesture->globalPosition().toPoint());
      // Works like the wheel: three pinch events of 0.1 reach 0.3, which gives one step and leaves
      // 0.05.
      while (pinchSteps_ >= 0.25 || pinchSteps_ <= -0.25) {
        const int direction = pinchSteps_ > 0 ? 1 : -1;
        pinchSteps_ -= direction * 0.25;
        view().ZoomAtCursor(direction, at.x(), at.y());
      }
      return true;
    }
    // What is left of a finished pinch is dropped, so the next one starts from zero.
    if (gesture->gestureType() == Qt::EndNativeGesture) {
      pinchSteps_ = 0.0;
    }
  }
  return QAbstractScrollArea::viewportEvent(event);
}

void CMyTavrixViewWindow::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  // Focus that comes back with the main window (after a message box, a file dialog or a tool
  // dialog) may land on another photo than before, e.g. when a photo was closed.
  if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) {
    view().OnFocusReturned();
    return;
  }
  // Reached for the other focus reasons, such as a click or the Tab key.
  view().OnFocusGained();
}

}  // namespace tavrix
