#pragma once

#include "engine/orientation_precision.h"
#include "engine/orientation_residuals.h"
#include "engine/photogrammetry.h"
#include "store/records.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace tavrix {

class CData;
class MessagePort;
class WaitCursorPort;

// What an orientation works on and talks through. None is owned; all outlive the run.
struct OrientationContext {
  CData* store = nullptr;                // photos are read from it and, on "登録", written back
  MessagePort* messages = nullptr;       // refusals of the driver and of "登録"
  WaitCursorPort* waitCursor = nullptr;  // held by whoever runs an orientation; null: none
};

// Capacities of the simultaneous adjustment. The unknown bound also bounds every point unknown
// table: a table of more than 500 entries alone brings more than 499 unknowns.
struct SimultaneousLimits {
  static constexpr int maxPhotos = 50;              // photos of one adjustment
  static constexpr int maxObservations = 50;        // observations per photo
  static constexpr int maxUnknowns = 499;           // unknowns of one adjustment
  static constexpr int maxPointTableEntries = 500;  // entries of one point unknown table
};

// One orientation point of a photo as the simultaneous adjustment sees it.
struct SimultaneousObservation {
  int number = 0;                                       // the control point's number
  ControlPointKind kind = ControlPointKind::PassPoint;  // the kind list it was taken from
  double x = 0.0;  // image-plane coordinates (mm), not corrected for distortion
  double y = 0.0;
  double X = 0.0;  // ground coordinates (m); an open coordinate holds its start value
  double Y = 0.0;
  double Z = 0.0;
  int imageX = 0;  // the pick (pixels), for the residuals after the run
  int imageY = 0;
};

// The observations of one photo: by kind (PlaneAndHeight ... PassPoint), within a kind by
// ascending point number.
struct SimultaneousObservationList {
  int count = 0;
  std::array<SimultaneousObservation, SimultaneousLimits::maxObservations> entries{};
};

// A pass point of one photo of a stereo pair, reduced for the relative orientation.
struct RelativeObservation {
  int number = 0;  // the pass point's number
  double x = 0.0;  // image-plane coordinates relative to the principal point, distortion removed
  double y = 0.0;  // (mm)
  int imageX = 0;  // the pick (pixels), for the residuals after the run
  int imageY = 0;
};

// One photo's ray of a point measurement.
struct MeasurementRay {
  double x = 0.0;  // image-plane coordinates of the pick (mm)
  double y = 0.0;
  ModelParameters model{};  // the photo's twenty values, angles in radians
  // The photo's pixel size (mm per pixel, cw / imageWidth and ch / imageHeight) for the point's
  // precision; 0 when not known.
  double pixelWidth = 0.0;
  double pixelHeight = 0.0;
};

// The twenty values of `photo` in model parameter order. The angles are taken as they are held:
// pass a copy whose angles were converted to radians.
ModelParameters ModelParametersOf(const PhotoEntry& photo);

// Copies X0, Y0, Z0, omega, phi, kappa of `model` into `*photo` (as held: radians stay radians).
void CopyExteriorOrientation(const ModelParameters& model, PhotoEntry* photo);

// Copies all twenty values of `model` into their fields of `*photo`.
void CopyModelParameters(const ModelParameters& model, PhotoEntry* photo);

// A photo of the store as a driver works on it: its 26 values with omega, phi and kappa in
// radians, its control points and kind lists.
struct WorkingPhoto {
  std::string name;
  PhotoEntry values;
  int pointCount = 0;
  std::array<ControlPoint, StoreLimits::maxControlPoints> points{};
  KindLists lists{};
};

// A stereo pair ready for the relative orientation: the left and right photos and their pass
// points paired by number, entry j of both lists one point.
struct RelativePair {
  WorkingPhoto left;
  WorkingPhoto right;
  int count = 0;
  std::array<RelativeObservation, StoreLimits::maxTotalControlPoints> leftList{};
  std::array<RelativeObservation, StoreLimits::maxTotalControlPoints> rightList{};
};

// The settings of the relative orientation, as its settings dialog gives them.
struct RelativeSettings {
  double baseDistance = 1.0;    // B: distance between the two cameras (m)
  double elevationAngle = 0.0;  // e: elevation of the left camera's line of sight (degrees)
};

