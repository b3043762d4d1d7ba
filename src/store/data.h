#pragma once

#include "store/records.h"

#include <array>
#include <string>
#include <vector>

namespace tavrix {

class CPhotogrammetry;
class MessagePort;

// The single in-memory store of the project: registered photos with their camera values and
// orientation, their control points and kind lists, axis and coordinate-setting figures, the
// measurement points and the recorded points. Every table is sized at StoreLimits and allocated
// with the instance; no operation allocates (photo names aside).
//
// Photos are addressed by name, compared byte for byte (UTF-8 inside the program). Operations
// "by slot or name" take a slot and a name: a slot below 0 asks for lookup by name, otherwise the
// slot is used and must be below the photo count.
//
// Results: 1 on success, 0 on failure. A failed operation changes nothing in the store. Only
// AddPhoto and UpdatePhoto tell the user why; every other failure is left to the caller. Counts
// handed in are checked against the tables: a negative count or one above a table's capacity, and
// an index that would point outside a table, refuse the whole call with 0.
class CData final {
 public:
  // `messages` is not owned and outlives the store.
  explicit CData(MessagePort* messages);
  CData(const CData&) = delete;  // the tables are large: never copied
  CData& operator=(const CData&) = delete;
  CData(CData&&) = delete;
  CData& operator=(CData&&) = delete;

  // Attaches the engine used to project recorded points (GroundToPixel). The engine is created
  // after the store, with a pointer to it, so it is attached once both exist; not owned, and it
  // must outlive the store or be detached with nullptr first. Until then ProjectRecordedPoints
  // returns 0.
  void AttachEngine(const CPhotogrammetry* engine);

  // 1 while every open photo window has its photo registered; 0 while a freshly opened image has
  // no camera specification yet. Kept here for the main frame; the store does not use it.
  int allRegistered = 0;

  // ---- Photos ----

  // The refusal of a photo beyond maxPhotos: "読み込み画像数が設定値を超過しました！".
  static const char* TooManyPhotosMessage();

  // Returns the number of registered photos. With `keep` false first forgets every photo (the
  // count becomes 0; the slots' data stay but are unreachable).
  int PhotoCount(bool keep);

  // Registers photo `name` with the 26 values of `values`. Refuses, in this order and with a
  // message, a name already registered ("写真名が重複しています！") and a photo beyond maxPhotos
  // ("読み込み画像数が設定値を超過しました！"). The new slot has no control points and empty kind
  // lists; its other tables keep what the slot held before (callers call ResetPhotoData next).
  int AddPhoto(const std::string& name, const PhotoEntry& values);

  // Overwrites the 24 values of photo `name` other than the image size with those of `values`.
  // An unknown name is refused with "写真名が登録されていません！".
  int UpdatePhoto(const std::string& name, const PhotoEntry& values);

  // By slot or name: copies the photo's 26 values to *values and, by slot, its name to *name.
  // `name` may be null when addressing by slot.
  int GetPhoto(int slot, std::string* name, PhotoEntry* values) const;

  // With *slot below 0 finds *name and writes its slot; otherwise writes the name of *slot.
  int FindPhoto(int* slot, std::string* name) const;

  // Slot of photo `name`, or -1 when it is not registered.
  int SlotOf(const std::string& name) const;

  // The names of the registered photos, in slot order.
  std::vector<std::string> PhotoNames() const;

  // Unregisters photo `name`, moving every later slot down by one with all its data.
  int RemovePhoto(const std::string& name);

  // Prepares a newly registered photo: empties the measurement points, the photo's control point
  // table and coordinate-setting figure, and zeroes its coordinate-setting rotation. With fewer
  // than two photos registered it also forgets the recorded points and zeroes the shifts and
  // rotations of the recorded transform (the scales stay); otherwise it projects the recorded
  // points onto this photo and returns the result of that projection.
  int ResetPhotoData(const std::string& name);

  // Converts omega, phi and kappa in place between degrees and radians with kPi (a * kPi / 180
  // and a * 180 / kPi). X0, Y0 and Z0 are not touched; they are here so that an exterior
  // orientation is handed over whole.
  static void ConvertAngles(bool toRadians,
                            double* X0,
                            double* Y0,
                            double* Z0,
                            double* omega,
                            double* phi,
                            double* kappa);

  // ---- Control points ----

  // Replaces the control point table of photo `name` by the first `count` entries of `points` and
  // its seven kind lists by `lists`. Refused unless KindListsFit(count, lists): `count` or a list
  // count outside its table, a list index outside 0..count-1, an index twice in a list or a
  // point in two lists.
  int SetControlPoints(const std::string& name,
                       int count,
                       const ControlPoint* points,
                       const KindLists& lists);

