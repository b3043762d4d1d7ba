/*
 * Builds synthetic photos whose true orientation is known and loads them into a store. LookingAt
 * and Perturbed give a ScenePhoto its `truth` and `start`; AddPick projects ground points through
 * `truth` to get pixels, while Register passes on only `start` and the picks. The path also runs
 * backwards: BackProjected turns a pixel and a depth into a ground point. `points` and `kinds` are
 * parallel lists filled by AddPickAt, and Shifted and Register pair them by index.
 */
#include "support/scene.h"

#include "engine/angles.h"
#include "engine/rotation.h"
#include "store/data.h"

#include <cmath>

namespace tavrix::support {
namespace {

// The distortion correction of the camera model: the observed point (x, y) relative to the
// principal point, freed of the modelled distortion (mm).
void Corrected(const PhotoEntry& p, double x, double y, double* xc, double* yc) {
  const double xb = x - p.x0;
  const double yb = y - p.y0;
  // The squared radius is divided by the focal length squared, so k1 to k3 multiply a
  // dimensionless value: xb = 3, yb = 0 and cf = 6.5 give 9 / 42.25 = 0.213.
  const double r2 = (xb * xb + yb * yb) / (p.cf * p.cf);
  const double K = p.k1 * r2 + p.k2 * r2 * r2 + p.k3 * r2 * r2 * r2;
  const double dx = xb * K + p.kp1 * (r2 + 2.0 * (xb * xb)) + 2.0 * p.kp2 * xb * yb + p.p1 * xb +
                    p.p2 * yb + p.p3 * xb * yb + p.p4 * (yb * yb);
  const double dy = yb * K + 2.0 * p.kp1 * xb * yb + p.kp2 * (r2 + 2.0 * (yb * yb)) +
                    p.p5 * xb * yb + p.p6 * (xb * xb);
  *xc = xb - dx;
  *yc = yb - dy;
}

struct Fixed {
  bool X;
  bool Y;
  bool Z;
};
// Rows are looked up by KindIndex, so their order must follow it. True marks a known coordinate;
// false marks one that AddPick stores as open and Shifted leaves alone.
constexpr Fixed kFixed[kControlPointKindCount] = {
    {true, true, true},
    {true, true, false},
    {false, false, true},
    {true, false, false},
    {true, false, true},
    {false, true, true},
    {false, false, false},
};

}  // namespace

PhotoEntry SceneCamera() {
  PhotoEntry camera;
  camera.cf = 6.5;
  camera.cw = 7.066;
  camera.ch = 5.3;
  camera.cx0 = 3.533;
  camera.cy0 = 2.65;
  camera.imageWidth = 3000;
  camera.imageHeight = 2250;
  return camera;
}

PhotoEntry LookingAt(const PhotoEntry& camera,
                     double X0,
                     double Y0,
                     double Z0,
                     double targetX,
                     double targetY,
                     double targetZ,
                     double phi) {
  PhotoEntry photo = camera;
  photo.X0 = X0;
  photo.Y0 = Y0;
  photo.Z0 = Z0;
  const double dX = targetX - X0;
  const double dY = targetY - Y0;
  const double dZ = targetZ - Z0;
  const double elevation = std::atan2(dZ, std::sqrt(dX * dX + dY * dY));
  // A level view has elevation 0 and omega -90; a target 45 degrees above the camera gives -135.
  photo.omega = -90.0 - RadiansToDegrees(elevation);
  photo.phi = phi;
  // The arguments are dX, dY rather than the usual y, x, so kappa is 0 towards +Y and grows
  // towards +X: dX = dY = 5 gives 45 degrees.
  photo.kappa = RadiansToDegrees(std::atan2(dX, dY));
  return photo;
}

ModelParameters ModelOf(const PhotoEntry& photo) {
  // The values are positional. PixelOf and BackProjected read the angles back through kModelOmega,
  // kModelPhi and kModelKappa, so the order here must agree with those indices.
  return {photo.X0,
          photo.Y0,
          photo.Z0,
          DegreesToRadians(photo.omega),
          DegreesToRadians(photo.phi),
          DegreesToRadians(photo.kappa),
          photo.x0,
          photo.y0,
          photo.cf,
          photo.k1,
          photo.k2,
          photo.k3,
          photo.kp1,
          photo.kp2,
          photo.p1,
          photo.p2,
          photo.p3,
          photo.p4,
          photo.p5,
          photo.p6};
}

PhotoEntry Perturbed(const PhotoEntry& truth, double position, double angle) {
  PhotoEntry photo = truth;
  photo.X0 += position;
  // Unequal weights and mixed signs keep the error from being the same on each axis. FacadePhoto's
  // 0.3 and 2.0 give offsets of 0.3, -0.21, 0.15 and 2, -1.2, 1.6 degrees.
  photo.Y0 -= 0.7 * position;
  photo.Z0 += 0.5 * position;
  photo.omega += angle;
  photo.phi -= 0.6 * angle;
  photo.kappa += 0.8 * angle;
  return photo;
}

std::vector<GroundPoint> ObjectPoints(int count, int firstNumber, ControlPointKind kind) {
  std::vector<GroundPoint> points;
  for (int i = 0; i < count; ++i) {
    // Low-discrepancy fractions spread the points evenly through the box.
    const double u = std::fmod(0.5 + i * 0.6180339887, 1.0);
    const double v = std::fmod(0.25 + i * 0.7548776662, 1.0);
    const double w = std::fmod(0.75 + i * 0.5698402910, 1.0);
    GroundPoint point;
    point.number = firstNumber + i;
    point.kind = kind;
    // Y takes w and Z takes v. For i = 0 the fractions 0.5, 0.25 and 0.75 give the point (0, 1,
    // 1.75).
    point.X = -4.0 + 8.0 * u;
    point.Y = -2.0 + 4.0 * w;
    point.Z = 0.5 + 5.0 * v;
    points.push_back(point);
  }
  return points;
}

bool PixelOf(const PhotoEntry& truth, double X, double Y, double Z, int* imageX, int* imageY) {
  const ModelParameters model = ModelOf(truth);
  const CameraFrame frame = RotateIntoCameraFrame(X - truth.X0,
                                                  Y - truth.Y0,
                                                  Z - truth.Z0,
                                                  model[kModelOmega],
                                                  model[kModelPhi],
                                                  model[kModelKappa]);
  // The camera looks along negative W. Without this test a point behind it could still land inside
  // the image, because the projection uses only the ratios U/W and V/W. The negated form also
  // rejects NaN.
  if (!(frame.W < 0.0)) {
    return false;
  }
  double x = 0.0;
  double y = 0.0;
  CPhotogrammetry::GroundToImage(X, Y, Z, &x, &y, model);
  const double column = (truth.cx0 + x) * truth.imageWidth / truth.cw;
  // Image y points up while rows count down, hence the subtraction. With the scene camera, x = y =
  // 0 falls on column 1500, row 1125.
  const double row = (truth.cy0 - y) * truth.imageHeight / truth.ch;
  *imageX = static_cast<int>(std::lround(column));
  *imageY = static_cast<int>(std::lround(row));
  // The test follows the rounding, so a column of 2999.6 becomes 3000 and is refused. Both outputs
  // have been written by then, even when the result is false.
  return *imageX >= 0 && *imageX < truth.imageWidth && *imageY >= 0 && *imageY < truth.imageHeight;
}

GroundPoint BackProjected(const PhotoEntry& truth, int imageX, int imageY, double depth) {
  double x = 0.0;
  double y = 0.0;
  CPhotogrammetry::ConvertImagePosition(true,
                                        &x,
                                        &y,
                                        &imageX,
                                        &imageY,
                                        truth.cw,
                                        truth.ch,
                                        truth.cx0,
                                        truth.cy0,
                                        truth.imageWidth,
                                        truth.imageHeight);
  double xc = 0.0;
  double yc = 0.0;
  // The correction is defined from the observed position, so going from pixel to ray needs no
  // iteration.
  Corrected(truth, x, y, &xc, &yc);
  // Collinearity -f*U/W = xc, -f*V/W = yc with W = -depth.
  const double U = xc * depth / truth.cf;
  // Similar triangles scale the image position out to the depth: 3.25 mm at f 6.5 and depth 12
  // becomes 6 m.
  const double V = yc * depth / truth.cf;
  const double W = -depth;
  // Ground offset = R^T (U, V, W); the columns of R are the images of the unit offsets.
  const ModelParameters m = ModelOf(truth);
  // A rotation's inverse is its transpose, so rotating the three unit offsets forward is enough to
  // undo it; no separate inverse routine is needed.
  const CameraFrame c1 =
      RotateIntoCameraFrame(1.0, 0.0, 0.0, m[kModelOmega], m[kModelPhi], m[kModelKappa]);
  const CameraFrame c2 =
      RotateIntoCameraFrame(0.0, 1.0, 0.0, m[kModelOmega], m[kModelPhi], m[kModelKappa]);
  const CameraFrame c3 =
      RotateIntoCameraFrame(0.0, 0.0, 1.0, m[kModelOmega], m[kModelPhi], m[kModelKappa]);
  // Number and kind keep their defaults, 0 and PlaneAndHeight; a caller that needs others must set
  // them before picking the point.
  GroundPoint point;
  point.X = truth.X0 + c1.U * U + c1.V * V + c1.W * W;
  point.Y = truth.Y0 + c2.U * U + c2.V * V + c2.W * W;
  point.Z = truth.Z0 + c3.U * U + c3.V * V + c3.W * W;
  return point;
}

int PixelNoise::Next() {
  // Unsigned arithmetic wraps by definition, so a given seed repeats the same sequence.
  state_ = state_ * 1664525u + 1013904223u;
  const int span = 2 * amplitude_ + 1;
  // The low 16 bits are dropped because they repeat soonest in this kind of generator. Amplitude 2
  // gives span 5, and the remainders 0..4 become -2..2.
  return static_cast<int>((state_ >> 16) % static_cast<unsigned>(span)) - amplitude_;
}

ScenePhoto FacadePhoto(const std::string& name, double azimuth, double distance, double height) {
  const double a = DegreesToRadians(azimuth);
  ScenePhoto photo;
  photo.name = name;
  // Azimuth 0 puts the camera at (0, -distance) and 90 at (distance, 0), both aimed at (0, 0, 3).
  photo.truth = LookingAt(
      SceneCamera(), distance * std::sin(a), -distance * std::cos(a), height, 0.0, 0.0, 3.0, 0.5);
  photo.start = Perturbed(photo.truth, 0.3, 2.0);
  return photo;
}

bool AddPick(ScenePhoto* photo, const GroundPoint& point, PixelNoise* noise) {
  int imageX = 0;
  int imageY = 0;
  if (!PixelOf(photo->truth, point.X, point.Y, point.Z, &imageX, &imageY)) {
    return false;
  }
  if (noise != nullptr) {
    // Each seen point takes two draws, column first. An unseen point has already returned and
    // leaves the sequence where it was, so visibility affects the noise of later picks.
    imageX += noise->Next();
    imageY += noise->Next();
  }
  const Fixed& fixed = kFixed[KindIndex(point.kind)];
  GroundPoint stored = point;
  // For a kind whose row is {true, true, false}, X and Y are kept and Z becomes kOpenCoordinate.
  // The pixel still comes from the full true point.
  stored.X = fixed.X ? point.X : kOpenCoordinate;
  stored.Y = fixed.Y ? point.Y : kOpenCoordinate;
  stored.Z = fixed.Z ? point.Z : kOpenCoordinate;
  AddPickAt(photo, stored, imageX, imageY);
  return true;
}

void AddPickAt(ScenePhoto* photo, const GroundPoint& point, int imageX, int imageY) {
  ControlPoint control;
  control.number = point.number;
  control.imageX = imageX;
  control.imageY = imageY;
  control.X = point.X;
  control.Y = point.Y;
  control.Z = point.Z;
  // Both lists must grow together, or later picks would be read with the wrong kind.
  photo->points.push_back(control);
  photo->kinds.push_back(point.kind);
}

ScenePhoto Shifted(const ScenePhoto& photo, double dX, double dY, double dZ) {
  ScenePhoto shifted = photo;
  // Moving both cameras by the same offset preserves the error between truth and start.
  for (PhotoEntry* camera : {&shifted.truth, &shifted.start}) {
    camera->X0 += dX;
    camera->Y0 += dY;
    camera->Z0 += dZ;
  }
  for (std::size_t i = 0; i < shifted.points.size(); ++i) {
    ControlPoint& point = shifted.points[i];
    const Fixed& fixed = kFixed[KindIndex(shifted.kinds[i])];
    // Adding the offset to an open coordinate would turn its marker into an ordinary number, so
    // open ones get 0.
    point.X += fixed.X ? dX : 0.0;
    point.Y += fixed.Y ? dY : 0.0;
    point.Z += fixed.Z ? dZ : 0.0;
  }
  return shifted;
}

bool Register(CData* store, const ScenePhoto& photo) {
  // The photo must be added before its data can be reset under that name; if adding fails, the
  // reset is not tried.
  if (store->AddPhoto(photo.name, photo.start) == 0 || store->ResetPhotoData(photo.name) == 0) {
    return false;
  }
  // The braces zero the counts, which the loop uses as append positions.
  KindLists lists{};
  for (std::size_t i = 0; i < photo.points.size(); ++i) {
    KindList& list = lists[KindIndex(photo.kinds[i])];
    // The lists hold positions in `points`, not point numbers: kinds A, B, A give A the indices 0
    // and 2, and B the index 1.
    list.indices[list.count++] = static_cast<int>(i);
  }
  return store->SetControlPoints(
             photo.name, static_cast<int>(photo.points.size()), photo.points.data(), lists) == 1;
}

}  // namespace tavrix::support
