#include "view/widgets/photo_painter.h"

#include "platform/qt/qt_color_port.h"
#include "platform/qt/qt_text.h"
#include "view/widgets/photo_renderer.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QTextLayout>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace tavrix {
namespace {

// Room for a label; texts are short and drawn from their top-left corner.
constexpr int kTextBoxSize = 4096;

bool IsWhole(double value) { return value == static_cast<double>(static_cast<int>(value)); }

// Whether a picture copied by `painter` to a whole-pixel place lands on the target's pixels as
// they are: a raster painter that only moves by whole pixels and blends plainly.
bool CopiesWholePixels(const QPainter& painter) {
  const QTransform& transform = painter.transform();
  return painter.paintEngine() != nullptr &&
         painter.paintEngine()->type() == QPaintEngine::Raster &&
         transform.type() <= QTransform::TxTranslate && IsWhole(transform.dx()) &&
         IsWhole(transform.dy()) &&
         painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
         painter.opacity() == 1.0;
}

// The picture `painter` draws into when it is a plain opaque 32-bit picture that the label
// pictures may be blended into pixel by pixel: the painter draws on the picture itself (not on
// a window through a redirection), clips at most to one rectangle and has the picture to
// itself; null otherwise. `area` receives the pixels it may draw on (device coordinates).
QImage* OwnTarget(QPainter* painter, QRect* area) {
  QPaintDevice* device = painter->device();
  if (device == nullptr || device->devType() != QInternal::Image) {
    return nullptr;
  }
  auto* image = static_cast<QImage*>(device);
  if (image->format() != QImage::Format_RGB32 || image->devicePixelRatio() != 1.0 ||
      !image->isDetached()) {
    return nullptr;
  }
  *area = image->rect();
  if (painter->hasClipping()) {
    const QRegion clip = painter->clipRegion();
    if (clip.rectCount() > 1) {
      return nullptr;
    }
    const QTransform& transform = painter->transform();
    *area = area->intersected(clip.boundingRect().translated(static_cast<int>(transform.dx()),
                                                             static_cast<int>(transform.dy())));
  }
  return image;
}

// The render hints that decide how glyphs are drawn.
constexpr int kTextHints = QPainter::Antialiasing | QPainter::TextAntialiasing;

// The text settings of one label picture.
struct TextStyle {
  QFont font;
  QPen pen;
  int hints = 0;
};

// Draws `label` with its top-left corner at `at` into `target` with `style`.
void DrawLabelText(QImage* target,
                   const QPoint& at,
                   const QStaticText& label,
                   const TextStyle& style) {
  QPainter painter(target);
  painter.setRenderHints(QPainter::RenderHints(kTextHints), false);
  painter.setRenderHints(QPainter::RenderHints(style.hints), true);
  painter.setFont(style.font);
  painter.setPen(style.pen);
  painter.setBackgroundMode(Qt::TransparentMode);
  painter.drawStaticText(at, label);
}

}  // namespace

// One glyph of a label drawn alone on a transparent picture and cut to the pixels it touches:
// the alpha of a pixel is the glyph's coverage there.
struct GlyphPicture {
  QImage image;                        // null when the glyph touches no pixel
  QPoint offset;                       // of the image from the label's top-left corner
  std::vector<std::uint8_t> coverage;  // the image's alpha, row by row
};

// A label as pictures of its glyphs, in the order they are drawn: where glyphs overlap, each
// blends over the ones before it.
struct LabelPicture {
  bool inside = false;  // false: a glyph may reach past the room left around the text
  std::vector<GlyphPicture> glyphs;
  std::vector<QGlyphRun> runs;  // each glyph as a run of its own, in the same order
  QSize room;                   // the picture each glyph was drawn on
  QPoint at;                    // where the label was drawn on it
};

namespace {

// The glyphs of `label` as the text layout places them, each as a run of its own with its
// top-left corner at the label's.
std::vector<QGlyphRun> GlyphsOf(const QStaticText& label, const QFont& font) {
  QTextLayout layout(label.text(), font);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  std::vector<QGlyphRun> glyphs;
  if (!line.isValid()) {
    return glyphs;
  }
  for (const QGlyphRun& run : layout.glyphRuns()) {
    const QList<quint32> indexes = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i) {
      QGlyphRun single = run;
      single.setGlyphIndexes({indexes[i]});
      single.setPositions({positions[i]});
      glyphs.push_back(single);
    }
  }
  return glyphs;
}

