// Relative orientation of a stereo pair from its pass points: five angles adjusted so that every
// pair of rays is coplanar with the base, then the pass points intersected to model coordinates.
#include "engine/angles.h"
#include "engine/damped_least_squares.h"
#include "engine/orientation.h"
#include "engine/orientation_precision.h"
#include "engine/photo_projection.h"
#include "engine/photogrammetry.h"
#include "platform/message_port.h"
#include "store/data.h"
#include "text/format.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace tavrix {
namespace {

constexpr char kTitle[] = "相互標定　左側カメラ画像（原点）：";
constexpr char kSolutionHeader[] = "-----------------------------------最適解<Step_r>\r\n";
constexpr char kOmega1Label[] = "左画像　Ｘ軸修正回転角（度）　ω1";
const char* const kLabels[] = {"　〃　　Ｙ軸　　〃　　　　　　φ1",
                               "　〃　　Ｚ軸　　〃　　　　　　κ1",
                               "右画像　Ｘ軸修正回転角（度）　ω2",
                               "　〃　　Ｙ軸　　〃　　　　　　φ2",
                               "　〃　　Ｚ軸　　〃　　　　　　κ2"};
constexpr char kTooManyPointsMessage[] = "各写真の合計標定点数が設定値を超過しています！";
constexpr char kUnpairedMessage[] = "左右の写真のパスポイントが対応していません！";

// The explanation that follows the report in the result dialog.
constexpr char kExplanationLeft[] =
    "\r\n\r\n※登録ボタンをクリックするとカメラ位置を修正します。\r\n\r\n左側カメラ：";
constexpr char kExplanationRight[] =
    "\r\n\r\n　カメラ位置Ｘ１＝Ｘ１(設定した値)\r\n　　　　　　Ｙ２＝Ｙ２(　　〃　　)\r\n　　　　　"
    "　Ｚ１＝Ｚ１(　　〃　　)\r\n\r\n\r\n右側カメラ：";
constexpr char kExplanationEnd[] =
    "\r\n\r\n　カメラ位置Ｘ２＝Ｘ１＋カメラの離隔距離\r\n　　　　　　Ｙ２＝Ｙ１\r\n　　　　　　Ｚ２"
    "＝Ｚ１\r\n\r\n\r\nカメラの離隔距離を修正する場合は、「表示－座標軸表示」に\r\nより、Ｘ２の値を"
    "修正してください。";

constexpr int kUnknowns = 5;  // phi1, kappa1, omega2, phi2, kappa2

// The model point where the left ray meets the right one in the X-Z projection is kept when it
// lies within this fraction of the distance to the nearer camera from the midpoint of the
// shortest segment between the two rays; otherwise that midpoint is the model point. Where both
// rays are well apart in the X-Z projection the two agree to the rounding of the arithmetic (and
// to a fraction of the picks' inconsistency with real picks); for points near the row of the
// principal point the rays become parallel in that projection and its crossing runs away along
// the ray, by metres or to infinity (D = 0). One millimetre per metre keeps the reports of
// well-placed points as they were and bounds the error of every other point.
constexpr double kModelLandingFraction = 0.001;

// The relative orientation works with finer differences than the other adjustments: its
// residuals are products of ray components in mm^2.
DampedLeastSquaresOptions RelativeOptions() {
  DampedLeastSquaresOptions options;
  options.step = 1e-7;
  options.centralWidth = 2e-7;
  options.tolerance = 1e-7;
  return options;
}

struct Ray {
  double X;
  double Y;
  double Z;
};

// The midpoint of the shortest segment between the line through the left camera along `a` and
// the line through the right camera, `B` further along X, along `b`, as an offset from the left
// camera. False when the lines are parallel (then every segment between them is shortest).
bool MidpointOfRays(const Ray& a, const Ray& b, double B, double midpoint[3]) {
  const double aa = a.X * a.X + a.Y * a.Y + a.Z * a.Z;
  const double ab = a.X * b.X + a.Y * b.Y + a.Z * b.Z;
  const double bb = b.X * b.X + b.Y * b.Y + b.Z * b.Z;
  // aa * bb * sin^2 of the angle between the rays: parallel below about a microradian.
  const double denominator = aa * bb - ab * ab;
  if (!(denominator > 1e-12 * aa * bb)) {
    return false;
  }
  // Left camera minus right camera is (-B, 0, 0).
  const double d = -B * a.X;
  const double e = -B * b.X;
  const double s = (ab * e - bb * d) / denominator;  // along the left ray
  const double t = (aa * e - ab * d) / denominator;  // along the right ray
  midpoint[0] = (s * a.X + B + t * b.X) / 2.0;
  midpoint[1] = (s * a.Y + t * b.Y) / 2.0;
  midpoint[2] = (s * a.Z + t * b.Z) / 2.0;
  return std::isfinite(midpoint[0]) && std::isfinite(midpoint[1]) && std::isfinite(midpoint[2]);
}

// The model point of one pair as an offset from the left camera: the crossing of the two rays in
// the X-Z projection, with Y the mean of both rays' Y there, unless it misses the rays' own
// midpoint (see kModelLandingFraction) or is not finite.
std::array<double, 3> ModelPoint(const Ray& a, const Ray& b, double B) {
  const double D = a.X * b.Z - b.X * a.Z;
  const double lambda1 = B * b.Z / D;
  const double lambda2 = B * a.Z / D;
  const std::array<double, 3> crossing = {
      lambda1 * a.X, (lambda1 * a.Y + lambda2 * b.Y) / 2.0, lambda1 * a.Z};
  double midpoint[3];
  if (!MidpointOfRays(a, b, B, midpoint)) {
    return crossing;
  }
  const double nearer = std::min(std::hypot(midpoint[0], midpoint[1], midpoint[2]),
                                 std::hypot(midpoint[0] - B, midpoint[1], midpoint[2]));
  const double away =
      std::hypot(crossing[0] - midpoint[0], crossing[1] - midpoint[1], crossing[2] - midpoint[2]);
  if (away <= kModelLandingFraction * nearer) {
    return crossing;
  }
  return {midpoint[0], midpoint[1], midpoint[2]};
}

// Sines and cosines of one camera's angles.
struct Turn {
  Turn(double omega, double phi, double kappa)
      : co(std::cos(omega)),
        so(std::sin(omega)),
        cp(std::cos(phi)),
        sp(std::sin(phi)),
        ck(std::cos(kappa)),
        sk(std::sin(kappa)) {}
  double co, so, cp, sp, ck, sk;

