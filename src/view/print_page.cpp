/*
 * Lays out one photo for printing as plain data: the scaled image, the overlay items on it and the
 * text lines below. PrintSourceOf gathers the inputs and BuildPrintLayout does the rest in a fixed
 * order. The zoom comes first, since the overlay and the start of the text depend on it; then come
 * the text, its font size and the line height that places the lines. Fonts are reached only
 * through the PrintTextMeasure passed in.
 */
#include "view/print_page.h"

#include "app/display_switches.h"
#include "app/main_frame_state.h"
#include "app/my_tavrix_doc.h"
#include "store/data.h"
#include "text/format.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace tavrix {
namespace {

constexpr int kUnitsPerPageWidth = 200;
// The font never shrinks below this; a line that needs less cannot be read anyway.
constexpr double kSmallestPointSize = 1.0;
// Widths follow the point size closely but not exactly (hinting, rounding of advances), so a
// size scaled to fit may still be a hair too wide; each further round shrinks a little more.
constexpr int kFitRounds = 20;
// After the proportional first round, up to nineteen more rounds take off at least 0.5 % each,
// together about 9 % or more if all of them run.
constexpr double kFitStep = 0.995;
// The first, proportional step aims this little below the width, so that rounding in the size
// arithmetic alone cannot leave the widest line a hair too wide.
constexpr double kFitMargin = 1.0 - 1e-9;

// The line of one control point of `kind`: the coordinates its kind leaves open are blank.
std::string ControlPointLine(ControlPointKind kind, const ControlPoint& p) {
  // A blank coordinate is eight spaces, the width of %8.3f, so the columns stay aligned as long as
  // the values fit in eight characters.
  switch (kind) {
    case ControlPointKind::PlaneAndHeight:
      return Format("　Ｎｏ．%2i、Ｘ：%8.3f、　Ｙ：%8.3f、　Z：%8.3f", p.number, p.X, p.Y, p.Z);
    case ControlPointKind::Plane:
      return Format("　Ｎｏ．%2i、Ｘ：%8.3f、　Ｙ：%8.3f、　Z：        ", p.number, p.X, p.Y);
    case ControlPointKind::Height:
      return Format("　Ｎｏ．%2i、Ｘ：        、　Ｙ：        、　Z：%8.3f", p.number, p.Z);
    case ControlPointKind::XOnly:
      return Format("　Ｎｏ．%2i、Ｘ：%8.3f、　Ｙ：        、　Z：        ", p.number, p.X);
    case ControlPointKind::XZ:
      return Format("　Ｎｏ．%2i、Ｘ：%8.3f、　Ｙ：        、　Z：%8.3f", p.number, p.X, p.Z);
    case ControlPointKind::YZ:
      return Format("　Ｎｏ．%2i、Ｘ：        、　Ｙ：%8.3f、　Z：%8.3f", p.number, p.Y, p.Z);
    // Gives the empty string; PrintTextLines stops its loop before this kind.
    case ControlPointKind::PassPoint:
      break;
  }
  return std::string();
}

// The result is 0 for an empty list. A NaN width is passed over, because std::max keeps its first
// argument when the comparison fails; an infinite width does get through, and FitTextPointSize
// stops on it.
double WidestLine(const std::vector<std::string>& lines,
                  double pointSize,
                  PrintTextMeasure* measure) {
  double widest = 0.0;
  for (const std::string& line : lines) {
    widest = std::max(widest, measure->TextWidth(line, pointSize));
  }
  return widest;
}

}  // namespace

// The switches and the store are borrowed from `frame`, not copied, so the frame has to outlive
// the returned source.
PrintSource PrintSourceOf(const CMyTavrixDoc& document, CMainFrameState* frame) {
  const CMyTavrixView& view = document.view();
  PrintSource source;
  source.name = document.title();
  source.registered = document.registered != 0;
  source.imageLoaded = view.imageLoaded;
  source.imageWidth = view.imageWidth;
  source.imageHeight = view.imageHeight;
  source.photoCentre = view.photoCentre;
  source.switches = &frame->switches;
  source.store = frame->store();
  return source;
}

// A page 4800 units wide gives u = 24. Below 200 units the result is 0, and with it every marker
// size from PrintOverlayMetrics.
int PrintUnit(int pageWidth) { return pageWidth / kUnitsPerPageWidth; }