// The pixels of `image` that are not transparent, as the smallest rectangle (null if none).
QRect DrawnArea(const QImage& image) {
  const int width = image.width();
  const int height = image.height();
  int left = width;
  int right = -1;
  int top = height;
  int bottom = -1;
  for (int y = 0; y < height; ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < width; ++x) {
      if (line[x] != 0) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Draws one glyph run at `at` (the label's top-left corner) into `target` with `style`.
void DrawGlyph(QImage* target, const QPoint& at, const QGlyphRun& glyph, const TextStyle& style) {
  QPainter painter(target);
  painter.setRenderHints(QPainter::RenderHints(kTextHints), false);
  painter.setRenderHints(QPainter::RenderHints(style.hints), true);
  painter.setPen(style.pen);
  painter.drawGlyphRun(at, glyph);
}

LabelPicture PictureOf(const QStaticText& label, const TextStyle& style) {
  LabelPicture picture;
  const QFontMetrics metrics(style.font);
  // Room around the text box for any bearing or overhang: a line height on every side (a glyph
  // that reaches beyond it leaves the label to be drawn as text).
  const int margin = metrics.height();
  const QSize size = label.size().toSize();
  picture.at = QPoint(margin, margin);
  picture.room = QSize(size.width() + 2 * margin, size.height() + 2 * margin);
  picture.inside = true;
  picture.runs = GlyphsOf(label, style.font);
  for (const QGlyphRun& glyph : picture.runs) {
    QImage drawn(picture.room, QImage::Format_ARGB32_Premultiplied);
    if (drawn.isNull()) {
      picture.inside = false;
      return picture;
    }
    drawn.fill(Qt::transparent);
    DrawGlyph(&drawn, picture.at, glyph, style);
    const QRect area = DrawnArea(drawn);
    GlyphPicture made;
    if (!area.isNull()) {
      picture.inside = picture.inside && area.left() > 0 && area.top() > 0 &&
                       area.right() < drawn.width() - 1 && area.bottom() < drawn.height() - 1;
      made.offset = area.topLeft() - picture.at;
      made.image = drawn.copy(area);
      made.coverage.reserve(static_cast<size_t>(area.width() * area.height()));
      for (int y = 0; y < area.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(made.image.constScanLine(y));
        for (int x = 0; x < area.width(); ++x) {
          made.coverage.push_back(static_cast<std::uint8_t>(qAlpha(line[x])));
        }
      }
    }
    picture.glyphs.push_back(std::move(made));
  }
  return picture;
}

// An opaque picture of `size` whose every pixel is pixel(x, y); null when out of memory.
template <typename Pixel>
QImage OpaquePicture(const QSize& size, const Pixel& pixel) {
  QImage image(size, QImage::Format_RGB32);
  const int width = image.width();
  const int height = image.height();
  for (int y = 0; y < height; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      line[x] = pixel(x, y);
    }
  }
  return image;
}

}  // namespace

// What glyphs of one colour, font and hints leave on an opaque 32-bit picture, learned from the
// painter itself: for a glyph coverage (a glyph picture's alpha) and the value of one colour
// channel under it, the channel's value after the glyph is drawn. The painter blends text with
// a gamma correction that no composition of pictures reproduces, but each channel's result is
// a function of the coverage and that channel alone; the table holds that function where it was
// seen, and stops being used if it ever was not a function.
class GlyphBlendTable {
 public:
  // False once a result was found that is not a function of coverage and channel value: then
  // no picture is blended by the table any more.
  bool Consistent() const { return consistent_; }

  // Whether every coverage of every glyph of `picture` has been learned.
  bool Knows(const LabelPicture& picture) const {
    if (!consistent_) {
      return false;
    }
    for (const GlyphPicture& glyph : picture.glyphs) {
      for (const std::uint8_t c : glyph.coverage) {
        if (!known_[c]) {
          return false;
        }
      }
    }
    return true;
  }

  // Draws each glyph of `picture` alone over uniform backgrounds of every channel value and
  // learns the results of the coverages not seen before, checking those of the known ones.
  // The glyphs are drawn side by side, one room apart, so that none covers another's pixels.
  // False when a result is not a function of coverage and channel value.
  bool Learn(const LabelPicture& picture, const TextStyle& style) {
    if (!consistent_ || picture.runs.size() != picture.glyphs.size()) {
      return false;
    }
    std::array<bool, 256> learning{};
    bool anyNew = false;
    for (const GlyphPicture& glyph : picture.glyphs) {
      for (const std::uint8_t c : glyph.coverage) {
        if (!known_[c]) {
          learning[c] = true;
          anyNew = true;
        }
      }
    }
    if (!anyNew) {
      return true;
    }
    const int count = static_cast<int>(picture.glyphs.size());
    const QSize size(picture.room.width() * count, picture.room.height());
    QImage drawn(size, QImage::Format_RGB32);
    if (drawn.isNull()) {
      return false;
    }
    // Grey first, so that every channel of a new coverage runs through all its values; then the
    // channels apart, which must give the same results.
    for (const bool grey : {true, false}) {
      for (int v = 0; v < 256; ++v) {
        const std::array<int, 3> under =
            grey ? std::array<int, 3>{v, v, v} : std::array<int, 3>{v, 255 - v, (v * 7) & 0xff};
        const QRgb background = qRgb(under[0], under[1], under[2]);
        drawn.fill(background);
        {
          QPainter painter(&drawn);
          painter.setRenderHints(QPainter::RenderHints(kTextHints), false);
          painter.setRenderHints(QPainter::RenderHints(style.hints), true);
          painter.setPen(style.pen);
          for (int g = 0; g < count; ++g) {
            painter.drawGlyphRun(picture.at + QPoint(g * picture.room.width(), 0),
                                 picture.runs[static_cast<size_t>(g)]);
          }
        }
        // Each glyph's own pixels; the check of the label's blend covers the rest of its room.
        for (int g = 0; g < count; ++g) {
          const GlyphPicture& glyph = picture.glyphs[static_cast<size_t>(g)];
          const QPoint origin = picture.at + glyph.offset + QPoint(g * picture.room.width(), 0);
          const int width = glyph.image.width();
          for (int y = 0; y < glyph.image.height(); ++y) {
            const QRgb* line =
                reinterpret_cast<const QRgb*>(drawn.constScanLine(origin.y() + y)) + origin.x();
            const std::uint8_t* covered = glyph.coverage.data() + static_cast<size_t>(y * width);
            for (int x = 0; x < width; ++x) {
              const int c = covered[x];
              if (c == 0 ? line[x] != background
                         : !Record(c, under, line[x], grey && learning[static_cast<size_t>(c)])) {
                return consistent_ = false;
              }
            }
          }
        }
      }
    }
    for (size_t c = 1; c < 256; ++c) {
      known_[c] = known_[c] || learning[c];
    }
    return true;
  }

  // Blends the glyphs of `picture`, its top-left corner at `at`, into `target` (RGB32) in their
  // order, clipped to it.
  void Blend(const LabelPicture& picture, const QPoint& at, QImage* target) const {
    uchar* bits = target->bits();
    const qsizetype stride = target->bytesPerLine();
    for (const GlyphPicture& glyph : picture.glyphs) {
      BlendGlyph(glyph.coverage.data(),
                 glyph.image.width(),
                 glyph.image.height(),
                 at + glyph.offset,
                 bits,
                 stride,
                 target->rect());
    }
  }

  // Blends one glyph's `coverage` (`width` x `height`, row by row) with its top-left corner at
  // `corner` into the RGB32 pixels `bits` (`stride` bytes a row), clipped to `area`, which lies
  // inside them.
  void BlendGlyph(const std::uint8_t* coverage,
                  int width,
                  int height,
                  const QPoint& corner,
                  uchar* bits,
                  qsizetype stride,
                  const QRect& area) const {
    const int left = std::max(corner.x(), area.left());
    const int right = std::min(corner.x() + width, area.right() + 1);
    const int top = std::max(corner.y(), area.top());
    const int bottom = std::min(corner.y() + height, area.bottom() + 1);
    for (int y = top; y < bottom; ++y) {
      const std::uint8_t* from = coverage + static_cast<size_t>((y - corner.y()) * width);
      QRgb* to = reinterpret_cast<QRgb*>(bits + y * stride);
      for (int x = left; x < right; ++x) {
        const std::uint8_t c = from[x - corner.x()];
        if (c != 0) {
          const QRgb under = to[x];
          const auto& rows = values_[c];
          to[x] = 0xff000000u | (static_cast<QRgb>(rows[0][qRed(under)]) << 16) |
                  (static_cast<QRgb>(rows[1][qGreen(under)]) << 8) | rows[2][qBlue(under)];
        }
      }
    }
  }

 private:
  // Writes (`learn`) or checks the result `after` of coverage `c` over the channel values
  // `under`.
  bool Record(int c, const std::array<int, 3>& under, QRgb after, bool learn) {
    const std::array<int, 3> result = {qRed(after), qGreen(after), qBlue(after)};
    for (size_t channel = 0; channel < 3; ++channel) {
      std::uint8_t& value =
          values_[static_cast<size_t>(c)][channel][static_cast<size_t>(under[channel])];
      if (learn) {
        value = static_cast<std::uint8_t>(result[channel]);
      } else if (value != result[channel]) {
        return false;
      }
    }
    return true;
  }

  // values_[coverage][channel][value under the glyph]; channels red, green, blue.
  std::array<std::array<std::array<std::uint8_t, 256>, 3>, 256> values_{};
  std::array<bool, 256> known_{true};  // coverage 0 leaves every pixel as it is
  bool consistent_ = true;
};

namespace {

// The table of a colour, font and hints, made on first use (null once kMaxTables are made:
// those labels are drawn as text); painting runs on the user-interface thread only.
GlyphBlendTable* BlendTableOf(const TextStyle& style) {
  constexpr size_t kMaxTables = 32;  // about 200 KB each; a run uses a few colours
  struct Entry {
    QString font;
    QRgb colour;
    int hints;
    std::unique_ptr<GlyphBlendTable> table;
  };
  static std::vector<Entry> tables;
  const QString font = style.font.key();
  const QRgb colour = style.pen.color().rgba();
  for (const Entry& entry : tables) {
    if (entry.font == font && entry.colour == colour && entry.hints == style.hints) {
      return entry.table.get();
    }
  }
  if (tables.size() >= kMaxTables) {
    return nullptr;
  }
  tables.push_back({font, colour, style.hints, std::make_unique<GlyphBlendTable>()});
  return tables.back().table.get();
}

// A pattern of `size` in which neighbouring pixels differ (`which` 0 or 1), cut from a picture
// made once.
QImage PatternOf(const QSize& size, int which) {
  static const std::array<QImage, 2> patterns = {
      OpaquePicture(
          QSize(512, 256),
          [](int x, int y) {
            return qRgb((x * 37 + y * 11) & 0xff, (x * 13 + y * 71) & 0xff, (x * 5 + y * 3) & 0xff);
          }),
      OpaquePicture(QSize(512, 256), [](int x, int y) {
        return qRgb((x * 23 + y * 59) & 0xff, (x * 91 + y * 7) & 0xff, (x * 47 + y * 29) & 0xff);
      })};
  const QImage& pattern = patterns[static_cast<size_t>(which)];
  if (size.width() > pattern.width() || size.height() > pattern.height()) {
    return QImage();
  }
  return pattern.copy(QRect(QPoint(0, 0), size));
}

// Whether blending `picture` by `table` gives the pixels of drawing the label, over two patterns
// in which neighbouring pixels differ.
bool BlendMatchesText(const LabelPicture& picture,
                      const GlyphBlendTable& table,
                      const QStaticText& label,
                      const TextStyle& style) {
  for (const int which : {0, 1}) {
    QImage drawn = PatternOf(picture.room, which);
    QImage blended = PatternOf(picture.room, which);
    if (drawn.isNull() || blended.isNull()) {
      return false;
    }
    DrawLabelText(&drawn, picture.at, label, style);
    table.Blend(picture, picture.at, &blended);
    if (drawn != blended) {
      return false;
    }
  }
  return true;
}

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
// The box an item may touch, overestimated as the class comment of ItemReach says, in 64 bits
// (any int coordinate plus a margin fits, and the text length is bounded before it is
// multiplied); false when the item has no such bound (a notice, a very long text).
struct ReachBox {
  std::int64_t left = 0;
  std::int64_t top = 0;
  std::int64_t right = 0;
  std::int64_t bottom = 0;
};
constexpr size_t kLongText = 256;  // longer texts are simply drawn

bool ReachOf(const OverlayItem& item,
             std::int64_t strokeMargin,
             std::int64_t textMargin,
             std::int64_t charWidth,
             ReachBox* box) {
  const std::int64_t x1 = item.x1;
  const std::int64_t y1 = item.y1;
  const std::int64_t x2 = item.x2;
  const std::int64_t y2 = item.y2;
  switch (item.shape) {
    case OverlayShape::kCircle: {
      const std::int64_t reach = std::abs(x2) + strokeMargin;
      *box = {x1 - reach, y1 - reach, x1 + reach, y1 + reach};
      return true;
    }
    case OverlayShape::kLine:
      *box = {std::min(x1, x2) - strokeMargin,
              std::min(y1, y2) - strokeMargin,
              std::max(x1, x2) + strokeMargin,
              std::max(y1, y2) + strokeMargin};
      return true;
    case OverlayShape::kText: {
      if (item.text.size() > kLongText) {
        return false;
      }
      const std::int64_t width = static_cast<std::int64_t>(item.text.size()) * charWidth;
      *box = {x1 - textMargin, y1 - textMargin, x1 + width + textMargin, y1 + 2 * textMargin};
      return true;
    }
    case OverlayShape::kNotice:
      break;
  }
  return false;
}

std::int64_t StrokeMarginOf(const QPen& pen) { return static_cast<std::int64_t>(pen.widthF()) + 2; }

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

  void SetPen(const QPen& pen) { strokeMargin_ = StrokeMarginOf(pen); }

  bool MayTouch(const OverlayItem& item) const {
    if (all_) {
      return true;
    }
    ReachBox box;
    if (!ReachOf(item, strokeMargin_, textMargin_, charWidth_, &box)) {
      return true;
    }
    return box.right >= visible_.left() && box.left <= visible_.right() &&
           box.bottom >= visible_.top() && box.top <= visible_.bottom();
  }

 private:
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
  explicit CircleStamps(QPainter* painter)
      : painter_(painter),
        usable_(CopiesWholePixels(*painter) && !painter->testRenderHint(QPainter::Antialiasing)) {}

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

  QPainter* painter_;
  bool usable_ = false;
  QImage stamp_;
  QPen stampPen_;
  int radius_ = -1;
};

}  // namespace