  // R^T (x, y, -f): the direction of the ray through image point (x, y) in ground axes.
  Ray Direction(double x, double y, double f) const {
    const double w = -f;
    Ray ray;
    ray.X = cp * ck * x + (co * sk + so * sp * ck) * y + (so * sk - co * sp * ck) * w;
    ray.Y = -cp * sk * x + (co * ck - so * sp * sk) * y + (so * ck + co * sp * sk) * w;
    ray.Z = sp * x - so * cp * y + co * cp * w;
    return ray;
  }
};

// Coplanarity of every pair with the base along X: the X component of a x b.
class CoplanarityResiduals final : public ResidualFunction {
 public:
  CoplanarityResiduals(double omega1,
                       int M,
                       const RelativeObservation* left,
                       const RelativeObservation* right,
                       double f1,
                       double f2)
      : omega1_(omega1), M_(M), left_(left), right_(right), f1_(f1), f2_(f2) {}

  void Evaluate(const double* angles, double* residuals) override {
    const Turn leftTurn(omega1_, angles[0], angles[1]);
    const Turn rightTurn(angles[2], angles[3], angles[4]);
    for (int j = 0; j < M_; ++j) {
      const Ray a = leftTurn.Direction(left_[j].x, left_[j].y, f1_);
      const Ray b = rightTurn.Direction(right_[j].x, right_[j].y, f2_);
      residuals[j] = a.Y * b.Z - a.Z * b.Y;
    }
  }