OverlayMetrics PrintOverlayMetrics(int unit) {
  OverlayMetrics metrics;
  metrics.circleRadius = unit;
  metrics.labelOffsetX = 2 * unit;
  metrics.labelOffsetY = -3 * unit;
  metrics.crossHalf = 2 * unit;
  metrics.axisLetterDistance = 3 * unit;
  return metrics;
}

std::vector<std::string> PrintTextLines(const std::string& name,
                                        const PhotoEntry& photo,
                                        int imageWidth,
                                        int imageHeight,
                                        int pointCount,
                                        const ControlPoint* points,
                                        const KindLists& lists) {
  std::vector<std::string> lines;
  lines.push_back(Format("＜標定要素：%s＞", name.c_str()));
  lines.push_back(Format("焦点距離（ｍｍ）：%8.3f", photo.cf));
  lines.push_back(Format("画面サイズ（ｍｍ）Ｘ：%8.3f、　Y：%8.3f", photo.cw, photo.ch));
  lines.push_back(Format("画面サイズ（ピクセル）Ｘ：%8i、　Ｙ：%8i", imageWidth, imageHeight));
  lines.push_back(Format(
      "投影中心の測地座標（ｍ）Ｘ：%8.3f、　Ｙ：%8.3f、　Z：%8.3f", photo.X0, photo.Y0, photo.Z0));
  lines.push_back(Format(
      "カメラの修正回転角度（度）Ｘ軸まわり：%10.4f、　Ｙ軸まわり：%10.4f、　Z軸まわり：%10.4f",
      photo.omega,
      photo.phi,
      photo.kappa));
  lines.push_back(Format("主点位置のずれ（ｍｍ）Ｘ：%10.6f、　Ｙ：%10.6f", photo.x0, photo.y0));
  lines.push_back(Format(
      "歪曲収差係数　Ｋ１：%10.6f、　Ｋ２：%10.6f、　Ｋ３：%10.6f、　Ｐ１：%10.6f、　Ｐ２：%10.6f",
      photo.k1,
      photo.k2,
      photo.k3,
      photo.kp1,
      photo.kp2));
  lines.push_back(Format("平面度歪み係数　Ｐ１：%10.6f、　Ｐ２：%10.6f、　Ｐ３：%10.6f",
                         photo.p1,
                         photo.p2,
                         photo.p3));
  lines.push_back(Format("　　　　　　　　Ｐ４：%10.6f、　Ｐ５：%10.6f、　Ｐ６：%10.6f",
                         photo.p4,
                         photo.p5,
                         photo.p6));
  lines.push_back("標定点の測地座標（ｍ）");
  // Relies on PassPoint having a higher index than the kinds to be listed; a kind numbered after
  // it would not be printed.
  for (int kind = 0; kind < KindIndex(ControlPointKind::PassPoint); ++kind) {
    const KindList& list = lists[static_cast<size_t>(kind)];
    // The stored count is capped before it drives the index below; a zero or negative count lists
    // nothing.
    const int count = std::min(list.count, StoreLimits::maxKindListLength);
    for (int k = 0; k < count; ++k) {
      const int index = list.indices[static_cast<size_t>(k)];
      // Drops just this entry, so the other points of the list are still printed.
      if (index < 0 || index >= pointCount) {
        continue;
      }
      lines.push_back(ControlPointLine(static_cast<ControlPointKind>(kind), points[index]));
    }
  }
  return lines;
}

// Measures, scales and measures again until the widest line fits. With a page width of 4000 and a
// widest line of 5000 at size 10, the first round gives just under 8; if that still measures 4004,
// the ratio 0.999 is replaced by 0.995 and the size becomes about 7.96.
double FitTextPointSize(const std::vector<std::string>& lines,
                        int pageWidth,
                        PrintTextMeasure* measure) {
  double size = kPrintFontPointSize;
  if (lines.empty() || pageWidth <= 0) {
    return size;
  }
  for (int round = 0; round < kFitRounds && size > kSmallestPointSize; ++round) {
    const double widest = WidestLine(lines, size, measure);
    // A width that is not finite would spoil the ratio, so the current size is kept.
    if (!std::isfinite(widest) || widest <= pageWidth) {
      break;
    }
    const double ratio = pageWidth / widest;
    size *= round == 0 ? ratio * kFitMargin : std::min(ratio, kFitStep);
  }
  // One strong shrink can jump below the floor: a ratio of 0.05 gives 0.5, which is raised to 1
  // here, and the line then stays wider than the page.
  return std::max(size, kSmallestPointSize);
}