// The label pictures of every view, shared: views of the same photo size show the same point
// numbers in the same colours, and each picture is made and checked once. Pictures are found by
// font, hints, colour and text; the user-interface thread alone uses them.
struct OverlayLabelCache::SharedPictures {
  static constexpr size_t kMaxPictures = 16384;  // then they are made again as needed

  std::vector<Picture> pictures;
  std::vector<Span> spans;
  std::vector<std::uint8_t> coverage;
  std::unordered_map<std::string, int> index;  // key -> pictures[...]
  unsigned generation = 0;                     // counts the times everything was forgotten

  static SharedPictures& Instance() {
    static SharedPictures shared;
    return shared;
  }
};

OverlayLabelCache::Entry& OverlayLabelCache::Find(const std::string& text) {
  const auto found = labels_.find(text);
  if (found != labels_.end()) {
    return found->second;
  }
  if (labels_.size() >= kMaxLabels) {
    labels_.clear();
    turns_.clear();
  }
  Entry entry;
  entry.text = QStaticText(ToQString(text));
  entry.text.setTextFormat(Qt::PlainText);
  return labels_.emplace(text, std::move(entry)).first->second;
}

const QStaticText& OverlayLabelCache::Label(const std::string& text) { return Find(text).text; }

size_t OverlayLabelCache::BlendedLabels() const {
  return static_cast<size_t>(std::count_if(
      turns_.begin(), turns_.end(), [](const Turn& turn) { return turn.picture >= 0; }));
}