 private:
  double omega1_;
  int M_;
  const RelativeObservation* left_;
  const RelativeObservation* right_;
  double f1_;
  double f2_;
};

// The pass points of `photo` by ascending number, reduced to the principal point and freed of
// the modelled distortion. Returns false when they would exceed the list.
bool BuildObservations(const WorkingPhoto& photo, RelativeObservation* list, int* count) {
  int positions[StoreLimits::maxKindListLength];
  const int entries = EntriesByNumber(photo, ControlPointKind::PassPoint, positions);
  const PhotoEntry& v = photo.values;
  *count = 0;
  for (int k = 0; k < entries; ++k) {
    if (*count >= StoreLimits::maxTotalControlPoints) {
      return false;
    }
    const ControlPoint& point = photo.points[positions[k]];
    double x = 0.0;
    double y = 0.0;
    ImagePlanePosition(v, point, &x, &y);
    // The correction of the camera model, written as the residual functions write it.
    const double xb = x - v.x0;
    const double yb = y - v.y0;
    const double r2 = (xb * xb + yb * yb) / (v.cf * v.cf);
    const double r4 = r2 * r2;
    const double r6 = r2 * r2 * r2;
    const double K = v.k1 * r2 + v.k2 * r4 + v.k3 * r6;
    const double dx = xb * K + v.kp1 * (r2 + 2.0 * (xb * xb)) + 2.0 * v.kp2 * xb * yb + v.p1 * xb +
                      v.p2 * yb + v.p3 * xb * yb + v.p4 * (yb * yb);
    const double dy = yb * K + 2.0 * v.kp1 * xb * yb + v.kp2 * (r2 + 2.0 * (yb * yb)) +
                      v.p5 * xb * yb + v.p6 * (xb * xb);
    RelativeObservation& o = list[(*count)++];
    o.number = point.number;
    o.imageX = point.imageX;
    o.imageY = point.imageY;
    o.x = xb - dx;
    o.y = yb - dy;
  }
  return true;
}

// The relative orientation as a bundle of both photos for its precision: the five angles and
// the model point of every pair are the unknowns, the residuals the collinearity residuals of
// both picks of every pair (left x, left y, right x, right y), with the left camera's omega and
// both camera positions fixed. Its redundancy is that of the coplanarity adjustment, M - 5.
class RelativeBundleResiduals final : public ResidualFunction {
 public:
  RelativeBundleResiduals(const ModelParameters& left,
                          const ModelParameters& right,
                          int M,
                          const double* picks)
      : left_(left), right_(right), M_(M), picks_(picks) {}

  void Evaluate(const double* x, double* residuals) override {
    ModelParameters left = left_;
    ModelParameters right = right_;
    left[kModelPhi] = x[0];
    left[kModelKappa] = x[1];
    right[kModelOmega] = x[2];
    right[kModelPhi] = x[3];
    right[kModelKappa] = x[4];
    for (int j = 0; j < M_; ++j) {
      const double* point = x + 5 + 3 * j;
      const double* pick = picks_ + 4 * j;
      double* r = residuals + 4 * j;
      r[0] = CPhotogrammetry::ResidualX(pick[0], pick[1], point[0], point[1], point[2], left);
      r[1] = CPhotogrammetry::ResidualY(pick[0], pick[1], point[0], point[1], point[2], left);
      r[2] = CPhotogrammetry::ResidualX(pick[2], pick[3], point[0], point[1], point[2], right);
      r[3] = CPhotogrammetry::ResidualY(pick[2], pick[3], point[0], point[1], point[2], right);
    }
  }

