#pragma once

#include "view/overlay_drawing.h"
#include "view/view_geometry.h"

#include <QWidget>

#include <functional>
#include <vector>

class QImage;
class QPainter;

namespace tavrix {

class OverlayLabelCache;
struct LineSettings;

// The loupe shows kLoupeSpan x kLoupeSpan image pixels around the cursor's pixel, each as a
// block of kLoupeMagnification x kLoupeMagnification window pixels.
inline constexpr int kLoupeMagnification = 8;
inline constexpr int kLoupeHalfSpan = 15;
inline constexpr int kLoupeSpan = 2 * kLoupeHalfSpan + 1;
inline constexpr int kLoupeSize = kLoupeSpan * kLoupeMagnification;  // window pixels per side
inline constexpr int kLoupeGap = 24;  // window pixels between the cursor and the loupe

// The drawing position (at kLoupeMagnification) of the loupe's top-left corner for `centre`.
PixelPoint LoupeOrigin(PixelPoint centre);

// Paints the loupe for image pixel `centre` into (0, 0) .. (kLoupeSize, kLoupeSize) of
// `painter`: the image pixels around it enlarged without smoothing (grey beyond the image),
// `overlay` (built at kLoupeMagnification) with every line one pixel wide, a crosshair that
// leaves the centre pixel itself free and a frame around that pixel: the pixel a click picks.
void PaintLoupe(QPainter* painter,
                const QImage& image,
                PixelPoint centre,
                const std::vector<OverlayItem>& overlay,
                const LineSettings& lines,
                OverlayLabelCache* labels);

// The loupe window: a child of a photo view's client area that lets every mouse event through to
// it; what it shows comes from the painter function of its view.
class PhotoLoupe final : public QWidget {
 public:
  PhotoLoupe(std::function<void(QPainter*)> paint, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::function<void(QPainter*)> paint_;
};

}  // namespace tavrix