QImage* OverlayLabelCache::Begin(QPainter* painter, bool copies) {
  turn_ = 0;
  QImage* target = copies ? OwnTarget(painter, &targetArea_) : nullptr;
  if (target == nullptr) {
    return nullptr;
  }
  const int hints = static_cast<int>(painter->renderHints()) & kTextHints;
  if (hints != pictureHints_ || painter->font() != pictureFont_ || pictureKey_.empty()) {
    // The pictures of another font or hints are not this painter's glyphs.
    for (auto& [text, entry] : labels_) {
      entry.draws = 0;
    }
    turns_.clear();
    pictureFont_ = painter->font();
    pictureHints_ = hints;
    pictureKey_ = pictureFont_.key().toStdString() + '\n' + std::to_string(hints) + '\n';
  }
  if (SharedPictures::Instance().generation != generation_) {
    turns_.clear();
    generation_ = SharedPictures::Instance().generation;
  }
  return target;
}

void OverlayLabelCache::Draw(QPainter* painter,
                             const QPoint& at,
                             const std::string& text,
                             QImage* target) {
  const SharedPictures& shared = SharedPictures::Instance();
  const size_t index = turn_++;
  const QPen& pen = painter->pen();
  const QRgb colour = pen.color().rgba();
  if (target != nullptr && index < turns_.size()) {
    // A repaint draws the labels of the last one in the same order: the picture it blended at
    // this place serves again if text and colour are the same.
    const Turn& turn = turns_[index];
    if (turn.picture >= 0 && turn.colour == colour && turn.length == text.size() &&
        std::equal(text.begin(), text.end(), turn.text.begin())) {
      const Picture& picture = shared.pictures[static_cast<size_t>(turn.picture)];
      if (picture.table->Consistent()) {
        BlendPicture(picture, painter, at, target);
        return;
      }
    }
  }
  Entry& entry = Find(text);
  const int made =
      target != nullptr && qAlpha(colour) == 255 && pen.brush().style() == Qt::SolidPattern
          ? PictureFor(&entry, text, painter)
          : -1;
  if (index <= turns_.size() && text.size() <= Turn().text.size()) {
    Turn turn;
    std::copy(text.begin(), text.end(), turn.text.begin());
    turn.length = static_cast<std::uint8_t>(text.size());
    turn.colour = colour;
    turn.picture = made;
    if (index < turns_.size()) {
      turns_[index] = turn;
    } else {
      turns_.push_back(turn);
    }
  }
  if (made >= 0 && shared.pictures[static_cast<size_t>(made)].table->Consistent()) {
    BlendPicture(shared.pictures[static_cast<size_t>(made)], painter, at, target);
  } else {
    painter->drawStaticText(at, entry.text);
  }
}

