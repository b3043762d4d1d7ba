/*
 * Splits a photo's flat record into camera values and exterior orientation, writes either part
 * back, and checks kind lists against a point count. The copies convert no units, so angles keep
 * the unit they came in. A field added to one direction must be added to the other, or a round
 * trip loses it.
 */
#include "store/records.h"

#include <cmath>

namespace tavrix {

CameraSpec CameraSpecOf(const PhotoEntry& photo) {
  CameraSpec camera;
  camera.cf = photo.cf;
  camera.cw = photo.cw;
  camera.ch = photo.ch;
  camera.cx0 = photo.cx0;
  camera.cy0 = photo.cy0;
  camera.x0 = photo.x0;
  camera.y0 = photo.y0;
  camera.k1 = photo.k1;
  camera.k2 = photo.k2;
  camera.k3 = photo.k3;
  camera.kp1 = photo.kp1;
  camera.kp2 = photo.kp2;
  camera.p1 = photo.p1;
  camera.p2 = photo.p2;
  camera.p3 = photo.p3;
  camera.p4 = photo.p4;
  camera.p5 = photo.p5;
  camera.p6 = photo.p6;
  return camera;
}

ExteriorOrientation ExteriorOrientationOf(const PhotoEntry& photo) {
  ExteriorOrientation exterior;
  exterior.X0 = photo.X0;
  exterior.Y0 = photo.Y0;
  exterior.Z0 = photo.Z0;
  exterior.omega = photo.omega;
  exterior.phi = photo.phi;
  exterior.kappa = photo.kappa;
  return exterior;
}

// Overwrites the 18 camera values only; the orientation and any other fields of *photo stay as
// they were.
void ApplyCameraSpec(const CameraSpec& camera, PhotoEntry* photo) {
  photo->cf = camera.cf;
  photo->cw = camera.cw;
  photo->ch = camera.ch;
  photo->cx0 = camera.cx0;
  photo->cy0 = camera.cy0;
  photo->x0 = camera.x0;
  photo->y0 = camera.y0;
  photo->k1 = camera.k1;
  photo->k2 = camera.k2;
  photo->k3 = camera.k3;
  photo->kp1 = camera.kp1;
  photo->kp2 = camera.kp2;
  photo->p1 = camera.p1;
  photo->p2 = camera.p2;
  photo->p3 = camera.p3;
  photo->p4 = camera.p4;
  photo->p5 = camera.p5;
  photo->p6 = camera.p6;
}

void ApplyExteriorOrientation(const ExteriorOrientation& exterior, PhotoEntry* photo) {
  photo->X0 = exterior.X0;
  photo->Y0 = exterior.Y0;
  photo->Z0 = exterior.Z0;
  photo->omega = exterior.omega;
  photo->phi = exterior.phi;
  photo->kappa = exterior.kappa;
}

bool KindListsFit(int count, const KindLists& lists) {
  // This bound also protects kindOf below, where an index is checked only against count.
  if (count < 0 || count > StoreLimits::maxControlPoints) return false;
  // The kind each point was listed under so far; -1 while it is in no list.
  std::array<int, StoreLimits::maxControlPoints> kindOf;
  // Zero cannot mark a free point, because it is the first kind's number.
  kindOf.fill(-1);
  for (int kind = 0; kind < kControlPointKindCount; ++kind) {
    const KindList& list = lists[kind];
    if (list.count < 0 || list.count > StoreLimits::maxKindListLength) return false;
    for (int k = 0; k < list.count; ++k) {
      const int index = list.indices[k];
      // The range tests must come first, as they guard the kindOf read. With count 3 and lists {0,
      // 2} and {2}, the second 2 finds its entry already set and the result is false.
      if (index < 0 || index >= count || kindOf[index] != -1) return false;
      kindOf[index] = kind;
    }
  }
  return true;
}

}  // namespace tavrix
