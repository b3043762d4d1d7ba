// Projection of a ground point into a registered photo, read from the store by name.
#include "engine/orientation.h"
#include "engine/photogrammetry.h"
#include "store/data.h"
#include "store/records.h"

namespace tavrix {

void CPhotogrammetry::GroundToPixel(
    const std::string& name, double X, double Y, double Z, int* imageX, int* imageY) const {
  // Looked up by slot so that no copy of the name is made: this runs for every recorded point on
  // every photo whenever the points or an orientation change.
  const int slot = store_ == nullptr ? -1 : store_->SlotOf(name);
  PhotoEntry photo;
  if (slot < 0 || store_->GetPhoto(slot, nullptr, &photo) == 0) {
    *imageX = kNoPixel;
    *imageY = kNoPixel;
    return;
  }
  CData::ConvertAngles(
      true, &photo.X0, &photo.Y0, &photo.Z0, &photo.omega, &photo.phi, &photo.kappa);
  const ModelParameters model = ModelParametersOf(photo);
  double x = 0.0;
  double y = 0.0;
  GroundToImage(X, Y, Z, &x, &y, model);
  ConvertImagePosition(false,
                       &x,
                       &y,
                       imageX,
                       imageY,
                       photo.cw,
                       photo.ch,
                       photo.cx0,
                       photo.cy0,
                       photo.imageWidth,
                       photo.imageHeight);
}

}  // namespace tavrix
