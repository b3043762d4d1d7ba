/*
 * Describes one fixed scene of numbered targets, camera stations and check distances, and computes
 * from it what a photo and its data file would contain. Ground points pass through a model built
 * from a station's true orientation to the image plane and then to pixels. The rough orientation
 * goes only into photo entries that ask for it and into the printed table. The tables are constant
 * and the camera is re-read from defaults on each request, so nothing here keeps changing state
 * and the functions can be called in any order.
 */
#include "sample_scene.h"

#include "engine/angles.h"
#include "engine/photogrammetry.h"
#include "platform/settings_port.h"
#include "settings/dialog_camdat.h"
#include "text/format.h"

#include <cmath>

namespace tavrix {
namespace {

// A registry with nothing saved in it, so the camera comes out as the program's own default.
class EmptyRegistry final : public SettingsPort {
 public:
  // Handing back the caller's default makes every key look unset, whatever is saved on the
  // machine.
  std::string ReadString(const std::string& /*section*/,
                         const std::string& /*key*/,
                         const std::string& defaultValue) const override {
    return defaultValue;
  }
  // Writes are dropped, so a later read still gives the default.
  void WriteString(const std::string& /*section*/,
                   const std::string& /*key*/,
                   const std::string& /*value*/) override {}
};

// Angles are in degrees here and stay so in the tables; TrueModel converts them when it builds the
// projection model.
ExteriorOrientation Orientation(
    double X0, double Y0, double Z0, double omega, double phi, double kappa) {
  ExteriorOrientation exterior;
  exterior.X0 = X0;
  exterior.Y0 = Y0;
  exterior.Z0 = Z0;
  exterior.omega = omega;
  exterior.phi = phi;
  exterior.kappa = kappa;
  return exterior;
}

// X runs along the front wall, which lies at Y = 0, negative Y is the side the cameras stand on,
// and Z is height. Numbers must stay unique because FindSampleTarget stops at the first match. The
// pre-registered targets are the corners of a rectangle 6.8 wide and 3.4 high, all in the wall
// plane.
const std::array<SampleTarget, kSampleTargetCount> kTargets = {{
    {1, -3.4, 0.0, 4.0, SampleMount::kWall, true, "front wall, top left"},
    {2, 3.4, 0.0, 4.0, SampleMount::kWall, true, "front wall, top right"},
    {3, -3.4, 0.0, 0.6, SampleMount::kWall, true, "front wall, bottom left"},
    {4, 3.4, 0.0, 0.6, SampleMount::kWall, true, "front wall, bottom right"},
    {5, 2.05, 1.2, 6.6, SampleMount::kWall, false, "chimney, front face"},
    {6, -2.0, 0.0, 0.7, SampleMount::kWall, false, "front wall, under the left window"},
    {7, 2.0, 0.0, 3.4, SampleMount::kWall, false, "front wall, over the right window"},
    {8, -2.2, -3.5, 1.4, SampleMount::kStand, false, "stand in front, left"},
    {9, 2.4, -5.0, 1.1, SampleMount::kStand, false, "stand in front, right"},
    {10, -6.5, -1.0, 1.5, SampleMount::kStand, false, "stand left of the house"},
}};

// Both cameras are held at eye height and turned towards the house, tilted up by 4 and 5
// degrees; the rough stations are what one would pace off on site.
const std::array<SampleStation, kSampleStationCount> kStations = {{
    {"house_left",
     Orientation(-7.5, -15.0, 1.6, -94.0, 1.5, 24.0),
     Orientation(-6.0, -14.0, 1.5, -90.0, 0.0, 20.0)},
    {"house_right",
     Orientation(7.0, -16.0, 1.7, -95.0, -1.0, -22.0),
     Orientation(6.0, -15.0, 1.5, -90.0, 0.0, -20.0)},
}};

// The pairs are target numbers, not positions in kTargets, so renumbering a target means updating
// them too.
const std::array<SampleDistance, kSampleDistanceCount> kDistances = {{{8, 9}, {7, 10}}};

// Builds the parameter set for the projection from station.truth alone; using the rough values
// would shift every projected target.
ModelParameters TrueModel(const SampleStation& station) {
  const CameraSpec camera = SampleCamera();
  // The braces zero the whole array, so an element not assigned below is 0 rather than
  // indeterminate.
  ModelParameters model{};
  model[kModelX0] = station.truth.X0;
  model[kModelY0] = station.truth.Y0;
  model[kModelZ0] = station.truth.Z0;
  // The model holds radians: an omega of -94 degrees is stored as about -1.6406.
  model[kModelOmega] = DegreesToRadians(station.truth.omega);
  model[kModelPhi] = DegreesToRadians(station.truth.phi);
  model[kModelKappa] = DegreesToRadians(station.truth.kappa);
  model[kModelX0Principal] = camera.x0;
  model[kModelY0Principal] = camera.y0;
  model[kModelFocal] = camera.cf;
  model[kModelK1] = camera.k1;
  model[kModelK2] = camera.k2;
  model[kModelK3] = camera.k3;
  model[kModelKp1] = camera.kp1;
  model[kModelKp2] = camera.kp2;
  model[kModelP1] = camera.p1;
  model[kModelP2] = camera.p2;
  model[kModelP3] = camera.p3;
  model[kModelP4] = camera.p4;
  model[kModelP5] = camera.p5;
  model[kModelP6] = camera.p6;
  return model;
}

// Writes seven cells, which must match the header row in SampleTruthTable.
void AppendOrientationRow(std::string* text, const char* label, const ExteriorOrientation& e) {
  AppendFormat(text,
               "| %s | %.3f | %.3f | %.3f | %.4f | %.4f | %.4f |\n",
               label,
               e.X0,
               e.Y0,
               e.Z0,
               e.omega,
               e.phi,
               e.kappa);
}

}  // namespace

const std::array<SampleTarget, kSampleTargetCount>& SampleTargets() { return kTargets; }

const std::array<SampleStation, kSampleStationCount>& SampleStations() { return kStations; }

const std::array<SampleDistance, kSampleDistanceCount>& SampleDistances() { return kDistances; }

// The result points into the constant table, so callers must not free it, and is null for an
// unknown number.
const SampleTarget* FindSampleTarget(int number) {
  for (const SampleTarget& target : kTargets) {
    if (target.number == number) return &target;
  }
  return nullptr;
}

CameraSpec SampleCamera() {
  const EmptyRegistry registry;
  return CDialog_CAMDAT::ReadRegistryDefaults(&registry);
}

// Both variants share camera and image size; the flag changes only the exterior orientation.
PhotoEntry SamplePhotoEntry(const SampleStation& station, bool trueStation) {
  PhotoEntry photo;
  ApplyCameraSpec(SampleCamera(), &photo);
  ApplyExteriorOrientation(trueStation ? station.truth : station.rough, &photo);
  photo.imageWidth = kSampleImageWidth;
  photo.imageHeight = kSampleImageHeight;
  return photo;
}

void ProjectToImagePlane(
    const SampleStation& station, double X, double Y, double Z, double* x, double* y) {
  CPhotogrammetry::GroundToImage(X, Y, Z, x, y, TrueModel(station));
}

// With a subdivision of 1 the result is the pixel itself. With 4, an imageX of 4003 means pixel
// 1000 plus three quarters, since 4003 / 4 = 1000.75. The subdivision must be positive and small
// enough for the multiplied image size to fit an int.
void ProjectToPixel(const SampleStation& station,
                    double X,
                    double Y,
                    double Z,
                    int subdivision,
                    int* imageX,
                    int* imageY) {
  const CameraSpec camera = SampleCamera();
  double x = 0.0;
  double y = 0.0;
  // The plane position has to be computed first, because the mapping below reads x and y as its
  // input.
  ProjectToImagePlane(station, X, Y, Z, &x, &y);
  // The pixel mapping is linear in the image size, so the same mapping on a finer image counts
  // the fractions of a pixel; its whole part is the program's own pixel.
  CPhotogrammetry::ConvertImagePosition(false,
                                        &x,
                                        &y,
                                        imageX,
                                        imageY,
                                        camera.cw,
                                        camera.ch,
                                        camera.cx0,
                                        camera.cy0,
                                        kSampleImageWidth * subdivision,
                                        kSampleImageHeight * subdivision);
}

// Moves the point into the camera's frame and returns the third coordinate there; the other two
// are discarded.
double CameraDepth(const SampleStation& station, double X, double Y, double Z) {
  double U = X;
  double V = Y;
  double W = Z;
  // Works in place, hence the local copies. The angles go in as stored, in degrees, unlike those
  // in TrueModel.
  CPhotogrammetry::RotateOffset(&U,
                                &V,
                                &W,
                                station.truth.omega,
                                station.truth.phi,
                                station.truth.kappa,
                                station.truth.X0,
                                station.truth.Y0,
                                station.truth.Z0);
  return W;
}

// Pairs the rough orientation with pixel positions projected from the true one. For house_left the
// entry says X0 = -6.0, while its points are placed as seen from -7.5.
ShootingInfo SampleShootingInfo(const SampleStation& station) {
  ShootingInfo info;
  info.imageName = std::string(station.name) + ".jpg";
  info.values = SamplePhotoEntry(station, false);
  KindList& planeAndHeight = info.kindLists[KindIndex(ControlPointKind::PlaneAndHeight)];
  for (const SampleTarget& target : kTargets) {
    // Targets left out here get no control point and appear only in the truth table.
    if (!target.preRegistered) continue;
    // Takes the next free slot; the count moves on only at the end of the loop body, once the
    // point is filled.
    ControlPoint& point = info.controlPoints[info.controlPointCount];
    point.number = target.number;
    ProjectToPixel(station, target.X, target.Y, target.Z, 1, &point.imageX, &point.imageY);
    point.X = target.X;
    point.Y = target.Y;
    point.Z = target.Z;
    // Records the point's index in its kind list and advances both counts. The third registered
    // target gets index 2 stored in indices[2], leaving both counts at 3. This needs counts that
    // start at zero and arrays with room for every pre-registered target.
    planeAndHeight.indices[planeAndHeight.count++] = info.controlPointCount++;
  }
  return info;
}

// Straight-line distance in space. From 8 to 9 the differences are 4.6, -1.5 and -0.3, the squares
// add up to 23.5, and the length is about 4.848.
double SampleDistanceLength(const SampleDistance& distance) {
  const SampleTarget* a = FindSampleTarget(distance.from);
  const SampleTarget* b = FindSampleTarget(distance.to);
  // An unknown target number yields 0.0 instead of a null dereference.
  if (a == nullptr || b == nullptr) return 0.0;
  const double dX = b->X - a->X;
  const double dY = b->Y - a->Y;
  const double dZ = b->Z - a->Z;
  return std::sqrt(dX * dX + dY * dY + dZ * dZ);
}

// Builds Markdown text: a camera sentence, then tables of stations, targets and distances. The
// newline that opens each later header leaves the blank line that ends the table before it.
std::string SampleTruthTable() {
  const CameraSpec camera = SampleCamera();
  std::string text;
  AppendFormat(&text,
               "Camera (both photos): focal length %.3f mm, sensor %.3f × %.3f mm, image %i × %i "
               "pixels, no distortion.\n\n",
               camera.cf,
               camera.cw,
               camera.ch,
               kSampleImageWidth,
               kSampleImageHeight);
  text += "| camera station | X0 (m) | Y0 (m) | Z0 (m) | ω (°) | φ (°) | κ (°) |\n";
  text += "|---|---:|---:|---:|---:|---:|---:|\n";
  for (const SampleStation& station : kStations) {
    // The temporary string lives until the call returns, so its c_str() stays valid while the row
    // is formatted.
    AppendOrientationRow(&text, (std::string(station.name) + ".txt, true").c_str(), station.truth);
    AppendOrientationRow(
        &text, (std::string(station.name) + ".txt, in the file").c_str(), station.rough);
  }
  text += "\n| No. | X (m) | Y (m) | Z (m) | where | in the files |\n";
  text += "|---:|---:|---:|---:|---|---|\n";
  for (const SampleTarget& target : kTargets) {
    AppendFormat(&text,
                 "| %i | %.3f | %.3f | %.3f | %s | %s |\n",
                 target.number,
                 target.X,
                 target.Y,
                 target.Z,
                 target.place,
                 target.preRegistered ? "平面標高基準点, registered on both photos"
                                      : "not registered: a pass point for you");
  }
  text += "\n| distance | true length (m) |\n";
  text += "|---|---:|\n";
  // Lengths are computed from the target table here, so they follow any change to the coordinates.
  for (const SampleDistance& distance : kDistances) {
    AppendFormat(&text,
                 "| No. %i to No. %i | %.3f |\n",
                 distance.from,
                 distance.to,
                 SampleDistanceLength(distance));
  }
  return text;
}

}  // namespace tavrix
