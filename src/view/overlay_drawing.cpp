/*
 * Turns a photo's marks and the display switches into a flat list of shapes in zoomed drawing
 * pixels. BuildOverlay empties the list and appends the layers in a fixed order, first those that
 * need no measurement data, then those of a registered photo. OverlayBuilder carries the zoom, the
 * metrics and the output list for most layers, while AddResidualLayer appends to the same list
 * directly. A point that cannot be placed is skipped and the rest of the layer goes on.
 */
#include "view/overlay_drawing.h"

#include "app/display_switches.h"
#include "engine/pixel.h"
#include "store/records.h"
#include "text/format.h"

#include <cmath>

namespace tavrix {
namespace {

// One coordinate equal to kNoPixel is enough to reject the point.
bool OnPhoto(int imageX, int imageY) { return imageX != kNoPixel && imageY != kNoPixel; }

// Appends the items of one layer; positions arrive in image pixels.
class OverlayBuilder {
 public:
  // Keeps a reference to the metrics and a pointer to the list, so both must outlive the builder.
  OverlayBuilder(const OverlayMetrics& metrics, double zoom, std::vector<OverlayItem>* items)
      : metrics_(metrics), zoom_(zoom), items_(items) {}

  // Positions enter the drawing through ImageToWindow only: a point without a window position
  // is left out, and every other one lies within kMaxPixelCoordinate, so the offsets below stay
  // far inside the int range.
  void Circle(OverlayPen pen, int imageX, int imageY) {
    PixelPoint p;
    if (!ImageToWindow(imageX, imageY, zoom_, &p)) return;
    // For a circle the x2 slot carries the radius and y2 stays 0. The radius is not multiplied by
    // the zoom, so marks keep their size on screen.
    Add(OverlayShape::kCircle, pen, p.x, p.y, metrics_.circleRadius, 0, nullptr);
  }

  void Label(OverlayPen pen, int imageX, int imageY, int number) {
    PixelPoint p;
    if (!ImageToWindow(imageX, imageY, zoom_, &p)) return;
    // The offsets are added after zooming, so the number stays equally far from its mark at every
    // zoom.
    items_->push_back({OverlayShape::kText,
                       pen,
                       p.x + metrics_.labelOffsetX,
                       p.y + metrics_.labelOffsetY,
                       0,
                       0,
                       Format("%1i", number)});
  }

  // Unlike Label, takes a point already in drawing pixels; converting it again would apply the
  // zoom twice.
  void Letter(OverlayPen pen, PixelPoint end, const char* letter) {
    Add(OverlayShape::kText,
        pen,
        end.x + metrics_.labelOffsetX,
        end.y + metrics_.labelOffsetY,
        0,
        0,
        letter);
  }

  void Line(OverlayPen pen, int fromX, int fromY, int toX, int toY) {
    PixelPoint a;
    PixelPoint b;
    // A line with one end that cannot be placed is dropped whole, not clipped.
    if (!ImageToWindow(fromX, fromY, zoom_, &a) || !ImageToWindow(toX, toY, zoom_, &b)) return;
    Add(OverlayShape::kLine, pen, a.x, a.y, b.x, b.y, nullptr);
  }

  // For ends already in drawing pixels, such as the arms of the centre cross.
  void WindowLine(OverlayPen pen, int x1, int y1, int x2, int y2) {
    Add(OverlayShape::kLine, pen, x1, y1, x2, y2, nullptr);
  }

  // A notice carries only its text; its coordinates are left at zero.
  void Notice(const std::string& text) {
    items_->push_back({OverlayShape::kNotice, OverlayPen::kPick, 0, 0, 0, 0, text});
  }

  // Circle, label and links of one mark of a measurement or coordinate-setting figure.
  void Mark(OverlayPen pen, const PhotoMark* marks, int count, int index, bool circle, bool label) {
    const PhotoMark& mark = marks[index];
    if (!OnPhoto(mark.imageX, mark.imageY)) {
      return;
    }
    if (circle) {
      Circle(pen, mark.imageX, mark.imageY);
    }
    if (label) {
      Label(pen, mark.imageX, mark.imageY, index + 1);
    }
    // The stored count is capped at maxMarkLinks to keep the index within the links. Links are
    // drawn even with circle and label off, and one stored at both ends is drawn twice.
    for (int k = 0; k < mark.linkCount && k < StoreLimits::maxMarkLinks; ++k) {
      const int linked = mark.links[static_cast<size_t>(k)];
      // Links are zero-based indices into `marks`, whereas the labels start at 1; one outside 0 to
      // count - 1 is skipped.
      if (linked < 0 || linked >= count || !OnPhoto(marks[linked].imageX, marks[linked].imageY)) {
        continue;
      }
      Line(pen, mark.imageX, mark.imageY, marks[linked].imageX, marks[linked].imageY);
    }
  }

