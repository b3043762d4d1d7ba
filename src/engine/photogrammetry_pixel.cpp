// Projection of a ground point into a registered photo, read from the store by name.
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
  double X0 = photo.X0;
  double Y0 = photo.Y0;
  double Z0 = photo.Z0;
  double omegaRad = photo.omega;
  double phiRad = photo.phi;
  double kappaRad = photo.kappa;
  CData::ConvertAngles(true, &X0, &Y0, &Z0, &omegaRad, &phiRad, &kappaRad);
  ModelParameters model{};
  model[kModelX0] = X0;
  model[kModelY0] = Y0;
  model[kModelZ0] = Z0;
  model[kModelOmega] = omegaRad;
  model[kModelPhi] = phiRad;
  model[kModelKappa] = kappaRad;
  model[kModelX0Principal] = photo.x0;
  model[kModelY0Principal] = photo.y0;
  model[kModelFocal] = photo.cf;
  model[kModelK1] = photo.k1;
  model[kModelK2] = photo.k2;
  model[kModelK3] = photo.k3;
  model[kModelKp1] = photo.kp1;
  model[kModelKp2] = photo.kp2;
  model[kModelP1] = photo.p1;
  model[kModelP2] = photo.p2;
  model[kModelP3] = photo.p3;
  model[kModelP4] = photo.p4;
  model[kModelP5] = photo.p5;
  model[kModelP6] = photo.p6;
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
