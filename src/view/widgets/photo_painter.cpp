#include "view/widgets/photo_painter.h"

#include "platform/qt/qt_color_port.h"
#include "platform/qt/qt_text.h"
#include "view/widgets/photo_renderer.h"

#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

namespace tavrix {
namespace {

// Room for a label; texts are short and drawn from their top-left corner.
constexpr int kTextBoxSize = 4096;

LineLayer LayerOf(OverlayPen pen) {
  switch (pen) {
    case OverlayPen::kAxes:
      return LineLayer::Axes;
    case OverlayPen::kMeasurement:
      return LineLayer::MeasurementPoints;
    case OverlayPen::kSetting:
      return LineLayer::SettingPoints;
    case OverlayPen::kRecorded:
      return LineLayer::RecordedPoints;
    case OverlayPen::kPick:
    case OverlayPen::kControlPoints:
    case OverlayPen::kResidual:
    case OverlayPen::kResidualMarked:
      break;
  }
  return LineLayer::ControlPoints;
}

QPen PenOf(OverlayPen pen, const LineSettings& lines, LineMedium medium) {
  if (pen == OverlayPen::kPick) {
    return QPen(QColor(255, 0, 0), 1);
  }
  // The residual layer has no line settings: sky blue, and magenta twice as wide for a residual
  // marked for checking, apart from the red defaults of the other layers.
  if (pen == OverlayPen::kResidual) {
    return QPen(QColor(0, 200, 255), 1);
  }
  if (pen == OverlayPen::kResidualMarked) {
    return QPen(QColor(255, 0, 255), 2);
  }
  const LineStyle& style = lines.Style(LayerOf(pen), medium);
  return QPen(ToQColor(style.color), style.width);
}

// Decides which items can put a pixel inside the visible area; the others are skipped, which
// changes no pixel there. The reach of every shape is overestimated: a stroke's whole width and
// two pixels around circles and lines (square caps included), and for a label the widest
// character of the font for every byte of its text and a line height and that character of room
// on every side.
class ItemReach {
 public:
  // A null `visible` lets every item through.
  ItemReach(const QPainter& painter, const QRect& visible, const QPen& pen)
      : visible_(visible), all_(visible.isNull()) {
    if (all_) {
      return;
    }
    const QFontMetrics metrics = painter.fontMetrics();
    textMargin_ = metrics.height() + metrics.maxWidth();
    charWidth_ = metrics.maxWidth();
    SetPen(pen);
  }

  void SetPen(const QPen& pen) { strokeMargin_ = static_cast<std::int64_t>(pen.widthF()) + 2; }

  bool MayTouch(const OverlayItem& item) const {
    if (all_) {
      return true;
    }
    // In 64 bits: any int coordinate plus a margin fits, and the text length is bounded before
    // it is multiplied.
    const std::int64_t x1 = item.x1;
    const std::int64_t y1 = item.y1;
    const std::int64_t x2 = item.x2;
    const std::int64_t y2 = item.y2;
    switch (item.shape) {
      case OverlayShape::kCircle: {
        const std::int64_t reach = std::abs(x2) + strokeMargin_;
        return Overlaps(x1 - reach, y1 - reach, x1 + reach, y1 + reach);
      }
      case OverlayShape::kLine:
        return Overlaps(std::min(x1, x2) - strokeMargin_,
                        std::min(y1, y2) - strokeMargin_,
                        std::max(x1, x2) + strokeMargin_,
                        std::max(y1, y2) + strokeMargin_);
      case OverlayShape::kText: {
        if (item.text.size() > kLongText) {
          return true;
        }
        const std::int64_t width = static_cast<std::int64_t>(item.text.size()) * charWidth_;
        return Overlaps(
            x1 - textMargin_, y1 - textMargin_, x1 + width + textMargin_, y1 + 2 * textMargin_);
      }
      case OverlayShape::kNotice:
        break;
    }
    return true;
  }

 private:
  static constexpr size_t kLongText = 256;  // longer texts are simply drawn

  bool Overlaps(std::int64_t left,
                std::int64_t top,
                std::int64_t right,
                std::int64_t bottom) const {
    return right >= visible_.left() && left <= visible_.right() && bottom >= visible_.top() &&
           top <= visible_.bottom();
  }

  QRect visible_;
  bool all_;
  std::int64_t strokeMargin_ = 0;
  std::int64_t textMargin_ = 0;
  std::int64_t charWidth_ = 0;
};

// Consecutive lines of one pen drawn with one call: the lines are drawn in the same order and
// with the same rasterisation as one call each.
class LineBatch {
 public:
  explicit LineBatch(QPainter* painter) : painter_(painter) {}

  void Add(const QLine& line) {
    if (count_ == lines_.size()) {
      Flush();
    }
    lines_[count_++] = line;
  }

  void Flush() {
    if (count_ > 0) {
      painter_->drawLines(lines_.data(), static_cast<int>(count_));
      count_ = 0;
    }
  }

 private:
  QPainter* painter_;
  std::array<QLine, 64> lines_;
  size_t count_ = 0;
};

// Circles of one thin pen copied from one drawn circle. A pen up to one pixel wide on a raster
// device without antialiasing draws a circle with integer steps from its bounding box, so the
// circle at any integer place has the same pixels as the one drawn once and moved there; those
// pixels are opaque and the rest of the stamp fully transparent, so copying it over changes
// exactly the circle's pixels. Any other pen, device or transform draws every circle itself.
class CircleStamps {
 public:
  explicit CircleStamps(QPainter* painter) : painter_(painter) {
    const QTransform& transform = painter->transform();
    usable_ = painter->paintEngine() != nullptr &&
              painter->paintEngine()->type() == QPaintEngine::Raster &&
              transform.type() <= QTransform::TxTranslate && IsWhole(transform.dx()) &&
              IsWhole(transform.dy()) && !painter->testRenderHint(QPainter::Antialiasing) &&
              painter->compositionMode() == QPainter::CompositionMode_SourceOver &&
              painter->opacity() == 1.0;
  }

