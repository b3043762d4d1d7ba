#pragma once

#include "view/view_geometry.h"

#include <string>
#include <vector>

namespace tavrix {

struct DisplaySwitches;
struct OverlayData;

// The pen an overlay item is drawn with: the red pick pen or the pen of one layer of the line
// settings. Texts take the pen's colour.
enum class OverlayPen {
  kPick,           // red, width 1
  kControlPoints,  // orientation points and the photo-centre cross
  kAxes,
  kMeasurement,
  kSetting,
  kRecorded,
  kResidual,        // the residual layer: fixed colour, not from the line settings
  kResidualMarked,  // a residual marked for checking: another fixed colour, wider
};

enum class OverlayShape {
  kCircle,  // centre (x1, y1), radius x2
  kLine,    // from (x1, y1) to (x2, y2)
  kText,    // text with its top-left corner at (x1, y1), transparent background
  kNotice,  // text at (x1, y1) in black on an opaque background
};

// One thing to draw, in drawing coordinates (window pixels of the zoomed image; the painter
// applies the scroll offset).
struct OverlayItem {
  OverlayShape shape = OverlayShape::kLine;
  OverlayPen pen = OverlayPen::kPick;
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;
  std::string text;
};

// The residual layer draws each residual this many times longer than it is, so that residuals of
// a fraction of a pixel can be seen at the zoom of a whole photo.
inline constexpr double kResidualMagnification = 50.0;

// Sizes of the markers, in drawing pixels: the screen's are the defaults.
struct OverlayMetrics {
  int circleRadius = 5;   // circle around a point
  int labelOffsetX = 10;  // label of a point at (x + labelOffsetX, y + labelOffsetY)
  int labelOffsetY = -15;
  int crossHalf = 10;           // half length of the photo-centre cross
  int axisLetterDistance = 15;  // an axis letter only for an end farther from the origin
};

// What a photo view draws over its image, and how.
struct OverlayInput {
  const OverlayData* data = nullptr;          // the photo's layers (GetOverlayData)
  const DisplaySwitches* switches = nullptr;  // the main frame's switches
  bool registered = false;                    // the photo is registered in the store
  bool drawPickMarker = true;                 // the pick marker and the camera notice (screen)
  double zoom = 1.0;                          // drawing pixels per image pixel
  PixelPoint pickPosition;                    // image pixels
  PixelPoint photoCentre;                     // image pixels
};

// Builds the overlay of one paint into *items (cleared first; its capacity is reused), in
// drawing order, later items over earlier ones:
//   the notice "カメラ諸元を設定してください！　→編集（カメラ諸元）" at (0, 0) when the photo is
//   not registered; the red pick marker (none while pickPosition has a coordinate kNoPixel); the
//   photo-centre cross (showPhotoCentre); and, for a registered photo only, the measurement
//   layer (showMeasurement), the coordinate-setting layer
//   (showSettingFigure, with showSettingCircles and showSettingNumbers), the recorded layer
//   (showRecordedPoints, with showRecordedCircles and showRecordedNumbers), the orientation
//   points (showControlPoints), the axes (showAxes, with connectAxis) and the residuals
//   (showResiduals, AddResidualLayer).
// A point whose image position has a coordinate kNoPixel is not on this photo and gets no circle,
// label or lines of its own; a line to a linked point that is not on this photo is left out too,
// and so is an axis line to an axis point that was not projected. A position that has no window
// position (ImageToWindow: beyond kMaxPixelCoordinate) is left out the same way, so every item
// lies within that range plus the metrics' offsets.
// Labels are "%1i" of the 1-based point index (the point's own number for orientation points).
void BuildOverlay(const OverlayInput& input,
                  const OverlayMetrics& metrics,
                  std::vector<OverlayItem>* items);

// The residual layer of `data`: for every residual of the photo's last registered orientation, a
// line from the picked pixel towards the projected position, kResidualMagnification times the
// residual's length (in drawing pixels: the magnified vector times the zoom), in kResidual; a
// residual marked for checking is drawn in kResidualMarked with a circle of twice the marker
// radius around the pick. A residual without a projection gets only its circle when marked; a
// line whose end has no drawing position is left out.
void AddResidualLayer(const OverlayData& data,
                      const OverlayMetrics& metrics,
                      double zoom,
                      std::vector<OverlayItem>* items);

// The notice drawn on a photo that is not registered yet.
std::string UnregisteredPhotoNotice();

}  // namespace tavrix