 private:
  ModelParameters left_;
  ModelParameters right_;
  int M_;
  const double* picks_;  // per pair: left x, y, right x, y (mm)
};

// The precision of the solved pair (angles in radians in its values): the angles in degrees as
// camera rows of their photos, and the model points. The report's model coordinates intersect
// the rays in the X-Z projection; the points here are where both rays fit best (least squares
// over their collinearity residuals), the estimate whose spread their sigma describes. The two
// agree closely where the rays meet well; the report's can stray where their X-Z projections
// meet at a glancing angle.
OrientationPrecision RelativePrecision(const WorkingPhoto& left,
                                       const WorkingPhoto& right,
                                       const RelativePair& pair) {
  const int M = pair.count;
  const ModelParameters leftModel = ModelParametersOf(left.values);
  const ModelParameters rightModel = ModelParametersOf(right.values);
  std::vector<double> picks(4 * static_cast<std::size_t>(M));
  std::vector<double> x = {leftModel[kModelPhi],
                           leftModel[kModelKappa],
                           rightModel[kModelOmega],
                           rightModel[kModelPhi],
                           rightModel[kModelKappa]};
  for (int j = 0; j < M; ++j) {
    MeasurementRay rays[2];
    const struct {
      const WorkingPhoto* photo;
      const RelativeObservation* o;
      const ModelParameters* model;
    } sides[2] = {{&left, &pair.leftList[static_cast<std::size_t>(j)], &leftModel},
                  {&right, &pair.rightList[static_cast<std::size_t>(j)], &rightModel}};
    for (int side = 0; side < 2; ++side) {
      const PhotoEntry& v = sides[side].photo->values;
      int imageX = sides[side].o->imageX;
      int imageY = sides[side].o->imageY;
      CPhotogrammetry::ConvertImagePosition(true,
                                            &rays[side].x,
                                            &rays[side].y,
                                            &imageX,
                                            &imageY,
                                            v.cw,
                                            v.ch,
                                            v.cx0,
                                            v.cy0,
                                            v.imageWidth,
                                            v.imageHeight);
      rays[side].model = *sides[side].model;
      picks[4 * static_cast<std::size_t>(j) + 2 * static_cast<std::size_t>(side)] = rays[side].x;
      picks[4 * static_cast<std::size_t>(j) + 2 * static_cast<std::size_t>(side) + 1] =
          rays[side].y;
    }
    // The point where both rays fit best, at which the residuals are smallest for these angles.
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
    CPhotogrammetry::MeasurePoint(2, rays, &X, &Y, &Z);
    x.insert(x.end(), {X, Y, Z});
  }
  std::vector<PrecisionUnknown> unknowns;
  const struct {
    const std::string* name;
    const char* parameter;
  } angles[5] = {{&left.name, "phi"},
                 {&left.name, "kappa"},
                 {&right.name, "omega"},
                 {&right.name, "phi"},
                 {&right.name, "kappa"}};
  for (const auto& angle : angles) {
    PrecisionUnknown u;
    u.kind = PrecisionKind::kCamera;
    u.name = *angle.name;
    u.parameter = angle.parameter;
    u.scale = RadiansToDegrees(1.0);
    u.angle = true;
    unknowns.push_back(u);
  }
  for (int j = 0; j < M; ++j) {
    for (int axis = 0; axis < 3; ++axis) {
      PrecisionUnknown u;
      u.kind = PrecisionKind::kPoint;
      u.name = std::to_string(pair.leftList[static_cast<std::size_t>(j)].number);
      u.parameter = axis == 0 ? "X" : axis == 1 ? "Y" : "Z";
      unknowns.push_back(u);
    }
  }
  std::vector<double> pixels(4 * static_cast<std::size_t>(M));
  for (int j = 0; j < M; ++j) {
    const std::size_t k = 4 * static_cast<std::size_t>(j);
    pixels[k] = left.values.imageWidth / left.values.cw;
    pixels[k + 1] = left.values.imageHeight / left.values.ch;
    pixels[k + 2] = right.values.imageWidth / right.values.cw;
    pixels[k + 3] = right.values.imageHeight / right.values.ch;
  }
  RelativeBundleResiduals F(leftModel, rightModel, M, picks.data());
  return AdjustmentPrecision(
      F, static_cast<int>(x.size()), 4 * M, x.data(), pixels.data(), unknowns);
}

void ShowMessage(const OrientationContext& context, const char* text) {
  if (context.messages != nullptr) {
    context.messages->ShowMessage(text);
  }
}

}  // namespace