// What an orientation found: the text of its result dialog and what "登録" would store.
struct OrientationResult {
  std::string report;                // the result dialog's text (lines end in "\r\n")
  std::vector<WorkingPhoto> photos;  // the photos with their solved values, angles in radians
  std::vector<double> solved;        // the solved values; "登録" needs all of them finite
  bool calibrated = false;   // the focal length was solved: "登録" needs it a camera's length
  bool recentreAll = false;  // "登録" re-centres every registered photo's axes, else photos[0]'s
  ResidualTable residuals;   // every observation the run used, against the solved values
  OrientationPrecision precision;  // sigma0 and the standard deviations of the solved unknowns
};

// Reads photo `slot` (or, with slot below 0, the photo named `name`) into *photo and converts
// its angles to radians. Returns false when the store has no such photo.
bool ReadWorkingPhoto(const CData& store, int slot, const std::string& name, WorkingPhoto* photo);

// Converts the working angles back to degrees and writes the 24 values other than the image
// size back to the store (UpdatePhoto).
void StoreWorkingPhoto(CData* store, const WorkingPhoto& photo);

// Shown on "登録" when an orientation's solved values are not all finite numbers.
inline constexpr char kNonFiniteResultMessage[] =
    "解析結果が数値として求まらなかったため登録できませんでした！";

// The check of every driver's "登録": whether the `count` solved values can be stored, i.e. all
// are finite. Otherwise shows kNonFiniteResultMessage through context.messages and returns
// false; the driver then stores nothing (the report has been shown already), so a failed
// adjustment never overwrites a photo's orientation or camera with NaN or infinity.
bool CanRegisterResults(const OrientationContext& context, const double* values, std::size_t count);

// Shown on "登録" of a calibration whose focal length is no camera's: outside the camera range
// of 0.001 to 10000 mm (IsValidCameraLength).
inline constexpr char kInvalidFocalLengthMessage[] =
    "解析結果の焦点距離が0.001～10000mmの範囲外のため登録できませんでした！";

// The further check of "登録" after a calibration: whether the solved focal length `cf` (mm) is
// one a shooting information file can hold (IsValidCameraLength), so the photo can be saved and
// read back. Otherwise shows kInvalidFocalLengthMessage and returns false; nothing is stored.
bool CanRegisterFocalLength(const OrientationContext& context, double cf);

// "登録" of an orientation `result`: refuses, storing nothing, when a solved value is not finite
// (CanRegisterResults) or a solved focal length is no camera's (CanRegisterFocalLength);
// otherwise writes every photo of the result back (StoreWorkingPhoto), stores its residuals
// (StoreResiduals) and re-centres the axes (RecentreAxes) of the first photo, or with
// recentreAll of every registered photo. Returns whether it stored.
bool RegisterOrientation(const OrientationResult& result, const OrientationContext& context);

// Hands the residuals of `result` to the store as the residual layer of its photos, one new
// residual run for all of them (CData::SetResiduals).
void StoreResiduals(const OrientationResult& result, CData* store);

// Places the coordinate axes of photo `name` at the centroid of its plane-and-height points,
// all three extensions half their X range, and projects the recorded points onto it again.
void RecentreAxes(CData* store, const std::string& name);

// Writes to positions[0..] the control point indices of `photo`'s list of `kind` whose numbers
// lie in 0..9999, ordered by ascending number and, for equal numbers, in list order; returns how
// many. Numbers outside 0..9999 are never taken.
int EntriesByNumber(const WorkingPhoto& photo, ControlPointKind kind, int* positions);

// Photo `name` first, then every other registered photo in store order: the analysis order of
// the simultaneous orientation. Returns false when `name` is not registered.
bool ReadPhotosInAnalysisOrder(const CData& store,
                               const std::string& name,
                               std::vector<WorkingPhoto>* photos);

// The observations of `photo` for the simultaneous orientation: kind by kind, within a kind by
// ascending number (0..9999); each coordinate its kind leaves open starts at the centroid of the
// photo's plane-and-height points (0, 0, 1.5 without any). Returns false when they would exceed
// StoreLimits::maxTotalControlPoints.
bool BuildSimultaneousObservations(const CData& store,
                                   const WorkingPhoto& photo,
                                   SimultaneousObservationList* list);

// Image-plane coordinates (mm) of control point `point` on `photo`.
void ImagePlanePosition(const PhotoEntry& photo, const ControlPoint& point, double* x, double* y);

}  // namespace tavrix
