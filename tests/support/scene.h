#pragma once

#include "engine/photogrammetry.h"
#include "store/records.h"

#include <string>
#include <vector>

namespace tavrix {
class CData;
}

namespace tavrix::support {

// Synthetic close-range scenes with known truth: a facade-like object around (0, 0, 3) with depth
// along Y, photographed from 10 to 20 m by cameras of f 6.5 mm, a 7.066 x 5.3 mm sensor and
// 3000 x 2250 pixels. Cameras look roughly along +Y, so omega is near -90 degrees.

// The camera values of every scene photo, orientation zero.
PhotoEntry SceneCamera();

// `camera` placed at (X0, Y0, Z0) and turned to look at (targetX, targetY, targetZ): kappa pans,
// omega = -90 - elevation; phi (degrees) is given.
PhotoEntry LookingAt(const PhotoEntry& camera,
                     double X0,
                     double Y0,
                     double Z0,
                     double targetX,
                     double targetY,
                     double targetZ,
                     double phi = 0.0);

// The twenty values of `photo` (angles in degrees) with the angles in radians.
ModelParameters ModelOf(const PhotoEntry& photo);

// The orientation of `truth` moved by `position` metres and `angle` degrees (a fixed pattern of
// signs and weights), camera values unchanged.
PhotoEntry Perturbed(const PhotoEntry& truth, double position, double angle);

// A point of the object with its true coordinates and the kind it is registered as.
struct GroundPoint {
  int number = 0;
  ControlPointKind kind = ControlPointKind::PlaneAndHeight;
  double X = 0.0;
  double Y = 0.0;
  double Z = 0.0;
};

// `count` points spread through the box X -4..4, Y -2..2, Z 0.5..5.5 on a fixed pattern, numbered
// from `firstNumber`, all of `kind`.
std::vector<GroundPoint> ObjectPoints(int count, int firstNumber, ControlPointKind kind);

// Nearest pixel at which `truth` sees (X, Y, Z), through its distortion. False when the point is
// behind the camera or outside the image.
bool PixelOf(const PhotoEntry& truth, double X, double Y, double Z, int* imageX, int* imageY);

// The ground point that `truth` sees exactly at pixel (imageX, imageY), `depth` metres ahead.
GroundPoint BackProjected(const PhotoEntry& truth, int imageX, int imageY, double depth);

// Pixel noise: a fixed sequence of whole-pixel offsets in -amplitude..amplitude.
class PixelNoise final {
 public:
  PixelNoise(unsigned seed, int amplitude) : state_(seed), amplitude_(amplitude) {}
  int Next();

 private:
  unsigned state_;
  int amplitude_;
};

// A photo of a scene: the truth, the values it is registered with, and its picks.
struct ScenePhoto {
  std::string name;
  PhotoEntry truth;  // angles in degrees
  PhotoEntry start;  // registered values: the truth with a perturbed orientation
  std::vector<ControlPoint> points;
  std::vector<ControlPointKind> kinds;
};

// A scene photo looking at the object centre from `distance` metres at azimuth `azimuth`
// (degrees from -Y towards +X) and height `height`, registered with an orientation perturbed by
// 0.3 m and 2 degrees.
ScenePhoto FacadePhoto(const std::string& name, double azimuth, double distance, double height);

// Picks `point` on `photo` where its truth sees it (plus noise when given); the coordinates the
// kind leaves open are stored as kOpenCoordinate. Returns false (nothing added) when the photo
// does not see it.
bool AddPick(ScenePhoto* photo, const GroundPoint& point, PixelNoise* noise = nullptr);

// Adds a pick with a given pixel and stored coordinates as they are.
void AddPickAt(ScenePhoto* photo, const GroundPoint& point, int imageX, int imageY);

// `photo` moved by (dX, dY, dZ) metres: its true and registered camera positions and the known
// coordinates of its picks (open ones stay open). The picks keep their pixels, so the shifted
// scene is the same problem in other site coordinates.
ScenePhoto Shifted(const ScenePhoto& photo, double dX, double dY, double dZ);

// Registers `photo` with its start values and picks, as an opened shooting information file
// would. Returns false when the store refuses it.
bool Register(CData* store, const ScenePhoto& photo);

}  // namespace tavrix::support
