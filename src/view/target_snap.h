#pragma once

#include "engine/target_centre.h"

#include <string>

namespace tavrix {

// Search radius of a snapping click in window pixels, whatever the zoom.
inline constexpr double kSnapWindowRadius = 12.0;
// ... but never more image pixels than this: at the smallest zooms the search window would
// otherwise grow past what one click may cost, and a target (at most 120 pixels across) whose
// centre lies farther off is not the one clicked.
inline constexpr double kSnapMaxImageRadius = 60.0;

// Snaps a click at image position (imageX, imageY) (pixel (i, j) covers i <= x < i + 1) on a
// photo shown at `zoom` window pixels per image pixel: the target centre whose centre lies
// within kSnapWindowRadius window pixels (at most kSnapMaxImageRadius image pixels) of the
// click.
TargetCentre SnapClickToTarget(const LuminanceView& photo,
                               double imageX,
                               double imageY,
                               double zoom);

// Status bar text after a click was moved onto a target centre by (dx, dy) whole pixels:
// "ターゲット中心に合わせました (dx, dy)".
std::string TargetSnappedText(int dx, int dy);

// Status bar text, and the message of tavrix-cli snap, when no target was found near a click:
// "ターゲットが見つかりません".
std::string TargetNotFoundText();

}  // namespace tavrix