  // By slot or name: the control point count, the first *count points and the kind lists.
  // @param slot    slot, or below 0 to look up *name
  // @param name    in: the name to look up; out (by slot): the slot's name
  // @param count   out: number of control points
  // @param points  out: entries 0..*count-1 written
  // @param lists   out: the seven kind lists
  int GetControlPoints(int slot,
                       std::string* name,
                       int* count,
                       std::array<ControlPoint, StoreLimits::maxControlPoints>* points,
                       KindLists* lists) const;

  // Over the photo's PlaneAndHeight points: the means of X, Y and Z (m) and half the spread of X,
  // (largest X - smallest X) / 2. With no such point (or an unknown name) writes 0, 0, 1.5, 1.0 and
  // returns 0.
  int ControlCentroid(const std::string& name,
                      double* meanX,
                      double* meanY,
                      double* meanZ,
                      double* halfRange) const;

  // ---- Axes and coordinate setting ----

  // Stores the axis origin and extension (m) of photo `name` as its axis settings and as the first
  // six values of its coordinate setting.
  // With `fromCamera` false the origin is stored as given and the coordinate-setting rotation
  // becomes 0. With `fromCamera` true the origin is a point in the camera frame (for example
  // (0, 0, -15), 15 m ahead): it is placed in front of the photo's camera
  // (CPhotogrammetry::PlaceInFrontOfCamera), each coordinate rounded to 0.001, and the
  // coordinate-setting rotation stays.
  int SetAxisSettings(bool fromCamera, const std::string& name, const AxisSettings& axis);

  // The axis origin and extension of photo `name`.
  int GetAxisSettings(const std::string& name, AxisSettings* axis) const;

  // Stores the pixel positions of the axis origin and of the X, Y and Z axis ends.
  int SetAxisImagePoints(const std::string& name, const AxisImagePoints& points);

  // Replaces the coordinate setting of photo `name` with its figure. Refused when the mark count
  // or a mark's links do not fit the tables.
  int SetCoordinateSetting(const std::string& name, const CoordinateSetting& setting);

  // The coordinate setting of photo `name`; marks beyond the mark count are not meaningful.
  int GetCoordinateSetting(const std::string& name, CoordinateSetting* setting) const;

  // ---- Measurement points (store-wide; the marks are kept per photo) ----

  // Sets the measurement point count and copies X, Y, Z of the first `count` points and, for every
  // registered photo, their marks on it (marks[slot]). Returns 1; 0 (nothing stored) when `count`
  // is outside 0..maxMeasurementPoints or a copied mark's links do not fit the table.
  int SetMeasurementPoints(int count, const MeasurementPoint* points);

  // Writes the count and the first *count points with their marks on the registered photos.
  // Every other mark (points beyond the count, slots not registered) is written as not picked:
  // kNoPixel, kNoPixel with no links. Always returns 1.
  int GetMeasurementPoints(
      int* count, std::array<MeasurementPoint, StoreLimits::maxMeasurementPoints>* points) const;

  // ---- Recorded points (store-wide; projected per photo) ----

  // The recorded transform, count and points. Fails when `name` is not a registered photo.
  int GetRecordedPoints(const std::string& name,
                        RecordedTransform* transform,
                        int* count,
                        std::array<RecordedPoint, StoreLimits::maxRecordedPoints>* points) const;

  // Replaces the recorded transform and points, then projects them onto photo `name` only
  // (callers changing the points call it once per registered photo). Refused when `name` is not
  // registered, `count` is outside 0..maxRecordedPoints or a point's links do not fit the table.
  // Returns the result of the projection.
  int SetRecordedPoints(const std::string& name,
                        const RecordedTransform& transform,
                        int count,
                        const RecordedPoint* points);

  // Replaces only the links of the recorded points by those of points[0..count-1]: the
  // coordinates, the transform and every photo's projected positions stay, since a change of
  // connections moves no point. Refused (nothing changed) when `count` is not the recorded count
  // or a point's links do not fit the table.
  int SetRecordedLinks(int count, const RecordedPoint* points);

  // Whether SetRecordedPoints(name, ..., count, points) would store: 1 when `name` is registered
  // and the table fits, else 0. Changes nothing; lets a caller that stores the points once per
  // photo check every photo before the first write.
  int CanSetRecordedPoints(const std::string& name, int count, const RecordedPoint* points) const;

  // Projects every recorded point onto photo `name`: rotated about the first recorded point by
  // the transform's rotations, scaled by scale / 100 about it, shifted, then GroundToPixel.
  // Returns 0 when the name is unknown or no engine is attached.
  int ProjectRecordedPoints(const std::string& name);

