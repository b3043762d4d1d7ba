#pragma once

#include <vector>

namespace tavrix {

struct PhotoEntry;

// A position on a photo in pixels with its fractions kept (x from the left, y downwards), on the
// pixel grid of the camera model: pixel (i, j) covers i .. i + 1 and j .. j + 1.
struct FractionalPixel {
  double x = 0.0;
  double y = 0.0;
};

// A straight line in ground coordinates (m): origin and unit direction.
struct GroundRay {
  double X = 0.0;
  double Y = 0.0;
  double Z = 0.0;
  double dX = 0.0;
  double dY = 0.0;
  double dZ = 0.0;
};

// The ray of the camera of `photo` (angles in radians) through pixel position `pixel`: from the
// projection centre towards the ground points whose collinearity image is the pixel's
// distortion-corrected image-plane position (CorrectedX, CorrectedY), in front of the camera.
// False when the camera values give no direction (a zero focal length or sensor size, or values
// that are not finite).
bool PixelRay(const PhotoEntry& photo, FractionalPixel pixel, GroundRay* ray);

// The depth range of an epipolar line between two cameras whose projection centres lie
// `baseline` metres apart: from kEpipolarNearShare to kEpipolarFarShare times the baseline in
// front of the picking camera.
inline constexpr double kEpipolarNearShare = 0.05;
inline constexpr double kEpipolarFarShare = 1000.0;
inline constexpr int kEpipolarSamples = 160;  // ray points per line

// The epipolar line on photo `to` of the pick at pixel position `pick` on photo `from` (angles
// of both in radians; a click on whole pixel (i, j) is the pixel's centre (i + 0.5, j + 0.5)):
// the ray through the pick (PixelRay) between nearDepth and farDepth (m, along the ray), each
// point projected onto `to` with the full camera model (PhotoProjection), so that a distorting
// lens gives a curved line. A coarse pass of kEpipolarSamples depths evenly spaced in inverse
// depth finds the depths that reach the image; the line is traced there with kEpipolarSamples
// points. Points behind the camera of `to` are left out; the
// polyline is clipped to the image (0, 0) .. (imageWidth, imageHeight) of `to` and may fall into
// several pieces. Empty when there is no ray or nothing of it is seen on `to`.
std::vector<std::vector<FractionalPixel>> EpipolarLine(const PhotoEntry& from,
                                                       FractionalPixel pick,
                                                       const PhotoEntry& to,
                                                       double nearDepth,
                                                       double farDepth);

// The depth range for photos `from` and `to` (kEpipolarNearShare and kEpipolarFarShare times
// the distance of their projection centres, at least 1 mm).
void EpipolarDepthRange(const PhotoEntry& from,
                        const PhotoEntry& to,
                        double* nearDepth,
                        double* farDepth);

// The distance in pixels from `point` to the nearest segment of `pieces`; a large number when
// `pieces` holds no segment.
double DistanceToPolyline(const std::vector<std::vector<FractionalPixel>>& pieces,
                          FractionalPixel point);

}  // namespace tavrix
