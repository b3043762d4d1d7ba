#pragma once

#include "support/scene.h"

#include <string>

namespace tavrix::support {

// Distance between the two cameras of the stereo pair (m).
inline constexpr double kStereoBase = 2.0;

// A photo of a stereo pair in the normal case: a scene camera without distortion at (X0, -12, 3)
// looking along +Y, registered with its true orientation. Two such photos whose X0 differ by
// kStereoBase see a point at pixel (u, v) and (u - d, v), d being its disparity in pixels.
inline ScenePhoto StereoPhoto(const std::string& name, double X0) {
  ScenePhoto photo;
  photo.name = name;
  photo.truth = LookingAt(SceneCamera(), X0, -12.0, 3.0, X0, 0.0, 3.0);
  photo.start = photo.truth;
  return photo;
}

// The ground point that `left` sees at pixel (imageX, imageY) and a photo kStereoBase to its
// right sees `disparity` pixels further left on the same row: exact whole-pixel picks.
inline GroundPoint StereoPoint(const ScenePhoto& left, int imageX, int imageY, int disparity) {
  const PhotoEntry& camera = left.truth;
  const double depth = camera.cf * kStereoBase * camera.imageWidth / (camera.cw * disparity);
  return BackProjected(camera, imageX, imageY, depth);
}

}  // namespace tavrix::support
