#pragma once

#include "settings/line_settings.h"
#include "view/overlay_drawing.h"

#include <QFont>
#include <QRect>

#include <vector>

class QPainter;

namespace tavrix {

class PhotoRenderer;

// The screen font of the overlay labels.
QFont OverlayFont();

// Paints one photo view's content inside `exposed` (drawing coordinates; `painter` maps them to
// the device): the zoomed image, white where the exposed area lies right of or below it, and the
// overlay items with the pens of `lines` for `medium`.
// @param zoomedSize  trunc(image size * zoom), the extent of the image in drawing coordinates
void PaintPhoto(QPainter* painter,
                const QRect& exposed,
                PhotoRenderer* renderer,
                double zoom,
                const QSize& zoomedSize,
                const std::vector<OverlayItem>& overlay,
                const LineSettings& lines,
                LineMedium medium);

// Paints overlay items only, in their order.
void PaintOverlay(QPainter* painter,
                  const std::vector<OverlayItem>& overlay,
                  const LineSettings& lines,
                  LineMedium medium);

}  // namespace tavrix
