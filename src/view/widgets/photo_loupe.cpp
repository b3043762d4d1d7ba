/*
 * Enlarges the image pixels around one pixel, lays the overlay and a crosshair over them, and
 * supplies the widget that displays the result. PaintLoupe works in window pixels from (0, 0) and
 * uses LoupeOrigin to line the overlay up with the enlarged image. The widget keeps no image or
 * position: each paint event runs the function it was given.
 */
#include "view/widgets/photo_loupe.h"

#include "settings/line_settings.h"
#include "view/widgets/photo_painter.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>

namespace tavrix {

PixelPoint LoupeOrigin(PixelPoint centre) {
  return {(centre.x - kLoupeHalfSpan) * kLoupeMagnification,
          (centre.y - kLoupeHalfSpan) * kLoupeMagnification};
}

void PaintLoupe(QPainter* painter,
                const QImage& image,
                PixelPoint centre,
                const std::vector<OverlayItem>& overlay,
                const LineSettings& lines,
                OverlayLabelCache* labels) {
  const QRect target(0, 0, kLoupeSize, kLoupeSize);
  painter->fillRect(target, QColor(96, 96, 96));
  const QRect shown(centre.x - kLoupeHalfSpan, centre.y - kLoupeHalfSpan, kLoupeSpan, kLoupeSpan);
  // Near an edge only part of the span exists: with centre.x 5, shown starts at -10, so the image
  // is placed from x = 80 and grey stays to its left.
  const QRect inside = shown.intersected(image.rect());
  if (!inside.isEmpty()) {
    const QRect place((inside.x() - shown.x()) * kLoupeMagnification,
                      (inside.y() - shown.y()) * kLoupeMagnification,
                      inside.width() * kLoupeMagnification,
                      inside.height() * kLoupeMagnification);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(place, image, inside);
  }

  LineSettings thin = lines;
  for (LineStyle& style : thin.styles) {
    style.width = 1;
  }
  const PixelPoint origin = LoupeOrigin(centre);
  painter->save();
  painter->setClipRect(target);
  // Centre (100, 50) has origin (680, 280), so its overlay position (800, 400) lands at (120,
  // 120), the corner of the middle block. The restore below returns to loupe coordinates for the
  // crosshair.
  painter->translate(-origin.x, -origin.y);
  PaintOverlay(painter,
               overlay,
               thin,
               LineMedium::Screen,
               labels,
               QRect(origin.x, origin.y, kLoupeSize, kLoupeSize));
  painter->restore();

  // Crosshair in two tones, so it shows on dark and light pixels; the centre pixel stays free.
  const int low = kLoupeHalfSpan * kLoupeMagnification;
  // The picked pixel fills 120 to 127; the white frame runs around it at 119 and 128, the black
  // one at 118 and 129.
  const int high = low + kLoupeMagnification;
  const int middle = low + kLoupeMagnification / 2;
  for (const auto& [colour, shift] :
       {std::pair{QColor(0, 0, 0), 1}, std::pair{QColor(255, 255, 255), 0}}) {
    painter->setPen(QPen(colour, 1));
    painter->drawLine(0, middle + shift, low - 3, middle + shift);
    painter->drawLine(high + 2, middle + shift, kLoupeSize, middle + shift);
    painter->drawLine(middle + shift, 0, middle + shift, low - 3);
    painter->drawLine(middle + shift, high + 2, middle + shift, kLoupeSize);
    painter->drawRect(low - 1 - shift,
                      low - 1 - shift,
                      kLoupeMagnification + 1 + 2 * shift,
                      kLoupeMagnification + 1 + 2 * shift);
  }
  painter->setPen(QPen(QColor(0, 0, 0), 1));
  painter->drawRect(0, 0, kLoupeSize - 1, kLoupeSize - 1);
}

PhotoLoupe::PhotoLoupe(std::function<void(QPainter*)> paint, QWidget* parent)
    : QWidget(parent), paint_(std::move(paint)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // Qt does not clear the background first, so paint_ must cover the whole widget, as PaintLoupe's
  // grey fill does.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFixedSize(kLoupeSize, kLoupeSize);
  hide();
}

void PhotoLoupe::paintEvent(QPaintEvent* event) {
  (void)event;
  QPainter painter(this);
  painter.setFont(font());
  paint_(&painter);
}

}  // namespace tavrix
