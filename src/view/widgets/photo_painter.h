#pragma once

#include "settings/line_settings.h"
#include "view/overlay_drawing.h"

#include <QFont>
#include <QRect>
#include <QStaticText>

#include <string>
#include <unordered_map>
#include <vector>

class QPainter;

namespace tavrix {

class PhotoRenderer;

// The screen font of the overlay labels.
QFont OverlayFont();

// The labels of one photo view, each laid out once and drawn again on every repaint: a busy photo
// shows hundreds of point numbers, and laying each out anew took most of a repaint's time. Drawn
// at their top-left corner they give the same pixels as a text drawn into a box from its top-left.
class OverlayLabelCache final {
 public:
  // The laid-out `text` (plain text); the cache starts again once it holds more labels than
  // a photo shows (kMaxLabels).
  const QStaticText& Label(const std::string& text);

 private:
  static constexpr size_t kMaxLabels = 2048;
  std::unordered_map<std::string, QStaticText> labels_;
};

// Paints one photo view's content inside `exposed` (drawing coordinates; `painter` maps them to
// the device): the zoomed image, white where the exposed area lies right of or below it, and the
// overlay items with the pens of `lines` for `medium`. Overlay items that cannot reach `exposed`
// are skipped.
// @param zoomedSize  trunc(image size * zoom), the extent of the image in drawing coordinates
// @param labels      the view's label cache, or null to lay every label out as it is drawn
void PaintPhoto(QPainter* painter,
                const QRect& exposed,
                PhotoRenderer* renderer,
                double zoom,
                const QSize& zoomedSize,
                const std::vector<OverlayItem>& overlay,
                const LineSettings& lines,
                LineMedium medium,
                OverlayLabelCache* labels = nullptr);

// Paints overlay items only, in their order; `labels` as in PaintPhoto. Items that cannot put a
// pixel inside `visible` (drawing coordinates) are skipped; a null `visible` paints them all.
void PaintOverlay(QPainter* painter,
                  const std::vector<OverlayItem>& overlay,
                  const LineSettings& lines,
                  LineMedium medium,
                  OverlayLabelCache* labels = nullptr,
                  const QRect& visible = QRect());

}  // namespace tavrix