 private:
  void Add(OverlayShape shape, OverlayPen pen, int x1, int y1, int x2, int y2, const char* text) {
    // A null `text` has to become an empty string here, since std::string must not be built from a
    // null pointer.
    items_->push_back({shape, pen, x1, y1, x2, y2, text == nullptr ? std::string() : text});
  }

  const OverlayMetrics& metrics_;
  double zoom_;
  std::vector<OverlayItem>* items_;
};

void AddRecordedLayer(const OverlayData& data,
                      const DisplaySwitches& switches,
                      OverlayBuilder* builder) {
  const int count = data.recordedPointCount;
  for (int j = 0; j < count; ++j) {
    const ProjectedRecordedPoint& point = data.recordedPoints[static_cast<size_t>(j)];
    if (!OnPhoto(point.imageX, point.imageY)) {
      continue;
    }
    // The two switches affect circles and numbers only; the links below are drawn either way.
    if (switches.showRecordedCircles) {
      builder->Circle(OverlayPen::kRecorded, point.imageX, point.imageY);
    }
    if (switches.showRecordedNumbers) {
      builder->Label(OverlayPen::kRecorded, point.imageX, point.imageY, j + 1);
    }
    for (int k = 0; k < point.linkCount && k < StoreLimits::maxRecordedLinks; ++k) {
      const int linked = point.links[static_cast<size_t>(k)];
      if (linked < 0 || linked >= count) {
        continue;
      }
      const ProjectedRecordedPoint& other = data.recordedPoints[static_cast<size_t>(linked)];
      if (OnPhoto(other.imageX, other.imageY)) {
        builder->Line(
            OverlayPen::kRecorded, point.imageX, point.imageY, other.imageX, other.imageY);
      }
    }
  }
}

void AddAxisLayer(const OverlayData& data,
                  const DisplaySwitches& switches,
                  const OverlayMetrics& metrics,
                  double zoom,
                  OverlayBuilder* builder) {
  // An axis point that was not projected (kNoPixel) is not on this photo, like any other point:
  // no line reaches it.
  const AxisImagePoints& axis = data.axisImagePoints;
  PixelPoint origin;
  // `origin` has a usable value only when this is true, so the axis loop and the connecting line
  // both depend on it.
  const bool originShown =
      OnPhoto(axis.x[0], axis.y[0]) && ImageToWindow(axis.x[0], axis.y[0], zoom, &origin);
  static const char* const kLetters[] = {"X", "Y", "Z"};
  // Entry 0 of the axis points is the origin and entries 1 to 3 are the tips, hence kLetters[end -
  // 1].
  for (int end = 1; end <= 3 && originShown; ++end) {
    const int endX = axis.x[static_cast<size_t>(end)];
    const int endY = axis.y[static_cast<size_t>(end)];
    PixelPoint tip;
    if (!OnPhoto(endX, endY) || !ImageToWindow(endX, endY, zoom, &tip)) {
      continue;
    }
    builder->WindowLine(OverlayPen::kAxes, origin.x, origin.y, tip.x, tip.y);
    // In double: the two ends may lie on opposite sides of the pixel range.
    const double distance =
        std::hypot(static_cast<double>(tip.x) - origin.x, static_cast<double>(tip.y) - origin.y);
    // A short axis gets no letter: from (100, 100) to (103, 104) the distance is 5, so the letter
    // appears only if axisLetterDistance is below 5.
    if (distance > metrics.axisLetterDistance) {
      builder->Letter(OverlayPen::kAxes, tip, kLetters[end - 1]);
    }
  }
  // Joins the last recorded point to the axis origin. This belongs to the axis layer, so it needs
  // showAxes but not showRecordedPoints.
  if (switches.connectAxis && data.recordedPointCount > 0 && originShown) {
    const ProjectedRecordedPoint& last =
        data.recordedPoints[static_cast<size_t>(data.recordedPointCount - 1)];
    if (OnPhoto(last.imageX, last.imageY)) {
      builder->Line(OverlayPen::kRecorded, last.imageX, last.imageY, axis.x[0], axis.y[0]);
    }
  }
}

}  // namespace

void AddResidualLayer(const OverlayData& data,
                      const OverlayMetrics& metrics,
                      double zoom,
                      std::vector<OverlayItem>* items) {
  for (int i = 0; i < data.residualCount; ++i) {
    const ResidualMark& residual = data.residuals[static_cast<size_t>(i)];
    PixelPoint pick;
    if (!OnPhoto(residual.imageX, residual.imageY) ||
        !ImageToWindow(residual.imageX, residual.imageY, zoom, &pick)) {
      continue;
    }
    const OverlayPen pen = residual.marked ? OverlayPen::kResidualMarked : OverlayPen::kResidual;
    if (residual.marked) {
      // Added before the line's end is known, so a marked residual keeps its double-size circle
      // even when its line is dropped below.
      items->push_back(
          {OverlayShape::kCircle, pen, pick.x, pick.y, 2 * metrics.circleRadius, 0, std::string()});
    }
    // The end is computed in drawing pixels from the residual itself, so the fractions of a
    // pixel are kept until the end is placed.
    const double scale = kResidualMagnification * zoom;
    PixelPoint end;
    if (!TruncateToPixel(pick.x + scale * (residual.projectedX - residual.imageX), &end.x) ||
        !TruncateToPixel(pick.y + scale * (residual.projectedY - residual.imageY), &end.y)) {
      continue;
    }
    items->push_back({OverlayShape::kLine, pen, pick.x, pick.y, end.x, end.y, std::string()});
  }
}

std::string UnregisteredPhotoNotice() {
  return "カメラ諸元を設定してください！　→編集（カメラ諸元）";
}

// `input.switches` must not be null, as it is read unconditionally; `input.data` may be.
void BuildOverlay(const OverlayInput& input,
                  const OverlayMetrics& metrics,
                  std::vector<OverlayItem>* items) {
  items->clear();
  OverlayBuilder builder(metrics, input.zoom, items);
  const DisplaySwitches& switches = *input.switches;
  // The missing-registration notice depends on this flag too, so without the pick marker there is
  // no notice.
  if (input.drawPickMarker) {
    if (!input.registered) {
      builder.Notice(UnregisteredPhotoNotice());
    }
    // Before the first pick (and after the focus came) there is no position to mark.
    if (OnPhoto(input.pickPosition.x, input.pickPosition.y)) {
      builder.Circle(OverlayPen::kPick, input.pickPosition.x, input.pickPosition.y);
    }
  }
  PixelPoint centre;
  if (switches.showPhotoCentre &&
      ImageToWindow(input.photoCentre.x, input.photoCentre.y, input.zoom, &centre)) {
    // Two lines crossing at the centre: with the centre at (50, 40) and crossHalf 5 they run from
    // x 45 to 55 and from y 35 to 45.
    builder.WindowLine(OverlayPen::kControlPoints,
                       centre.x - metrics.crossHalf,
                       centre.y,
                       centre.x + metrics.crossHalf,
                       centre.y);
    builder.WindowLine(OverlayPen::kControlPoints,
                       centre.x,
                       centre.y - metrics.crossHalf,
                       centre.x,
                       centre.y + metrics.crossHalf);
  }
  // The pick marker and centre cross above are drawn even for an unregistered photo; the layers
  // below read the overlay data.
  if (!input.registered || input.data == nullptr) {
    return;
  }
  const OverlayData& data = *input.data;
  if (switches.showMeasurement) {
    for (int i = 0; i < data.measurementPointCount; ++i) {
      builder.Mark(OverlayPen::kMeasurement,
                   data.measurementMarks.data(),
                   data.measurementPointCount,
                   i,
                   true,
                   true);
    }
  }
  if (switches.showSettingFigure) {
    for (int i = 0; i < data.settingMarkCount; ++i) {
      builder.Mark(OverlayPen::kSetting,
                   data.settingMarks.data(),
                   data.settingMarkCount,
                   i,
                   switches.showSettingCircles,
                   switches.showSettingNumbers);
    }
  }
  if (switches.showRecordedPoints) {
    AddRecordedLayer(data, switches, &builder);
  }
  if (switches.showControlPoints) {
    for (int i = 0; i < data.controlPointCount; ++i) {
      const ControlPoint& point = data.controlPoints[static_cast<size_t>(i)];
      // No OnPhoto test comes first: Circle and Label each drop a point that ImageToWindow cannot
      // place.
      builder.Circle(OverlayPen::kControlPoints, point.imageX, point.imageY);
      // Control points show their own stored number, not their position in the list.
      builder.Label(OverlayPen::kControlPoints, point.imageX, point.imageY, point.number);
    }
  }
  if (switches.showAxes) {
    AddAxisLayer(data, switches, metrics, input.zoom, &builder);
  }
  if (switches.showResiduals) {
    // Writes to the list the builder also points to, so the residuals come after the other layers.
    AddResidualLayer(data, metrics, input.zoom, items);
  }
}

}  // namespace tavrix
