/*
 * Converts the snap radius from window to image pixels for the target search and words the status
 * messages.
 */
#include "view/target_snap.h"

#include "text/format.h"

#include <algorithm>

namespace tavrix {

TargetCentre SnapClickToTarget(const LuminanceView& photo,
                               double imageX,
                               double imageY,
                               double zoom) {
  // Negated so that a NaN zoom is refused too.
  if (!(zoom > 0.0)) {
    return TargetCentre();
  }
  // Zoom 2 gives 6 image pixels; zoom 0.1 would give 120 and is held at 60.
  return FindTargetCentre(
      photo, imageX, imageY, std::min(kSnapWindowRadius / zoom, kSnapMaxImageRadius));
}

std::string TargetSnappedText(int dx, int dy) {
  return Format("ターゲット中心に合わせました (%i, %i)", dx, dy);
}

std::string TargetNotFoundText() { return "ターゲットが見つかりません"; }

}  // namespace tavrix