bool CPhotogrammetry::PrepareRelativeOrientation(const std::string& name,
                                                 const OrientationContext& context,
                                                 RelativePair* pair) {
  if (context.store == nullptr) {
    return false;
  }
  CData& store = *context.store;
  WorkingPhoto& left = pair->left;
  WorkingPhoto& right = pair->right;
  if (!ReadWorkingPhoto(store, -1, name, &left)) {
    return false;
  }
  bool haveRight = false;
  const int photoCount = store.PhotoCount(true);
  for (int slot = 0; slot < photoCount && !haveRight; ++slot) {
    haveRight = ReadWorkingPhoto(store, slot, std::string(), &right) && right.name != name;
  }
  if (!haveRight) {
    return false;
  }

  RelativeObservation* const leftList = pair->leftList.data();
  RelativeObservation* const rightList = pair->rightList.data();
  int leftCount = 0;
  int rightCount = 0;
  if (!BuildObservations(left, leftList, &leftCount) ||
      !BuildObservations(right, rightList, &rightCount)) {
    ShowMessage(context, kTooManyPointsMessage);
    return false;
  }
  // Pair j joins entry j of both lists; a number registered twice on one photo would pair
  // different points (or run past the shorter list), so such a pair is refused.
  bool paired = leftCount == rightCount;
  for (int j = 0; paired && j < leftCount; ++j) {
    paired = leftList[j].number == rightList[j].number;
  }
  if (!paired) {
    ShowMessage(context, kUnpairedMessage);
    return false;
  }
  pair->count = leftCount;
  return true;
}

OrientationResult CPhotogrammetry::RelativeOrientation(const RelativePair& pair,
                                                       const RelativeSettings& settings) {
  WorkingPhoto left = pair.left;
  WorkingPhoto right = pair.right;
  const double B = settings.baseDistance;
  const double e = settings.elevationAngle;
  const double omega = DegreesToRadians(-90.0 - e);
  double omega2 = omega;
  double phi1 = 0.0;
  double kappa1 = 0.0;
  double phi2 = 0.0;
  double kappa2 = 0.0;
  right.values.X0 = left.values.X0 + B;
  right.values.Y0 = left.values.Y0;
  right.values.Z0 = left.values.Z0;

  analysisReport = kTitle + left.name + "\r\n\r\n";
  std::vector<std::array<double, 3>> modelPoints;
  RelativeAdjustment(omega,
                     &phi1,
                     &kappa1,
                     &omega2,
                     &phi2,
                     &kappa2,
                     left.values.X0,
                     left.values.Y0,
                     left.values.Z0,
                     B,
                     pair.count,
                     pair.leftList.data(),
                     pair.rightList.data(),
                     left.values.cf,
                     right.values.cf,
                     &modelPoints);

  OrientationResult result;
  result.report = analysisReport + kExplanationLeft + left.name + kExplanationRight + right.name +
                  kExplanationEnd;
  // The right camera's X0 comes from the typed base distance and is stored with the angles.
  result.solved = {omega, phi1, kappa1, omega2, phi2, kappa2, right.values.X0};
  result.recentreAll = true;
  left.values.omega = omega;
  left.values.phi = phi1;
  left.values.kappa = kappa1;
  right.values.omega = omega2;
  right.values.phi = phi2;
  right.values.kappa = kappa2;
  result.precision = RelativePrecision(left, right, pair);
  // Both picks of every pair against the pair's model point, seen by the solved cameras.
  std::vector<ObservationResidual> residuals;
  residuals.reserve(2 * modelPoints.size());
  const struct {
    const WorkingPhoto* photo;
    const RelativeObservation* list;
  } sides[] = {{&left, pair.leftList.data()}, {&right, pair.rightList.data()}};
  for (const auto& side : sides) {
    const PhotoProjection projection(side.photo->values);
    for (int j = 0; j < pair.count; ++j) {
      const RelativeObservation& o = side.list[j];
      const std::array<double, 3>& point = modelPoints[static_cast<std::size_t>(j)];
      residuals.push_back(MeasureObservation(side.photo->name,
                                             projection,
                                             o.number,
                                             ControlPointKind::PassPoint,
                                             o.imageX,
                                             o.imageY,
                                             point[0],
                                             point[1],
                                             point[2]));
    }
  }
  result.residuals = SummariseResiduals(std::move(residuals));
  result.photos.push_back(std::move(left));
  result.photos.push_back(std::move(right));
  return result;
}

