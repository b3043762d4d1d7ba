#pragma once

#include <array>

namespace tavrix {

// Capacities of the project data store. They never change; every table of the store is sized by
// them, and callers check their own counts against them before handing tables to the store.
struct StoreLimits {
  static constexpr int maxPhotos = 5;               // photos registered at the same time
  static constexpr int maxControlPoints = 50;       // orientation points per photo
  static constexpr int maxTotalControlPoints = 50;  // limit of the multi-photo orientations
  static constexpr int maxMeasurementPoints = 50;   // points of the coordinate measurement
  static constexpr int maxRecordedPoints = 500;     // recorded points
  // Table capacities that go with them.
  static constexpr int maxKindListLength = 50;  // indices per control point kind list
  static constexpr int maxMarkLinks = 10;       // links per PhotoMark
  static constexpr int maxRecordedLinks = 20;   // links per RecordedPoint
};

// Ground coordinate that a control point's kind leaves open (m).
inline constexpr double kOpenCoordinate = -999.999;
// Image position that does not exist: not picked, or not projected (pixels).
inline constexpr int kNoPixel = -999;

// Camera values of a photo: focal length, sensor, image centre and distortion (mm, or the
// coefficients' own units), in photo record order.
struct CameraSpec {
  double cf = 0.0;   // focal length (mm)
  double cw = 0.0;   // CCD width (mm)
  double ch = 0.0;   // CCD height (mm)
  double cx0 = 0.0;  // image-plane origin from the left sensor edge (mm), normally cw / 2
  double cy0 = 0.0;  // image-plane origin from the top sensor edge (mm), normally ch / 2
  double x0 = 0.0;   // principal point offset (mm)
  double y0 = 0.0;
  double k1 = 0.0;  // radial distortion
  double k2 = 0.0;
  double k3 = 0.0;
  double kp1 = 0.0;  // decentring distortion
  double kp2 = 0.0;
  double p1 = 0.0;  // flatness distortion
  double p2 = 0.0;
  double p3 = 0.0;
  double p4 = 0.0;
  double p5 = 0.0;
  double p6 = 0.0;
};

// Exterior orientation of a photo: projection centre (m) and corrected angles (degrees).
struct ExteriorOrientation {
  double X0 = 0.0;
  double Y0 = 0.0;
  double Z0 = 0.0;
  double omega = 0.0;  // rotation about X (degrees)
  double phi = 0.0;    // rotation about Y (degrees)
  double kappa = 0.0;  // rotation about Z (degrees)
};

// The 26 values of one registered photo, declared in photo record order: cf, cw, ch, cx0, cy0,
// imageWidth, imageHeight, X0, Y0, Z0, omega, phi, kappa, x0, y0, k1, k2, k3, kp1, kp2, p1..p6.
// The photo's name and its tables (control points, axes, marks, projections) are kept beside it
// in the store and reached through their own operations.
struct PhotoEntry {
  double cf = 0.0;  // focal length (mm)
  double cw = 0.0;  // CCD width and height (mm)
  double ch = 0.0;
  double cx0 = 0.0;  // image centre from the left and top sensor edges (mm)
  double cy0 = 0.0;
  int imageWidth = 0;  // image size (pixels), taken from the loaded image
  int imageHeight = 0;
  double X0 = 0.0;  // projection centre (m)
  double Y0 = 0.0;
  double Z0 = 0.0;
  double omega = 0.0;  // corrected rotation angles (degrees)
  double phi = 0.0;
  double kappa = 0.0;
  double x0 = 0.0;  // principal point offset (mm)
  double y0 = 0.0;
  double k1 = 0.0;  // radial distortion
  double k2 = 0.0;
  double k3 = 0.0;
  double kp1 = 0.0;  // decentring distortion
  double kp2 = 0.0;
  double p1 = 0.0;  // flatness distortion
  double p2 = 0.0;
  double p3 = 0.0;
  double p4 = 0.0;
  double p5 = 0.0;
  double p6 = 0.0;
};

// The camera values of `photo`.
CameraSpec CameraSpecOf(const PhotoEntry& photo);
// The exterior orientation of `photo`.
ExteriorOrientation ExteriorOrientationOf(const PhotoEntry& photo);
// Overwrites the camera values of `*photo`; image size and orientation stay.
void ApplyCameraSpec(const CameraSpec& camera, PhotoEntry* photo);
// Overwrites the exterior orientation of `*photo`; everything else stays.
void ApplyExteriorOrientation(const ExteriorOrientation& exterior, PhotoEntry* photo);

// An orientation point (標定点) marked on one photo. A ground coordinate that the point's kind does
// not fix holds kOpenCoordinate.
struct ControlPoint {
  int number = 0;  // the user's point number
  int imageX = 0;  // pixel position on the photo
  int imageY = 0;
  double X = 0.0;  // ground coordinates (m)
  double Y = 0.0;
  double Z = 0.0;
};

// Kinds of control point; the value is the index of the kind's list in KindLists.
enum class ControlPointKind : int {
  PlaneAndHeight = 0,  // 平面標高基準点: X, Y, Z known
  Plane = 1,           // 平面基準点: X, Y
  Height = 2,          // 標高基準点: Z
  XOnly = 3,           // 基準点X: X
  XZ = 4,              // 基準点XZ: X, Z
  YZ = 5,              // 基準点YZ: Y, Z
  PassPoint = 6,       // パスポイント: none
};
inline constexpr int kControlPointKindCount = 7;

// Indices (0-based) into a photo's control point table of the points of one kind.
struct KindList {
  int count = 0;
  std::array<int, StoreLimits::maxKindListLength> indices{};
};

// The seven kind lists of a photo, in kind order: lists[KindIndex(kind)].
using KindLists = std::array<KindList, kControlPointKindCount>;

// Japanese names of the kinds, in kind order: kKindNames[KindIndex(kind)].
inline constexpr const char* kKindNames[kControlPointKindCount] = {"平面標高基準点",
                                                                   "平面基準点",
                                                                   "標高基準点",
                                                                   "基準点X",
                                                                   "基準点XZ",
                                                                   "基準点YZ",
                                                                   "パスポイント"};

// Position of `kind`'s list in KindLists.
constexpr int KindIndex(ControlPointKind kind) { return static_cast<int>(kind); }

// Whether `lists` fit a table of `count` control points: `count` and every list count within the
// tables, every index in 0..count-1, no index twice in a list and no point in two lists (a point
// has exactly one kind; a point in no list is allowed).
bool KindListsFit(int count, const KindLists& lists);

// Which ground coordinates a kind fixes; the others are open (kOpenCoordinate in the table).
struct FixedCoordinates {
  bool x;
  bool y;
  bool z;
};
constexpr FixedCoordinates kFixedCoordinates[kControlPointKindCount] = {
    {true, true, true},     // PlaneAndHeight
    {true, true, false},    // Plane
    {false, false, true},   // Height
    {true, false, false},   // XOnly
    {true, false, true},    // XZ
    {false, true, true},    // YZ
    {false, false, false},  // PassPoint
};
constexpr const FixedCoordinates& FixedCoordinatesOf(ControlPointKind kind) {
  return kFixedCoordinates[KindIndex(kind)];
}

// Where a point was picked on one photo, with the lines drawn from it there.
struct PhotoMark {
  int imageX = 0;  // pixels; kNoPixel when not picked on this photo
  int imageY = 0;
  int linkCount = 0;  // 0..maxMarkLinks
  std::array<int, StoreLimits::maxMarkLinks>
      links{};  // 0-based indices of earlier points of the set
};

// Coordinate axis settings of a photo (m).
struct AxisSettings {
  double originX = 0.0;
  double originY = 0.0;
  double originZ = 0.0;
  double extentX = 0.0;  // axis extension
  double extentY = 0.0;
  double extentZ = 0.0;
};

// Pixel positions of the axis origin and of the ends of the X, Y and Z axes, in that order.
struct AxisImagePoints {
  std::array<int, 4> x{};
  std::array<int, 4> y{};
};

// The coordinate setting of a photo and the figure drawn for it.
struct CoordinateSetting {
  double originX = 0.0;  // m
  double originY = 0.0;
  double originZ = 0.0;
  double extentX = 0.0;  // axis extension (m)
  double extentY = 0.0;
  double extentZ = 0.0;
  double rotationX = 0.0;  // degrees
  double rotationY = 0.0;
  double rotationZ = 0.0;
  int markCount = 0;  // 0..maxMeasurementPoints
  std::array<PhotoMark, StoreLimits::maxMeasurementPoints> marks{};
};

// A point computed by the coordinate measurement, with where it was picked on each photo slot.
struct MeasurementPoint {
  double X = 0.0;  // m
  double Y = 0.0;
  double Z = 0.0;
  std::array<PhotoMark, StoreLimits::maxPhotos> marks{};  // by photo slot
};

// A recorded point (記録座標点). The store keeps each connection once, at its higher-numbered end.
struct RecordedPoint {
  double X = 0.0;  // m
  double Y = 0.0;
  double Z = 0.0;
  int linkCount = 0;                                       // 0..maxRecordedLinks
  std::array<int, StoreLimits::maxRecordedLinks> links{};  // 0-based indices of other points
};

// Display transform applied to all recorded points before they are projected; the stored
// coordinates are not changed by it. Fields in the order the store passes them.
struct RecordedTransform {
  double shiftX = 0.0;  // m
  double shiftY = 0.0;
  double shiftZ = 0.0;
  double rotateX = 0.0;  // degrees, about the first recorded point
  double rotateY = 0.0;
  double rotateZ = 0.0;
  double scaleX = 100.0;  // percent
  double scaleY = 100.0;
  double scaleZ = 100.0;
};

// Whether `t` leaves the points where they are (no shift, no rotation, 100 % scale).
inline bool IsNeutral(const RecordedTransform& t) {
  return t.shiftX == 0.0 && t.shiftY == 0.0 && t.shiftZ == 0.0 && t.rotateX == 0.0 &&
         t.rotateY == 0.0 && t.rotateZ == 0.0 && t.scaleX == 100.0 && t.scaleY == 100.0 &&
         t.scaleZ == 100.0;
}

// A recorded point as drawn on one photo: its projected pixel position and its links.
struct ProjectedRecordedPoint {
  int imageX = kNoPixel;
  int imageY = kNoPixel;
  int linkCount = 0;
  std::array<int, StoreLimits::maxRecordedLinks> links{};
};

// The residual of one orientation point on a photo, as the residual layer draws it: where it was
// picked and where the registered orientation sees it.
struct ResidualMark {
  int imageX = kNoPixel;  // the pick (pixels)
  int imageY = kNoPixel;
  double projectedX = 0.0;  // the projection (pixels, fractions kept); not a number when none
  double projectedY = 0.0;
  bool marked = false;  // marked for checking (longer than the run's blunder threshold)
};

// Everything a photo view draws for one photo, copied in one call into the view's own buffer
// (about 53 KB; keep one per view rather than on the stack of a paint).
struct OverlayData {
  int controlPointCount = 0;
  std::array<ControlPoint, StoreLimits::maxControlPoints> controlPoints{};
  AxisImagePoints axisImagePoints;
  int measurementPointCount = 0;  // with this photo's marks
  std::array<PhotoMark, StoreLimits::maxMeasurementPoints> measurementMarks{};
  int settingMarkCount = 0;  // coordinate-setting figure
  std::array<PhotoMark, StoreLimits::maxMeasurementPoints> settingMarks{};
  int recordedPointCount = 0;
  std::array<ProjectedRecordedPoint, StoreLimits::maxRecordedPoints> recordedPoints{};
  int residualCount = 0;  // residuals of the last registered orientation of this photo
  std::array<ResidualMark, StoreLimits::maxTotalControlPoints> residuals{};
};

}  // namespace tavrix