  // Draws the circle of `radius` around `centre` with the painter's pen.
  void Draw(const QPoint& centre, int radius) {
    const QPen& pen = painter_->pen();
    if (!usable_ || pen.widthF() > 1.0 || pen.style() != Qt::SolidLine ||
        pen.color().alpha() != 255 || radius < 0 || radius > kMaxRadius) {
      painter_->drawEllipse(centre, radius, radius);
      return;
    }
    if (stamp_.isNull() || radius != radius_ || pen != stampPen_) {
      // The circle of the plain drawing spans [c - r, c + r] and its one-pixel stroke one pixel
      // beyond; the margin leaves room for both.
      const int side = 2 * (radius + kMargin) + 1;
      stamp_ = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
      if (stamp_.isNull()) {
        painter_->drawEllipse(centre, radius, radius);
        return;
      }
      stamp_.fill(Qt::transparent);
      QPainter stampPainter(&stamp_);
      stampPainter.setPen(pen);
      stampPainter.setBrush(Qt::NoBrush);
      stampPainter.drawEllipse(QPoint(radius + kMargin, radius + kMargin), radius, radius);
      stampPainter.end();
      radius_ = radius;
      stampPen_ = pen;
    }
    painter_->drawImage(QPoint(centre.x() - radius_ - kMargin, centre.y() - radius_ - kMargin),
                        stamp_);
  }

 private:
  static constexpr int kMargin = 3;
  static constexpr int kMaxRadius = 64;  // larger circles are rare: drawn one by one

  static bool IsWhole(double value) {
    return value == static_cast<double>(static_cast<int>(value));
  }

  QPainter* painter_;
  bool usable_ = false;
  QImage stamp_;
  QPen stampPen_;
  int radius_ = -1;
};

}  // namespace

const QStaticText& OverlayLabelCache::Label(const std::string& text) {
  const auto found = labels_.find(text);
  if (found != labels_.end()) {
    return found->second;
  }
  if (labels_.size() >= kMaxLabels) {
    labels_.clear();
  }
  QStaticText label(ToQString(text));
  label.setTextFormat(Qt::PlainText);
  return labels_.emplace(text, label).first->second;
}

QFont OverlayFont() {
  QFont font(QStringLiteral("Noto Sans CJK JP"));
  font.setPixelSize(12);
  return font;
}

void PaintOverlay(QPainter* painter,
                  const std::vector<OverlayItem>& overlay,
                  const LineSettings& lines,
                  LineMedium medium,
                  OverlayLabelCache* labels,
                  const QRect& visible) {
  painter->save();
  painter->setBrush(Qt::NoBrush);
  painter->setBackgroundMode(Qt::TransparentMode);
  OverlayPen current = OverlayPen::kPick;
  QPen pen = PenOf(current, lines, medium);
  painter->setPen(pen);
  ItemReach reach(*painter, visible, pen);
  LineBatch batch(painter);
  CircleStamps circles(painter);
  for (const OverlayItem& item : overlay) {
    if (item.pen != current) {
      batch.Flush();
      current = item.pen;
      pen = PenOf(current, lines, medium);
      painter->setPen(pen);
      reach.SetPen(pen);
    }
    if (!reach.MayTouch(item)) {
      continue;
    }
    if (item.shape == OverlayShape::kLine) {
      batch.Add(QLine(item.x1, item.y1, item.x2, item.y2));
      continue;
    }
    // Only consecutive lines are batched: the order of everything else stays as built.
    batch.Flush();
    switch (item.shape) {
      case OverlayShape::kCircle:
        circles.Draw(QPoint(item.x1, item.y1), item.x2);
        break;
      case OverlayShape::kLine:
        break;
      case OverlayShape::kText:
        if (labels != nullptr) {
          painter->drawStaticText(QPoint(item.x1, item.y1), labels->Label(item.text));
          break;
        }
        painter->drawText(QRect(item.x1, item.y1, kTextBoxSize, kTextBoxSize),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                          ToQString(item.text));
        break;
      case OverlayShape::kNotice: {
        const QString text = ToQString(item.text);
        const QFontMetrics metrics = painter->fontMetrics();
        // The box spans the text's advance and line height (and any ink beyond them), so no
        // character is cut at the box's edge.
        const QRect box =
            QRect(item.x1, item.y1, metrics.horizontalAdvance(text), metrics.height())
                .united(metrics.boundingRect(text).translated(item.x1, item.y1 + metrics.ascent()));
        painter->fillRect(box, Qt::white);
        painter->setPen(Qt::black);
        painter->drawText(QPoint(item.x1, item.y1 + metrics.ascent()), text);
        painter->setPen(pen);
        break;
      }
    }
  }
  batch.Flush();
  painter->restore();
}

void PaintPhoto(QPainter* painter,
                const QRect& exposed,
                PhotoRenderer* renderer,
                double zoom,
                const QSize& zoomedSize,
                const std::vector<OverlayItem>& overlay,
                const LineSettings& lines,
                LineMedium medium,
                OverlayLabelCache* labels) {
  renderer->Paint(painter, exposed, zoom);
  const QRegion outside = QRegion(exposed).subtracted(QRegion(QRect(QPoint(0, 0), zoomedSize)));
  for (const QRect& strip : outside) {
    painter->fillRect(strip, Qt::white);
  }
  PaintOverlay(painter, overlay, lines, medium, labels, exposed);
}

}  // namespace tavrix
