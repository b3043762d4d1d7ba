#pragma once

#include <cstdint>
#include <vector>

namespace tavrix {

// A plain 8-bit luminance picture that the caller owns: `height` rows of `width` bytes, row y
// starting at bytes + y * stride. Pixel (i, j) covers the image positions i <= x < i + 1,
// j <= y < j + 1; its centre is (i + 0.5, j + 0.5).
struct LuminanceView {
  int width = 0;
  int height = 0;
  int stride = 0;  // bytes from one row to the next, at least width
  const std::uint8_t* bytes = nullptr;
};

// A luminance picture that owns its bytes (stride == width).
struct LuminanceImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bytes;

  LuminanceView View() const { return {width, height, width, bytes.data()}; }
};

// Luminance of `count` 32-bit pixels 0xAARRGGBB (alpha ignored) into `out`:
// (77 R + 150 G + 29 B + 128) / 256, the Rec. 601 weights in eighths of a percent.
void LuminanceFromRgb32(const std::uint32_t* pixels, int count, std::uint8_t* out);

// Why FindTargetCentre found no target.
enum class TargetSearchResult {
  kFound,
  kOutsideImage,  // the click or the search radius is not usable, or the picture is empty
  kLowContrast,   // nothing around the click stands out from the ground
  kNoTarget,      // no round target centred within the search radius (a cut target included)
  kTwoTargets,    // more than one target of comparable strength within the search radius
};

// The centre of a round target.
struct TargetCentre {
  TargetSearchResult result = TargetSearchResult::kNoTarget;
  double subX = 0.0;  // image positions (pixel (i, j) covers i <= x < i + 1)
  double subY = 0.0;
  int imageX = 0;  // the whole pixel position nearest (subX, subY): each coordinate rounded
  int imageY = 0;
  double diameter = 0.0;  // pixels, of the largest round part of the target
};

// Limits of the target search.
struct TargetSearchOptions {
  double minDiameter = 5.0;    // pixels; smaller blobs are noise
  double maxDiameter = 124.0;  // pixels; the search window reaches this far beyond the radius
  int minContrast = 32;        // grey levels between a target and its ground
  int levels = 12;             // thresholds tried between the darkest and brightest grey
  int minStableLevels = 3;     // thresholds at which a target must show as a round shape
  // A second target is a rival when its strength is at least this share of the strongest.
  double rivalShare = 0.4;
};

// Finds the round target (a dark or bright disc or ring on a contrasting ground, concentric
// discs and rings counted as one target) whose centre lies within `radius` image pixels of the
// click at image position (clickX, clickY), and estimates its centre to a fraction of a pixel.
//
// Method: the window around the click is cut into dark and bright regions at several grey
// thresholds (run-length connected components, dark regions 4-connected, bright ones
// 8-connected, holes filled). A region is a candidate when its filled shape is an ellipse (its
// second moments, area and row extents agree with one), it lies wholly inside the picture and its
// centre is near the click. Candidates with one centre form a target; a target must show at
// minStableLevels thresholds. Each round part of the chosen target is then measured by the
// centroid of its coverage (grey level scaled between the part and its ground, clamped to
// 0 .. 1, holes counted full) over the part and a band around it, and the parts' centres are
// averaged by their size (fitted for the slant where they differ in size). The call reads only
// the window around the click (about 2 * (radius + maxDiameter / 2) pixels square) and keeps its
// work storage per thread for the next call.
// @param image   the picture; not kept
// @param clickX  the click in image positions
// @param clickY
// @param radius  search radius in image pixels (> 0)
TargetCentre FindTargetCentre(const LuminanceView& image,
                              double clickX,
                              double clickY,
                              double radius,
                              const TargetSearchOptions& options = TargetSearchOptions());

}  // namespace tavrix
