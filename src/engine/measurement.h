#pragma once

#include "store/records.h"

#include <array>
#include <string>

namespace tavrix {

class CData;
class MessagePort;

// Distance components from a previous point Q to a new point P (m).
struct DistanceComponents {
  double L = 0.0;    // sqrt(dX^2 + dY^2 + dZ^2)
  double Lxy = 0.0;  // sqrt(dX^2 + dY^2), the plan distance
  double Lz = 0.0;   // dZ, positive when P is higher than Q
};

// Distance components of P = (XP, YP, ZP) from Q = (XQ, YQ, ZQ) (m).
DistanceComponents MeasureDistance(
    double XP, double YP, double ZP, double XQ, double YQ, double ZQ);

// Plan area (m^2) of the closed polygon through points 0..count-1 in order, projected on the XY
// plane: |sum of X_i * (Y_(i-1) - Y_(i+1)) * 0.5|, indices cyclic. 0 for fewer than three points.
double PlanArea(int count, const double* X, const double* Y);

// The two pixel entries of one camera of the coordinate measurement, as the dialog holds them;
// an empty entry means the point was not picked on that photo.
struct MeasurementPickTexts {
  std::string imageX;
  std::string imageY;
};

// A measured point with the picks it was computed from.
struct MeasuredPoint {
  double X = 0.0;  // ground coordinates (m)
  double Y = 0.0;
  double Z = 0.0;
  int rayCount = 0;
  // Per ray, in increasing slot order: the photo slot and the picked pixel position.
  std::array<int, StoreLimits::maxMeasurementPoints> slots{};
  std::array<int, StoreLimits::maxMeasurementPoints> imageX{};
  std::array<int, StoreLimits::maxMeasurementPoints> imageY{};
  // The point's cofactor matrix (m^2 per pixel^2) from its rays with the cameras fixed
  // (PointCofactor): times the square of the image measurement precision (pixels) it is the
  // covariance of X, Y, Z. None when the rays cannot give one.
  bool hasCofactor = false;
  std::array<double, 9> cofactor{};
};

// Where the image measurement precision of a point measurement comes from.
enum class PixelSigmaSource {
  kOrientation,  // the sigma0 of the last orientation run of the point's photos with redundancy
  kDefault,      // kDefaultPixelSigma: no such run
  kGiven,        // set by the caller
};

// The precision of one measured point and of the distance and area it closes, in metres: the
// covariance of the point is sigma^2 times its cofactor (cameras held fixed); distances and
// areas by first-order propagation from the points' covariances, points independent. A
// standard deviation that cannot be given is not a number.
struct MeasurementPrecisionLine {
  int number = 0;  // the point's No. in the report
  double X = 0.0;
  double Y = 0.0;
  double Z = 0.0;
  double sigmaX = 0.0;
  double sigmaY = 0.0;
  double sigmaZ = 0.0;
  bool hasDistance = false;  // distance and area mode: from the previous point
  double L = 0.0;
  double sigmaL = 0.0;
  bool hasArea = false;  // area mode: the plan area the point closes
  double area = 0.0;
  double sigmaArea = 0.0;
  double pixelSigma = 0.0;  // sigma (pixels) of the image measurements
  PixelSigmaSource source = PixelSigmaSource::kDefault;
};

// Gathers one ray per camera slot 0..slotCount-1 (at most 50) whose two entries both hold a
// number and whose slot holds a registered photo, and measures the point with
// CPhotogrammetry::MeasurePoint. With fewer than two rays shows "２以上の画像で計測点を選定してくだ
// さい！" and returns 0 (nothing computed); otherwise fills *result and returns 1.
int MeasurePickedPoint(const CData& store,
                       const MeasurementPickTexts* picks,
                       int slotCount,
                       MessagePort* messages,
                       MeasuredPoint* result);

}  // namespace tavrix