int OverlayLabelCache::PictureFor(Entry* entry, const std::string& text, QPainter* painter) {
  SharedPictures& shared = SharedPictures::Instance();
  const QRgb colour = painter->pen().color().rgba();
  std::string key = pictureKey_;
  key += std::to_string(colour);
  key += '\n';
  key += text;
  const auto found = shared.index.find(key);
  if (found != shared.index.end()) {
    return shared.pictures[static_cast<size_t>(found->second)].usable ? found->second : -1;
  }
  if (entry->draws < 2) {
    ++entry->draws;
  }
  if (entry->draws < 2) {
    return -1;
  }
  if (shared.pictures.size() >= SharedPictures::kMaxPictures) {
    // Every view forgets the places of its pictures at its next Begin.
    shared.pictures.clear();
    shared.spans.clear();
    shared.coverage.clear();
    shared.index.clear();
    ++shared.generation;
    turns_.clear();
    generation_ = shared.generation;
  }
  // Drawn a second time: worth a picture, which is used only where it gives the text's pixels.
  const TextStyle style{pictureFont_, painter->pen(), pictureHints_};
  GlyphBlendTable* table = BlendTableOf(style);
  const LabelPicture label = table != nullptr ? PictureOf(entry->text, style) : LabelPicture();
  Picture made;
  made.table = table;
  made.usable = table != nullptr && label.inside &&
                (table->Knows(label) || table->Learn(label, style)) && table->Knows(label) &&
                BlendMatchesText(label, *table, entry->text, style);
  if (made.usable) {
    made.firstSpan = shared.spans.size();
    for (const GlyphPicture& glyph : label.glyphs) {
      Span span;
      span.offset = glyph.offset;
      span.width = glyph.image.width();
      span.height = glyph.image.height();
      span.start = shared.coverage.size();
      shared.coverage.insert(shared.coverage.end(), glyph.coverage.begin(), glyph.coverage.end());
      shared.spans.push_back(span);
    }
    made.spanCount = shared.spans.size() - made.firstSpan;
  }
  const int index = static_cast<int>(shared.pictures.size());
  shared.pictures.push_back(made);
  shared.index.emplace(std::move(key), index);
  return made.usable ? index : -1;
}