  // Rewrites the links of points[0..count-1] in place. Each point's new list is its own links
  // merged with every point linking to it, without duplicates, ascending. With `symmetric` true
  // the whole list is kept (every neighbour at both ends); with false only the entries below the
  // point's own index (every connection once, at its higher-numbered end: the stored form).
  // Lists are computed from the links as they were on entry. A list longer than
  // maxRecordedLinks keeps its smallest entries. Returns 0 (nothing changed) when `count` is
  // outside 0..maxRecordedPoints or a link count outside 0..maxRecordedLinks.
  int CloseLinks(bool symmetric, int count, RecordedPoint* points);

  // ---- Residuals of registered orientations ----

  // A new run number for SetResiduals: one per registered orientation, never 0.
  int NewResidualRun();

  // Replaces the residuals of photo `name` by marks[0..count-1], as part of orientation run
  // `run`. They stay until the run's photos change: registering control points on, or changing
  // the values of (UpdatePhoto with other values), or removing any photo of the run drops the
  // residuals of every photo of that run. Refused when `name` is unknown or `count` is outside
  // 0..maxTotalControlPoints.
  int SetResiduals(const std::string& name, int run, int count, const ResidualMark* marks);

  // ---- Image measurement precision of orientation runs ----

  // Notes that orientation run `run` (a number from NewResidualRun, later runs higher) found the
  // a-posteriori standard error of unit weight `sigma0` (pixels) for photo `name`. It stays with
  // the photo until the photo is closed or a later run replaces it. Refused for an unknown name.
  int SetOrientationSigma(const std::string& name, int run, double sigma0);

  // The last orientation run noted for the photo in `slot` (by slot or name) and its sigma0;
  // run 0 when there was none. Returns 0 for an unknown photo.
  int GetOrientationSigma(int slot, const std::string* name, int* run, double* sigma0) const;

  // ---- Drawing ----

  // By slot or name: copies everything a photo view draws into *overlay (control points, axis
  // image points, measurement marks on this photo, coordinate-setting marks, recorded points
  // with their projected positions on this photo and their links, the residuals of the photo's
  // last registered orientation) and, by slot, the name.
  int GetOverlayData(int slot, std::string* name, OverlayData* overlay) const;

 private:
  // Pixel position of a recorded point projected onto one photo.
  struct PixelPair {
    int imageX = 0;
    int imageY = 0;
  };

  // One photo slot: the name, the 26 values and the photo's tables.
  struct PhotoSlot {
    std::string name;
    PhotoEntry values;
    int controlPointCount = 0;
    std::array<ControlPoint, StoreLimits::maxControlPoints> controlPoints{};
    KindLists kindLists{};
    AxisSettings axisSettings;
    AxisImagePoints axisImagePoints;
    std::array<PhotoMark, StoreLimits::maxMeasurementPoints> measurementMarks{};
    CoordinateSetting coordinateSetting;
    std::array<PixelPair, StoreLimits::maxRecordedPoints> projected{};  // recorded points
    int residualRun = 0;  // the orientation run the residuals belong to; 0: none
    int residualCount = 0;
    std::array<ResidualMark, StoreLimits::maxTotalControlPoints> residuals{};
    int sigmaRun = 0;     // the last orientation run noted by SetOrientationSigma; 0: none
    double sigma0 = 0.0;  // its sigma0 (pixels)
  };

  // Slot addressed by slot or name, or -1.
  int ResolveSlot(int slot, const std::string* name) const;

  // Drops the residuals of every photo of the run the photo in `slot` took part in.
  void DropResiduals(int slot);

  MessagePort* messages_;
  const CPhotogrammetry* engine_ = nullptr;

  int photoCount_ = 0;
  std::array<PhotoSlot, StoreLimits::maxPhotos> photos_;
  int lastResidualRun_ = 0;

  int measurementPointCount_ = 0;
  struct GroundPoint {
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
  };
  std::array<GroundPoint, StoreLimits::maxMeasurementPoints> measurementPoints_{};

  int recordedPointCount_ = 0;
  RecordedTransform recordedTransform_;
  std::array<RecordedPoint, StoreLimits::maxRecordedPoints> recordedPoints_{};

  // Work tables of CloseLinks: the new link lists, copied back once every point is done.
  std::array<int, StoreLimits::maxRecordedPoints> closedLinkCount_{};
  std::array<std::array<int, StoreLimits::maxRecordedLinks>, StoreLimits::maxRecordedPoints>
      closedLinks_{};
};

}  // namespace tavrix