// With an image height of 3000, a line height of 25 and a page height of 3100, the step is 37: the
// lines go to y = 3037 and 3074 (foot 3099), the third would start at 3111 and so opens page 1 at
// y = 0, and the fourth follows at 37.
std::vector<PrintLine> PlaceTextLines(const std::vector<std::string>& texts,
                                      int imageHeight,
                                      int lineHeight,
                                      int pageHeight,
                                      int* pageCount) {
  const int step = static_cast<int>(1.5 * lineHeight);
  std::vector<PrintLine> lines;
  lines.reserve(texts.size());
  int page = 0;
  int y = imageHeight;
  for (const std::string& text : texts) {
    y += step;
    // A text opens at most one new page and is then placed without another check, so a line taller
    // than the page still gets a place.
    if (y != 0 && y + lineHeight > pageHeight) {
      ++page;
      y = 0;
    }
    lines.push_back({text, page, 0, y});
  }
  if (pageCount != nullptr) {
    *pageCount = page + 1;
  }
  return lines;
}

PrintLayout BuildPrintLayout(const PrintSource& source,
                             int pageWidth,
                             int pageHeight,
                             PrintTextMeasure* measure) {
  PrintLayout layout;
  layout.unit = PrintUnit(pageWidth);
  layout.metrics = PrintOverlayMetrics(layout.unit);
  // Also guards the divisions by the image size below. The layout returned here keeps hasImage
  // false and a page count of 1.
  if (!source.imageLoaded || source.imageWidth <= 0 || source.imageHeight <= 0 || pageWidth <= 0 ||
      pageHeight <= 0) {
    return layout;
  }
  layout.hasImage = true;
  layout.zoom = static_cast<double>(pageWidth) / source.imageWidth;
  // A 6000 x 4000 image on a 4800 x 3000 page gets zoom 0.8 by width, which makes it 3200 high, so
  // the zoom becomes 0.75 and the image 4500 x 3000.
  if (ZoomedLength(source.imageHeight, layout.zoom) > pageHeight) {
    layout.zoom = static_cast<double>(pageHeight) / source.imageHeight;
  }
  layout.imageWidth = ZoomedLength(source.imageWidth, layout.zoom);
  layout.imageHeight = ZoomedLength(source.imageHeight, layout.zoom);

  static const DisplaySwitches kDefaultSwitches;
  // Must live until BuildOverlay returns, because input.data points into it.
  auto overlayData = std::make_unique<OverlayData>();
  OverlayInput input;
  input.switches = source.switches != nullptr ? source.switches : &kDefaultSwitches;
  input.registered = source.registered;
  input.drawPickMarker = false;
  input.zoom = layout.zoom;
  input.photoCentre = source.photoCentre;
  // The lookups get the address of this copy, so source.name, printed in the heading, stays as it
  // was given.
  std::string name = source.name;
  if (source.registered && source.store != nullptr &&
      source.store->GetOverlayData(-1, &name, overlayData.get()) != 0) {
    input.data = overlayData.get();
  }
  BuildOverlay(input, layout.metrics, &layout.overlay);

  std::vector<std::string> texts;
  PhotoEntry photo;
  int pointCount = 0;
  auto points = std::make_unique<std::array<ControlPoint, StoreLimits::maxControlPoints>>();
  KindLists lists;
  // Each lookup runs only if the one before it succeeded. If one fails, `texts` stays empty, while
  // the image and the overlay built above are kept.
  if (source.registered && source.store != nullptr &&
      source.store->GetPhoto(-1, &name, &photo) != 0 &&
      source.store->GetControlPoints(-1, &name, &pointCount, points.get(), &lists) != 0) {
    texts = PrintTextLines(source.name,
                           photo,
                           source.imageWidth,
                           source.imageHeight,
                           pointCount,
                           points->data(),
                           lists);
  }
  // Without texts this returns the default size unmeasured, but the line height is still asked
  // for, so `measure` must not be null.
  layout.pointSize = FitTextPointSize(texts, pageWidth, measure);
  layout.lineHeight = measure->LineHeight(layout.pointSize);
  layout.lines =
      PlaceTextLines(texts, layout.imageHeight, layout.lineHeight, pageHeight, &layout.pageCount);
  return layout;
}

}  // namespace tavrix
