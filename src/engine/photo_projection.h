#pragma once

#include "engine/photogrammetry.h"
#include "engine/rotation.h"

#include <optional>

namespace tavrix {

struct PhotoEntry;

// The observed image-plane point (mm) whose distortion-corrected position (CorrectedX,
// CorrectedY of `model`) is the collinearity image (projectedX, projectedY) (mm): both residuals
// solved for (x, y) from the image centre with the damped least-squares iteration (no report).
// The residuals are those of ResidualX and ResidualY with the collinearity image evaluated once,
// so the result is GroundToImage's to the last bit. Always writes *x and *y.
void SolveObservedImagePoint(
    double projectedX, double projectedY, const ModelParameters& model, double* x, double* y);

// A photo's projection of ground points to pixels, with everything that depends on the photo
// alone (its twenty model values, the rotation matrix and the pixel mapping) formed once. Each
// point then costs one rotation and the solve of GroundToImage; the pixels are those of
// CPhotogrammetry::ProjectToPixel and GroundToPixel to the last bit.
class PhotoProjection final {
 public:
  // The projection of `photo`, whose angles are in radians.
  explicit PhotoProjection(const PhotoEntry& photo);

  // The pixel position of ground point (X, Y, Z) (m) with its fractions kept, as
  // CPhotogrammetry::ProjectToPixel: false, leaving *pixelX and *pixelY alone, when the point has
  // no pixel. The projection goes through the centre whichever side of the camera the point lies
  // on: a point behind it gets the position of its mirror in front. The orientation residuals
  // keep that position, since the adjustment behind them cannot tell the two sides apart either.
  bool ToPixel(double X, double Y, double Z, double* pixelX, double* pixelY) const;

  // Whether ground point (X, Y, Z) (m) lies in front of the camera (W < 0 in its frame).
  bool InFront(double X, double Y, double Z) const;

  // The pixel pair of ground point (X, Y, Z) (m), fractions discarded towards zero, or the "no
  // pixel" pair (kNoPixel, kNoPixel), as CPhotogrammetry::GroundToPixel: also for a point that is
  // not in front of the camera. Every position that is drawn, printed or written comes from here.
  void ToPixelPair(double X, double Y, double Z, int* imageX, int* imageY) const;

 private:
  ModelParameters model_;
  RotationMatrix rotation_;
  double cw_;  // sensor width and height (mm)
  double ch_;
  double cx0_;  // image centre from the left and top sensor edges (mm)
  double cy0_;
  int imageWidth_;  // image size (pixels)
  int imageHeight_;
};

// The pixel pair of ground point (X, Y, Z) (m) through `projection` (ToPixelPair), or the "no
// pixel" pair (kNoPixel, kNoPixel) when there is no projection (a photo that is not registered):
// what GroundToPixel writes for a photo by name.
void ProjectToPixelPair(const std::optional<PhotoProjection>& projection,
                        double X,
                        double Y,
                        double Z,
                        int* imageX,
                        int* imageY);

}  // namespace tavrix