void OverlayLabelCache::BlendPicture(const Picture& picture,
                                     QPainter* painter,
                                     const QPoint& at,
                                     QImage* target) const {
  const SharedPictures& shared = SharedPictures::Instance();
  const QTransform& transform = painter->transform();
  const QPoint device =
      at + QPoint(static_cast<int>(transform.dx()), static_cast<int>(transform.dy()));
  uchar* bits = target->bits();
  const qsizetype stride = target->bytesPerLine();
  for (size_t i = picture.firstSpan; i < picture.firstSpan + picture.spanCount; ++i) {
    const Span& span = shared.spans[i];
    picture.table->BlendGlyph(shared.coverage.data() + span.start,
                              span.width,
                              span.height,
                              device + span.offset,
                              bits,
                              stride,
                              targetArea_);
  }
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
  QImage* labelTarget =
      labels != nullptr ? labels->Begin(painter, CopiesWholePixels(*painter)) : nullptr;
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
          labels->Draw(painter, QPoint(item.x1, item.y1), item.text, labelTarget);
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

std::optional<QRect> OverlayChangeArea(const std::vector<OverlayItem>& before,
                                       const std::vector<OverlayItem>& after,
                                       const QFont& font,
                                       const LineSettings& lines,
                                       LineMedium medium) {
  const QFontMetrics metrics(font);
  const std::int64_t textMargin = metrics.height() + metrics.maxWidth();
  const std::int64_t charWidth = metrics.maxWidth();
  // The stroke margin of each pen, found once.
  std::array<std::int64_t, static_cast<size_t>(OverlayPen::kResidualMarked) + 1> strokeMargins;
  strokeMargins.fill(-1);
  const auto strokeMargin = [&](OverlayPen pen) {
    const size_t index = static_cast<size_t>(pen);
    if (index >= strokeMargins.size()) {
      return StrokeMarginOf(PenOf(pen, lines, medium));
    }
    if (strokeMargins[index] < 0) {
      strokeMargins[index] = StrokeMarginOf(PenOf(pen, lines, medium));
    }
    return strokeMargins[index];
  };
  bool any = false;
  ReachBox area;
  const auto add = [&](const OverlayItem& item) {
    ReachBox box;
    if (!ReachOf(item, strokeMargin(item.pen), textMargin, charWidth, &box)) {
      return false;
    }
    area = any ? ReachBox{std::min(area.left, box.left),
                          std::min(area.top, box.top),
                          std::max(area.right, box.right),
                          std::max(area.bottom, box.bottom)}
               : box;
    any = true;
    return true;
  };
  const size_t count = std::max(before.size(), after.size());
  for (size_t i = 0; i < count; ++i) {
    const OverlayItem* a = i < before.size() ? &before[i] : nullptr;
    const OverlayItem* b = i < after.size() ? &after[i] : nullptr;
    if (a != nullptr && b != nullptr && a->shape == b->shape && a->pen == b->pen &&
        a->x1 == b->x1 && a->y1 == b->y1 && a->x2 == b->x2 && a->y2 == b->y2 &&
        a->text == b->text) {
      continue;
    }
    if ((a != nullptr && !add(*a)) || (b != nullptr && !add(*b))) {
      return std::nullopt;
    }
  }
  if (!any) {
    return QRect();
  }
  // Far beyond any window: the change has no useful bound there.
  constexpr std::int64_t kLimit = 1 << 28;
  if (area.left < -kLimit || area.top < -kLimit || area.right > kLimit || area.bottom > kLimit) {
    return std::nullopt;
  }
  return QRect(QPoint(static_cast<int>(area.left), static_cast<int>(area.top)),
               QPoint(static_cast<int>(area.right), static_cast<int>(area.bottom)));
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
