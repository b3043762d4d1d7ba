#include "view/widgets/photo_painter.h"

#include "platform/qt/qt_color_port.h"
#include "platform/qt/qt_text.h"
#include "view/widgets/photo_renderer.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegion>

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
                  OverlayLabelCache* labels) {
  painter->save();
  painter->setBrush(Qt::NoBrush);
  painter->setBackgroundMode(Qt::TransparentMode);
  OverlayPen current = OverlayPen::kPick;
  painter->setPen(PenOf(current, lines, medium));
  for (const OverlayItem& item : overlay) {
    if (item.pen != current) {
      current = item.pen;
      painter->setPen(PenOf(current, lines, medium));
    }
    switch (item.shape) {
      case OverlayShape::kCircle:
        painter->drawEllipse(QPoint(item.x1, item.y1), item.x2, item.x2);
        break;
      case OverlayShape::kLine:
        painter->drawLine(item.x1, item.y1, item.x2, item.y2);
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
        painter->setPen(PenOf(current, lines, medium));
        break;
      }
    }
  }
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
  PaintOverlay(painter, overlay, lines, medium, labels);
}

}  // namespace tavrix
