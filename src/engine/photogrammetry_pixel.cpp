// Projection of a ground point into a registered photo, read from the store by name.
#include "engine/orientation.h"
#include "engine/photogrammetry.h"
#include "engine/pixel.h"
#include "engine/rotation.h"
#include "store/data.h"
#include "store/records.h"

#include <cmath>

namespace tavrix {
namespace {

// Whether the collinearity image (-f*U/W, -f*V/W) of the ground point, the point the solve must
// reach from the image centre, has a pixel. It has none on the plane through the projection
// centre (W = 0), with camera values that are not finite, or beyond the pixel range; there the
// differences of the solve vanish against the size of the residuals and the solve would stay at
// the image centre. Angles of `photo` in radians.
bool CollinearityImageHasPixel(double X, double Y, double Z, const PhotoEntry& photo) {
  const CameraFrame frame = RotateIntoCameraFrame(
      X - photo.X0, Y - photo.Y0, Z - photo.Z0, photo.omega, photo.phi, photo.kappa);
  double x = -photo.cf * frame.U / frame.W;
  double y = -photo.cf * frame.V / frame.W;
  int imageX = 0;
  int imageY = 0;
  CPhotogrammetry::ConvertImagePosition(false,
                                        &x,
                                        &y,
                                        &imageX,
                                        &imageY,
                                        photo.cw,
                                        photo.ch,
                                        photo.cx0,
                                        photo.cy0,
                                        photo.imageWidth,
                                        photo.imageHeight);
  return imageX != kNoPixel || imageY != kNoPixel;
}

}  // namespace

void CPhotogrammetry::GroundToPixel(
    const std::string& name, double X, double Y, double Z, int* imageX, int* imageY) const {
  // Looked up by slot so that no copy of the name is made: this runs for every recorded point on
  // every photo whenever the points or an orientation change.
  const int slot = store_ == nullptr ? -1 : store_->SlotOf(name);
  PhotoEntry photo;
  double pixelX = 0.0;
  double pixelY = 0.0;
  if (slot < 0 || store_->GetPhoto(slot, nullptr, &photo) == 0) {
    *imageX = kNoPixel;
    *imageY = kNoPixel;
    return;
  }
  CData::ConvertAngles(
      true, &photo.X0, &photo.Y0, &photo.Z0, &photo.omega, &photo.phi, &photo.kappa);
  if (!ProjectToPixel(photo, X, Y, Z, &pixelX, &pixelY)) {
    *imageX = kNoPixel;
    *imageY = kNoPixel;
    return;
  }
  TruncateToPixelPair(pixelX, pixelY, imageX, imageY);
}

bool CPhotogrammetry::ProjectToPixel(
    const PhotoEntry& photo, double X, double Y, double Z, double* pixelX, double* pixelY) {
  // A ground point without a position has no pixel.
  const bool finite = std::isfinite(X) && std::isfinite(Y) && std::isfinite(Z);
  if (!finite || !CollinearityImageHasPixel(X, Y, Z, photo)) {
    return false;
  }
  double x = 0.0;
  double y = 0.0;
  GroundToImage(X, Y, Z, &x, &y, ModelParametersOf(photo));
  ImagePlaneToPixel(x,
                    y,
                    photo.cw,
                    photo.ch,
                    photo.cx0,
                    photo.cy0,
                    photo.imageWidth,
                    photo.imageHeight,
                    pixelX,
                    pixelY);
  return true;
}

}  // namespace tavrix
