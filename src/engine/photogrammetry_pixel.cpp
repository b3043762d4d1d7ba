// Projection of a ground point into a registered photo, read from the store by name.
#include "engine/photo_projection.h"
#include "engine/photogrammetry.h"
#include "store/data.h"
#include "store/records.h"

namespace tavrix {

void CPhotogrammetry::GroundToPixel(
    const std::string& name, double X, double Y, double Z, int* imageX, int* imageY) const {
  ProjectToPixelPair(ProjectionOf(name), X, Y, Z, imageX, imageY);
}

std::optional<PhotoProjection> CPhotogrammetry::ProjectionOf(const std::string& name) const {
  // Looked up by slot so that no copy of the name is made.
  const int slot = store_ == nullptr ? -1 : store_->SlotOf(name);
  PhotoEntry photo;
  if (slot < 0 || store_->GetPhoto(slot, nullptr, &photo) == 0) {
    return std::nullopt;
  }
  CData::ConvertAngles(
      true, &photo.X0, &photo.Y0, &photo.Z0, &photo.omega, &photo.phi, &photo.kappa);
  return PhotoProjection(photo);
}

bool CPhotogrammetry::ProjectToPixel(
    const PhotoEntry& photo, double X, double Y, double Z, double* pixelX, double* pixelY) {
  return PhotoProjection(photo).ToPixel(X, Y, Z, pixelX, pixelY);
}

}  // namespace tavrix