void CPhotogrammetry::RelativeAdjustment(double omega1,
                                         double* phi1,
                                         double* kappa1,
                                         double* omega2,
                                         double* phi2,
                                         double* kappa2,
                                         double X0L,
                                         double Y0L,
                                         double Z0L,
                                         double B,
                                         int M,
                                         const RelativeObservation* left,
                                         const RelativeObservation* right,
                                         double f1,
                                         double f2,
                                         std::vector<std::array<double, 3>>* modelPoints) {
  double x[kUnknowns] = {*phi1, *kappa1, *omega2, *phi2, *kappa2};
  CoplanarityResiduals F(omega1, M, left, right, f1, f2);
  const DampedLeastSquaresSummary summary =
      SolveDampedLeastSquares(kUnknowns, M, x, F, nullptr, RelativeOptions());

  std::string& text = analysisReport;
  switch (summary.outcome) {
    case DampedLeastSquaresOutcome::kConverged:
      text += kSolutionHeader;
      text += kOmega1Label;
      AppendFormat(&text, " =%12.6f\r\n", RadiansToDegrees(omega1));
      for (int j = 0; j < kUnknowns; ++j) {
        text += kLabels[j];
        AppendFormat(&text, " =%12.6f\r\n", RadiansToDegrees(x[j]));
      }
      AppendFormat(&text, "\r\n　残差平方和=%13.11f\r\n", summary.sumOfSquares);
      AppendFormat(&text, "　　　反復数=%5i\r\n", summary.iterations);
      AppendFormat(&text, "関数コール数=%5i\r\n", summary.evaluations);
      break;
    case DampedLeastSquaresOutcome::kTooBigV:
      text += "TOO BIG V\r\n";
      break;
    case DampedLeastSquaresOutcome::kNoConvergence:
    case DampedLeastSquaresOutcome::kRunaway:
      AppendFormat(&text, "NO CONVERGENCE WITHIN %5i FUNCTION CALLS\r\n", summary.evaluations);
      break;
  }

  // Model coordinates: where the left ray meets the right ray in the X-Z projection, with Y the
  // mean of both rays' Y there, or the rays' midpoint where that crossing misses them.
  text += "\r\n\r\n";
  if (modelPoints != nullptr) {
    modelPoints->resize(static_cast<std::size_t>(M));
  }
  const Turn leftTurn(omega1, x[0], x[1]);
  const Turn rightTurn(x[2], x[3], x[4]);
  for (int j = 0; j < M; ++j) {
    const Ray a = leftTurn.Direction(left[j].x, left[j].y, f1);
    const Ray b = rightTurn.Direction(right[j].x, right[j].y, f2);
    const std::array<double, 3> offset = ModelPoint(a, b, B);
    const double X = X0L + offset[0];
    const double Y = Y0L + offset[1];
    const double Z = Z0L + offset[2];
    if (modelPoints != nullptr) {
      (*modelPoints)[static_cast<std::size_t>(j)] = {X, Y, Z};
    }
    AppendFormat(
        &text,
        "No.%2i X座標値(ｍ)=%8.6f\r\n      Y座標値(ｍ)=%8.6f\r\n      Z座標値(ｍ)=%8.6f\r\n\r\n",
        left[j].number,
        X,
        Y,
        Z);
  }

  *phi1 = x[0];
  *kappa1 = x[1];
  *omega2 = x[2];
  *phi2 = x[3];
  *kappa2 = x[4];
}

}  // namespace tavrix
