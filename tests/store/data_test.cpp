/*
 * Pins down how the photo store behaves: which calls it refuses, what it keeps after a refusal,
 * and how its tables move, reset and reach the overlay. Photos sit in slots in the order of
 * registration, and calls that can be refused answer 1 for done and 0 for refused. Recorded points
 * and measurement points are shared by the photos, while control points, axes and coordinate
 * settings belong to one photo. Tests that compare pixels use a store with the projection engine
 * attached, since the overlay delivers recorded points as pixels. The last part tests the engine's
 * own lookup by photo name.
 */
#include "store/data.h"

#include "engine/photogrammetry.h"
#include "store/records.h"
#include "support/recording_message_port.h"
#include "support/store_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace tavrix {
namespace {

using support::NadirCamera;
using support::RecordingMessagePort;
using support::StoreWithEngine;

using ControlPointTable = std::array<ControlPoint, StoreLimits::maxControlPoints>;
using MeasurementTable = std::array<MeasurementPoint, StoreLimits::maxMeasurementPoints>;
using RecordedTable = std::array<RecordedPoint, StoreLimits::maxRecordedPoints>;

// The link count follows from the list, which must fit into the link array of a point. The link
// values are not checked here, so tests can build a link outside the table, such as 500.
RecordedPoint Recorded(double X, double Y, double Z, std::vector<int> links = {}) {
  RecordedPoint point;
  point.X = X;
  point.Y = Y;
  point.Z = Z;
  point.linkCount = static_cast<int>(links.size());
  for (int k = 0; k < point.linkCount; ++k) point.links[k] = links[k];
  return point;
}

// Returns the first linkCount entries and leaves out the rest of the fixed array, which is not
// part of the list.
std::vector<int> LinksOf(const RecordedPoint& point) {
  return std::vector<int>(point.links.begin(), point.links.begin() + point.linkCount);
}

// ---- Registration ----

TEST(DataPhotos, SixthPhotoIsRefusedWithMessageAfterTheDuplicateCheck) {
  RecordingMessagePort messages;
  auto store = std::make_unique<CData>(&messages);
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"}) {
    EXPECT_EQ(store->AddPhoto(name, PhotoEntry()), 1) << name;
  }
  // Five photos fill the store, so a new name is turned away with the message about the number of
  // images.
  EXPECT_EQ(store->AddPhoto("f.jpg", PhotoEntry()), 0);
  // This name is both a duplicate and one photo too many. The duplicate message appears, which
  // shows that names are compared before the count is.
  EXPECT_EQ(store->AddPhoto("c.jpg", PhotoEntry()), 0);
  EXPECT_EQ(store->PhotoCount(true), 5);
  EXPECT_EQ(messages.messages,
            (std::vector<std::string>{"読み込み画像数が設定値を超過しました！",
                                      "写真名が重複しています！"}));
  int slot = -1;
  std::string name = "f.jpg";
  // The refused photo must not have been entered anywhere.
  EXPECT_EQ(store->FindPhoto(&slot, &name), 0);
}

TEST(DataPhotos, NamesAreComparedByteForByte) {
  RecordingMessagePort messages;
  auto store = std::make_unique<CData>(&messages);
  EXPECT_EQ(store->AddPhoto("写真01.JPG", PhotoEntry()), 1);
  // Differs from the first name in the case of the extension and counts as another photo; the
  // exact repeat after it is refused.
  EXPECT_EQ(store->AddPhoto("写真01.jpg", PhotoEntry()), 1);
  EXPECT_EQ(store->AddPhoto("写真01.JPG", PhotoEntry()), 0);
  EXPECT_EQ(messages.messages, std::vector<std::string>{"写真名が重複しています！"});
  EXPECT_EQ(store->SlotOf("写真01.jpg"), 1);
}

TEST(DataPhotos, LookupBySlotOrName) {
  RecordingMessagePort messages;
  auto store = std::make_unique<CData>(&messages);
  PhotoEntry values = NadirCamera();
  values.p6 = 0.25;
  store->AddPhoto("a.jpg", PhotoEntry());
  store->AddPhoto("b.jpg", values);

  std::string name = "b.jpg";
  PhotoEntry read;
  // Slot -1 means the name is the key. With a slot of 0 or more the slot is the key and the name
  // is written instead.
  ASSERT_EQ(store->GetPhoto(-1, &name, &read), 1);
  EXPECT_EQ(read.imageWidth, 3000);
  EXPECT_EQ(read.p6, 0.25);

  name.clear();
  ASSERT_EQ(store->GetPhoto(1, &name, &read), 1);
  EXPECT_EQ(name, "b.jpg");
  // Two photos fill slots 0 and 1, so slot 2 lies past the count.
  EXPECT_EQ(store->GetPhoto(2, &name, &read), 0);
  name = "z.jpg";
  EXPECT_EQ(store->GetPhoto(-1, &name, &read), 0);

  int slot = -1;
  name = "b.jpg";
  ASSERT_EQ(store->FindPhoto(&slot, &name), 1);
  EXPECT_EQ(slot, 1);
  // A valid slot wins over the name: the name still holds b.jpg, but slot 0 finds a.jpg and
  // overwrites it.
  slot = 0;
  ASSERT_EQ(store->FindPhoto(&slot, &name), 1);
  EXPECT_EQ(name, "a.jpg");

  // Passing false empties the store and returns the new count, while true just reads the count.
  EXPECT_EQ(store->PhotoCount(false), 0);
  EXPECT_EQ(store->SlotOf("a.jpg"), -1);
  // A lookup that finds nothing is silent, whereas a refused AddPhoto or UpdatePhoto tells the
  // user.
  EXPECT_TRUE(messages.messages.empty());
}

TEST(DataPhotos, UpdateKeepsImageSizeAndRefusesUnknownName) {
  RecordingMessagePort messages;
  auto store = std::make_unique<CData>(&messages);
  store->AddPhoto("a.jpg", NadirCamera());
  PhotoEntry changed;
  changed.cf = 8.0;
  // Differs from the stored 3000 to show that an update does not take over the image size.
  changed.imageWidth = 640;
  changed.kappa = 12.5;
  EXPECT_EQ(store->UpdatePhoto("a.jpg", changed), 1);
  EXPECT_EQ(store->UpdatePhoto("b.jpg", changed), 0);
  EXPECT_EQ(messages.messages, std::vector<std::string>{"写真名が登録されていません！"});

  std::string name = "a.jpg";
  PhotoEntry read;
  store->GetPhoto(-1, &name, &read);
  EXPECT_EQ(read.cf, 8.0);
  EXPECT_EQ(read.kappa, 12.5);
  // Left unset in the new values and therefore now 0: apart from the image size the update
  // replaces the entry as a whole, so a caller has to fill in each value it wants to keep.
  EXPECT_EQ(read.cw, 0.0);
  EXPECT_EQ(read.imageWidth, 3000);
  EXPECT_EQ(read.imageHeight, 2250);
}

// ---- Residuals ----

// How many residuals the overlay of photo `name` holds.
int ResidualsOf(const CData& store, const std::string& name) {
  // Residuals are read back through the overlay. An unknown name fails the expectation but does
  // not stop the calling test.
  auto overlay = std::make_unique<OverlayData>();
  std::string lookup = name;
  EXPECT_EQ(store.GetOverlayData(-1, &lookup, overlay.get()), 1);
  return overlay->residualCount;
}

TEST(DataResiduals, ChangingAPhotoOfARunDropsTheWholeRunAndNothingElse) {
  // One change to a.jpg and whether it makes its residuals invalid. Residuals stored under the
  // same run number stand or fall together, so a change to a.jpg has to empty b.jpg as well.
  struct DropCase {
    const char* name;
    std::function<void(CData*)> change;  // done to photo a.jpg of run one (a, b); c.jpg is run two
    bool dropsRunOne;
  };
  const DropCase cases[] = {
      {"ControlPointsRegistered",
       [](CData* store) {
         ControlPoint point;
         store->SetControlPoints("a.jpg", 1, &point, KindLists{});
       },
       true},
      {"AnotherOrientation",
       [](CData* store) {
         PhotoEntry values = NadirCamera();
         values.kappa = 1.0;
         store->UpdatePhoto("a.jpg", values);
       },
       true},
      {"TheSameValuesAgain",
       [](CData* store) { store->UpdatePhoto("a.jpg", NadirCamera()); },
       false},
      {"PhotoRemoved", [](CData* store) { store->RemovePhoto("a.jpg"); }, true},
      {"AxesMoved",
       [](CData* store) { store->SetAxisSettings(false, "a.jpg", AxisSettings()); },
       false},
  };
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh store, because a dropped run would otherwise carry over into
    // the next case. No message port is needed, as messages are not looked at here.
    auto store = std::make_unique<CData>(nullptr);
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
      ASSERT_EQ(store->AddPhoto(name, NadirCamera()), 1);
    }
    // a.jpg gets three marks, b.jpg two and c.jpg one, so each count below points to its photo.
    ResidualMark marks[3];
    marks[1] = {10, 20, 10.5, 19.5, true};
    const int one = store->NewResidualRun();
    const int two = store->NewResidualRun();
    // The numbers have to differ, since the run number is what ties the photos of one run
    // together.
    EXPECT_NE(one, two);
    ASSERT_EQ(store->SetResiduals("a.jpg", one, 3, marks), 1);
    ASSERT_EQ(store->SetResiduals("b.jpg", one, 2, marks), 1);
    ASSERT_EQ(store->SetResiduals("c.jpg", two, 1, marks + 1), 1);

    c.change(store.get());

    // The removal case leaves no a.jpg to ask. The other photos are looked up by name because
    // their slots have moved.
    if (store->SlotOf("a.jpg") >= 0) {
      EXPECT_EQ(ResidualsOf(*store, "a.jpg"), c.dropsRunOne ? 0 : 3);
    }
    EXPECT_EQ(ResidualsOf(*store, "b.jpg"), c.dropsRunOne ? 0 : 2);
    EXPECT_EQ(ResidualsOf(*store, "c.jpg"), 1);
  }
}

TEST(DataResiduals, OverlayCopiesThemAndBadCallsAreRefused) {
  auto store = std::make_unique<CData>(nullptr);
  ASSERT_EQ(store->AddPhoto("a.jpg", NadirCamera()), 1);
  // One element more than the limit, so that the call with a count above the limit still has real
  // memory behind its pointer.
  std::array<ResidualMark, StoreLimits::maxTotalControlPoints + 1> marks{};
  marks[0] = {10, 20, 10.25, 19.5, true};
  const int run = store->NewResidualRun();
  EXPECT_EQ(store->SetResiduals("b.jpg", run, 1, marks.data()), 0);
  EXPECT_EQ(store->SetResiduals("a.jpg", run, -1, marks.data()), 0);
  EXPECT_EQ(store->SetResiduals("a.jpg", run, StoreLimits::maxTotalControlPoints + 1, marks.data()),
            0);
  EXPECT_EQ(store->SetResiduals("a.jpg", run, 1, marks.data()), 1);
  auto overlay = std::make_unique<OverlayData>();
  // With a slot given, the name pointer may be null.
  ASSERT_EQ(store->GetOverlayData(0, nullptr, overlay.get()), 1);
  ASSERT_EQ(overlay->residualCount, 1);
  EXPECT_EQ(overlay->residuals[0].imageX, 10);
  EXPECT_EQ(overlay->residuals[0].projectedX, 10.25);
  EXPECT_TRUE(overlay->residuals[0].marked);

  // A slot used again by a new photo starts without residuals.
  store->PhotoCount(false);
  ASSERT_EQ(store->AddPhoto("b.jpg", NadirCamera()), 1);
  EXPECT_EQ(ResidualsOf(*store, "b.jpg"), 0);
}

// ---- RemovePhoto ----

// Gives photo `name` values and tables that all carry `tag`, so a moved slot can be recognised.
void FillPhotoTables(CData* store, const std::string& name, int tag) {
  ControlPoint point;
  point.number = tag;
  point.imageX = tag + 1;
  point.imageY = tag + 2;
  point.X = tag + 0.5;
  const ControlPoint points[2] = {point, point};
  KindLists lists;
  // The list names the second point. The first one has no kind, which the store accepts.
  lists[KindIndex(ControlPointKind::YZ)].count = 1;
  lists[KindIndex(ControlPointKind::YZ)].indices[0] = 1;
  ASSERT_EQ(store->SetControlPoints(name, 2, points, lists), 1);

  AxisSettings axis;
  axis.originX = tag;
  axis.extentZ = tag + 0.25;
  ASSERT_EQ(store->SetAxisSettings(false, name, axis), 1);
  AxisImagePoints axisPixels;
  // Different multiples keep the fields apart: tag 3 gives axis pixels 30 and 31 here and a
  // setting mark at 300 below.
  axisPixels.x[3] = tag * 10;
  axisPixels.y[3] = tag * 10 + 1;
  ASSERT_EQ(store->SetAxisImagePoints(name, axisPixels), 1);

  CoordinateSetting setting;
  setting.rotationY = tag + 0.75;
  setting.markCount = 1;
  setting.marks[0].imageX = tag * 100;
  ASSERT_EQ(store->SetCoordinateSetting(name, setting), 1);
}

TEST(DataRemovePhoto, MiddlePhotoMovesEveryFieldOfTheLaterSlotDown) {
  StoreWithEngine fixture;
  CData& store = *fixture.store;
  // a.jpg and b.jpg stand at 20 m and c.jpg at 10 m, so a height of 10 in slot 1 after the removal
  // can come from c.jpg alone.
  PhotoEntry a = NadirCamera();
  a.Z0 = 20.0;
  store.AddPhoto("a.jpg", a);
  store.AddPhoto("b.jpg", a);
  store.AddPhoto("c.jpg", NadirCamera());
  FillPhotoTables(&store, "a.jpg", 1);
  FillPhotoTables(&store, "b.jpg", 2);
  FillPhotoTables(&store, "c.jpg", 3);

  auto measured = std::make_unique<MeasurementTable>();
  // Each measurement point keeps one mark per slot, outside the photo's own tables. The removal
  // has to shift these marks too: (200, 201) of slot 2 must turn up in slot 1.
  for (int slot = 0; slot < 3; ++slot) {
    (*measured)[0].marks[slot].imageX = 100 * slot;
    (*measured)[0].marks[slot].imageY = 100 * slot + 1;
  }
  ASSERT_EQ(store.SetMeasurementPoints(1, measured->data()), 1);
  const RecordedPoint recorded = Recorded(1.0, 2.0, 0.0);
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
    ASSERT_EQ(store.SetRecordedPoints(name, RecordedTransform(), 1, &recorded), 1);
  }

  ASSERT_EQ(store.RemovePhoto("b.jpg"), 1);
  ASSERT_EQ(store.PhotoCount(true), 2);

  std::string name;
  PhotoEntry values;
  ASSERT_EQ(store.GetPhoto(1, &name, &values), 1);
  EXPECT_EQ(name, "c.jpg");
  // The height of c.jpg; a slot left unmoved would still show the 20 of b.jpg.
  EXPECT_EQ(values.Z0, 10.0);
  EXPECT_EQ(values.imageWidth, 3000);
  EXPECT_EQ(values.imageHeight, 2250);

  int count = 0;
  ControlPointTable points;
  KindLists lists;
  ASSERT_EQ(store.GetControlPoints(1, &name, &count, &points, &lists), 1);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(points[1].number, 3);
  EXPECT_EQ(points[1].X, 3.5);
  EXPECT_EQ(lists[KindIndex(ControlPointKind::YZ)].count, 1);

  AxisSettings axis;
  ASSERT_EQ(store.GetAxisSettings("c.jpg", &axis), 1);
  EXPECT_EQ(axis.originX, 3.0);
  EXPECT_EQ(axis.extentZ, 3.25);
  CoordinateSetting setting;
  ASSERT_EQ(store.GetCoordinateSetting("c.jpg", &setting), 1);
  EXPECT_EQ(setting.rotationY, 3.75);
  EXPECT_EQ(setting.marks[0].imageX, 300);

  auto overlay = std::make_unique<OverlayData>();
  ASSERT_EQ(store.GetOverlayData(1, &name, overlay.get()), 1);
  EXPECT_EQ(overlay->axisImagePoints.x[3], 30);
  EXPECT_EQ(overlay->axisImagePoints.y[3], 31);
  EXPECT_EQ(overlay->measurementMarks[0].imageX, 200);
  EXPECT_EQ(overlay->measurementMarks[0].imageY, 201);
  ASSERT_EQ(overlay->recordedPointCount, 1);
  // The pixel seen from 10 m. The camera at 20 m would see the point at half the distance from the
  // image centre, so this projection belongs to c.jpg.
  EXPECT_EQ(overlay->recordedPoints[0].imageX, 1775);
  EXPECT_EQ(overlay->recordedPoints[0].imageY, 573);

  ASSERT_EQ(store.GetOverlayData(0, &name, overlay.get()), 1);
  EXPECT_EQ(name, "a.jpg");
  EXPECT_EQ(overlay->controlPoints[0].number, 1);
  // After the removal slot 2 lies past the count and is refused.
  EXPECT_EQ(store.GetOverlayData(2, &name, overlay.get()), 0);
}

TEST(DataRemovePhoto, LastSlotOnlyShrinksTheCountAndUnknownNameChangesNothing) {
  RecordingMessagePort messages;
  auto store = std::make_unique<CData>(&messages);
  store->AddPhoto("a.jpg", PhotoEntry());
  store->AddPhoto("b.jpg", PhotoEntry());
  // Removing an unknown name is refused without a message, unlike updating one.
  EXPECT_EQ(store->RemovePhoto("x.jpg"), 0);
  EXPECT_EQ(store->RemovePhoto("b.jpg"), 1);
  EXPECT_EQ(store->PhotoCount(true), 1);
  EXPECT_EQ(store->SlotOf("a.jpg"), 0);
  EXPECT_TRUE(messages.messages.empty());
}

// ---- ResetPhotoData ----

TEST(DataResetPhotoData, FirstPhotoForgetsRecordedPointsButKeepsScales) {
  StoreWithEngine fixture;
  CData& store = *fixture.store;
  store.AddPhoto("old.jpg", NadirCamera());
  RecordedTransform transform;
  transform.shiftX = 1.0;
  transform.rotateZ = 30.0;
  transform.scaleY = 50.0;
  const RecordedPoint recorded = Recorded(1.0, 2.0, 0.0);
  ASSERT_EQ(store.SetRecordedPoints("old.jpg", transform, 1, &recorded), 1);
  store.PhotoCount(false);  // the last photo window closed

  store.AddPhoto("new.jpg", NadirCamera());
  // new.jpg is the sole photo, so the reset counts as a fresh start and also drops the shared
  // recorded points. The next test shows that they stay while another photo is present.
  ASSERT_EQ(store.ResetPhotoData("new.jpg"), 1);
  RecordedTransform read;
  int count = -1;
  auto points = std::make_unique<RecordedTable>();
  ASSERT_EQ(store.GetRecordedPoints("new.jpg", &read, &count, points.get()), 1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(read.shiftX, 0.0);
  EXPECT_EQ(read.rotateZ, 0.0);
  // Scales survive the fresh start, the default of 100 percent as well as the 50 set above, while
  // shift and rotation go back to 0.
  EXPECT_EQ(read.scaleX, 100.0);
  EXPECT_EQ(read.scaleY, 50.0);
}

TEST(DataResetPhotoData, SecondPhotoKeepsRecordedPointsAndProjectsThem) {
  StoreWithEngine fixture;
  CData& store = *fixture.store;
  PhotoEntry high = NadirCamera();
  // Twice the height of the nadir camera, so pixels of a.jpg cannot be mistaken for those of
  // b.jpg.
  high.Z0 = 20.0;
  store.AddPhoto("a.jpg", high);
  store.ResetPhotoData("a.jpg");
  const RecordedPoint recorded = Recorded(1.0, 2.0, 0.0);
  ASSERT_EQ(store.SetRecordedPoints("a.jpg", RecordedTransform(), 1, &recorded), 1);
  auto measured = std::make_unique<MeasurementTable>();
  ASSERT_EQ(store.SetMeasurementPoints(3, measured->data()), 1);
  CoordinateSetting setting;
  setting.rotationX = 5.0;
  setting.markCount = 2;

  store.AddPhoto("b.jpg", NadirCamera());
  // b.jpg is given tables of its own first, so that the reset has something to clear.
  const ControlPoint point;
  ASSERT_EQ(store.SetControlPoints("b.jpg", 1, &point, KindLists()), 1);
  ASSERT_EQ(store.SetCoordinateSetting("b.jpg", setting), 1);
  ASSERT_EQ(store.ResetPhotoData("b.jpg"), 1);

  auto overlay = std::make_unique<OverlayData>();
  std::string name = "b.jpg";
  ASSERT_EQ(store.GetOverlayData(-1, &name, overlay.get()), 1);
  EXPECT_EQ(overlay->controlPointCount, 0);
  // Measurement points are shared as well, yet the reset of one photo clears them, unlike the
  // recorded points below.
  EXPECT_EQ(overlay->measurementPointCount, 0);
  EXPECT_EQ(overlay->settingMarkCount, 0);
  ASSERT_EQ(overlay->recordedPointCount, 1);
  // The point was stored before b.jpg existed, so this pixel shows that it was projected for b.jpg
  // afterwards, with that photo's camera.
  EXPECT_EQ(overlay->recordedPoints[0].imageX, 1775);
  EXPECT_EQ(overlay->recordedPoints[0].imageY, 573);
  CoordinateSetting read;
  store.GetCoordinateSetting("b.jpg", &read);
  EXPECT_EQ(read.rotationX, 0.0);
}

// ---- Angles and control points ----

TEST(DataConvertAngles, UsesTheTwelveDecimalPiAndLeavesThePositionAlone) {
  double X0 = 1.0;
  double Y0 = 2.0;
  double Z0 = 3.0;
  double omega = 180.0;
  double phi = -90.0;
  double kappa = 0.0;
  // True converts degrees to radians and false converts back, in place. The position is passed
  // along but must come out as it went in.
  CData::ConvertAngles(true, &X0, &Y0, &Z0, &omega, &phi, &kappa);
  EXPECT_EQ(omega, 3.141592653589);
  // Written as multiply, then divide, because the comparison is exact and another order could
  // differ in the last bit.
  EXPECT_EQ(phi, -90.0 * 3.141592653589 / 180.0);
  EXPECT_EQ(kappa, 0.0);
  EXPECT_EQ(X0, 1.0);
  EXPECT_EQ(Y0, 2.0);
  EXPECT_EQ(Z0, 3.0);
  CData::ConvertAngles(false, &X0, &Y0, &Z0, &omega, &phi, &kappa);
  EXPECT_EQ(omega, 180.0);
  EXPECT_EQ(X0, 1.0);
}

TEST(DataControlCentroid, AveragesPlaneAndHeightPointsOnly) {
  RecordingMessagePort messages;
  auto store = std::make_unique<CData>(&messages);
  store->AddPhoto("a.jpg", PhotoEntry());
  // Start values that differ from the expected ones, so that a call which writes nothing would be
  // noticed.
  double meanX = -1.0;
  double meanY = -1.0;
  double meanZ = -1.0;
  double halfRange = -1.0;
  // With no plane-and-height point the answer is 0, but the outputs are still filled: a centre at
  // (0, 0, 1.5) and a half range of 1.
  EXPECT_EQ(store->ControlCentroid("a.jpg", &meanX, &meanY, &meanZ, &halfRange), 0);
  EXPECT_EQ(meanX, 0.0);
  EXPECT_EQ(meanY, 0.0);
  EXPECT_EQ(meanZ, 1.5);
  EXPECT_EQ(halfRange, 1.0);

  ControlPoint points[3];
  points[0].X = 5.0;
  points[0].Y = 2.0;
  points[0].Z = 1.0;
  points[1].X = 100.0;  // a plane point: not part of the centroid
  points[2].X = 1.0;
  points[2].Y = 4.0;
  points[2].Z = 2.0;
  KindLists lists;
  KindList& full = lists[KindIndex(ControlPointKind::PlaneAndHeight)];
  full.count = 2;
  full.indices[0] = 0;
  // The list holds indices 0 and 2 and passes over the plane point at 1. The means are (5 + 1) / 2
  // = 3, (2 + 4) / 2 = 3 and (1 + 2) / 2 = 1.5.
  full.indices[1] = 2;
  lists[KindIndex(ControlPointKind::Plane)].count = 1;
  lists[KindIndex(ControlPointKind::Plane)].indices[0] = 1;
  ASSERT_EQ(store->SetControlPoints("a.jpg", 3, points, lists), 1);
  EXPECT_EQ(store->ControlCentroid("a.jpg", &meanX, &meanY, &meanZ, &halfRange), 1);
  EXPECT_EQ(meanX, 3.0);
  EXPECT_EQ(meanY, 3.0);
  EXPECT_EQ(meanZ, 1.5);
  // X runs from 1 to 5, and half of that is 2; Y would give 1 and Z 0.5.
  EXPECT_EQ(halfRange, 2.0);
}

// ---- Axis settings ----

TEST(DataAxisSettings, FromCameraPlacesTheOriginAheadAndKeepsTheRotation) {
  StoreWithEngine fixture;
  CData& store = *fixture.store;
  PhotoEntry camera;
  camera.X0 = 10.0;
  camera.Y0 = 20.0;
  camera.Z0 = 1.5;
  store.AddPhoto("a.jpg", camera);
  CoordinateSetting setting;
  setting.rotationZ = 45.0;
  store.SetCoordinateSetting("a.jpg", setting);

  AxisSettings ahead;
  // With its angles at zero the camera looks down along -Z, so -15 means 15 m ahead: 1.5 - 15 =
  // -13.5.
  ahead.originZ = -15.0;
  ahead.extentX = 2.0;
  ahead.extentY = 3.0;
  ahead.extentZ = 4.0;
  // With true the origin is an offset seen from the camera, which the store turns into ground
  // coordinates.
  ASSERT_EQ(store.SetAxisSettings(true, "a.jpg", ahead), 1);
  AxisSettings axis;
  store.GetAxisSettings("a.jpg", &axis);
  EXPECT_EQ(axis.originX, 10.0);
  EXPECT_EQ(axis.originY, 20.0);
  EXPECT_EQ(axis.originZ, -13.5);
  EXPECT_EQ(axis.extentZ, 4.0);
  store.GetCoordinateSetting("a.jpg", &setting);
  // The coordinate setting follows the axis: it takes the computed origin and the lengths but
  // keeps its rotation of 45 in this mode.
  EXPECT_EQ(setting.originX, 10.0);
  EXPECT_EQ(setting.originY, 20.0);
  EXPECT_EQ(setting.originZ, -13.5);
  EXPECT_EQ(setting.extentY, 3.0);
  EXPECT_EQ(setting.rotationZ, 45.0);

  // With false the origin is taken as ground coordinates, and the rotation of the coordinate
  // setting goes back to 0.
  ASSERT_EQ(store.SetAxisSettings(false, "a.jpg", ahead), 1);
  store.GetCoordinateSetting("a.jpg", &setting);
  EXPECT_EQ(setting.originZ, -15.0);
  EXPECT_EQ(setting.rotationZ, 0.0);
  EXPECT_EQ(store.SetAxisSettings(false, "x.jpg", ahead), 0);
}

// ---- Measurement points ----

TEST(DataMeasurementPoints, MarksWithoutStoredDataReadAsNotPicked) {
  RecordingMessagePort messages;
  auto store = std::make_unique<CData>(&messages);
  store->AddPhoto("a.jpg", PhotoEntry());
  store->AddPhoto("b.jpg", PhotoEntry());
  auto points = std::make_unique<MeasurementTable>();
  int count = -1;
  EXPECT_EQ(store->GetMeasurementPoints(&count, points.get()), 1);
  EXPECT_EQ(count, 0);
  // Goes through the whole table although the count is 0: entries past the count must also read as
  // not picked, so that no caller takes leftover values for a pixel.
  for (const MeasurementPoint& point : *points) {
    for (const PhotoMark& mark : point.marks) {
      EXPECT_EQ(mark.imageX, -999);
      EXPECT_EQ(mark.imageY, -999);
      EXPECT_EQ(mark.linkCount, 0);
    }
  }

  (*points)[1].X = 7.0;
  (*points)[1].marks[0].imageX = 40;
  (*points)[1].marks[0].imageY = 50;
  (*points)[1].marks[0].linkCount = 1;
  (*points)[1].marks[0].links[0] = 0;
  (*points)[1].marks[4].imageX = 12;  // slot 4 is not registered: not stored
  ASSERT_EQ(store->SetMeasurementPoints(2, points->data()), 1);
  // Read into a fresh table, so the values below come from the store and not from the table handed
  // in.
  auto read = std::make_unique<MeasurementTable>();
  store->GetMeasurementPoints(&count, read.get());
  EXPECT_EQ(count, 2);
  EXPECT_EQ((*read)[1].X, 7.0);
  EXPECT_EQ((*read)[1].marks[0].imageX, 40);
  EXPECT_EQ((*read)[1].marks[0].imageY, 50);
  EXPECT_EQ((*read)[1].marks[0].linkCount, 1);
  // Slot 1 is registered but was not picked. It reads the same as slot 4, which has no photo and
  // for which 12 was handed in.
  EXPECT_EQ((*read)[1].marks[1].imageX, -999);
  EXPECT_EQ((*read)[1].marks[4].imageX, -999);
  EXPECT_EQ((*read)[2].marks[0].imageX, -999);
}

// ---- Recorded points ----

TEST(DataRecordedPoints, TransformRotatesAboutTheFirstPointThenScalesAndShifts) {
  StoreWithEngine fixture;
  CData& store = *fixture.store;
  store.AddPhoto("a.jpg", NadirCamera());
  // (1, 0, 0) turned by a quarter turn about Z around (0, 0, 0) is (0, 1, 0); at 200 % it is
  // (0, 2, 0), shifted by (1, 0, 0) it is (1, 2, 0), which the camera sees at (1775, 573).
  const RecordedPoint points[2] = {Recorded(0.0, 0.0, 0.0), Recorded(1.0, 0.0, 0.0, {0})};
  // Scales are percentages, so 200 doubles. The order matters: shifting first and then scaling
  // from the origin would put the second point at (2, 2, 0) and so at another pixel.
  RecordedTransform transform;
  transform.shiftX = 1.0;
  transform.rotateZ = 90.0;
  transform.scaleX = 200.0;
  transform.scaleY = 200.0;
  ASSERT_EQ(store.SetRecordedPoints("a.jpg", transform, 2, points), 1);

  auto overlay = std::make_unique<OverlayData>();
  std::string name = "a.jpg";
  ASSERT_EQ(store.GetOverlayData(-1, &name, overlay.get()), 1);
  ASSERT_EQ(overlay->recordedPointCount, 2);
  EXPECT_EQ(overlay->recordedPoints[1].imageX, 1775);
  EXPECT_EQ(overlay->recordedPoints[1].imageY, 573);
  EXPECT_EQ(overlay->recordedPoints[1].linkCount, 1);
  EXPECT_EQ(overlay->recordedPoints[1].links[0], 0);

  // The stored coordinates are not changed by the transform.
  int count = 0;
  RecordedTransform read;
  auto stored = std::make_unique<RecordedTable>();
  ASSERT_EQ(store.GetRecordedPoints("a.jpg", &read, &count, stored.get()), 1);
  EXPECT_EQ(count, 2);
  EXPECT_EQ((*stored)[1].X, 1.0);
  EXPECT_EQ((*stored)[1].Y, 0.0);
  EXPECT_EQ(read.rotateZ, 90.0);
  EXPECT_EQ(store.GetRecordedPoints("x.jpg", &read, &count, stored.get()), 0);
}

TEST(DataRecordedPoints, SettingOnlyTheLinksKeepsPointsAndProjections) {
  StoreWithEngine fixture;
  CData& store = *fixture.store;
  store.AddPhoto("a.jpg", NadirCamera());
  const RecordedPoint points[2] = {Recorded(0.0, 0.0, 0.0), Recorded(1.0, 0.0, 0.0, {0})};
  ASSERT_EQ(store.SetRecordedPoints("a.jpg", RecordedTransform(), 2, points), 1);
  auto overlay = std::make_unique<OverlayData>();
  std::string name = "a.jpg";
  ASSERT_EQ(store.GetOverlayData(-1, &name, overlay.get()), 1);
  // Kept to prove later that a change of links does not project the points again with other
  // coordinates.
  const int imageX = overlay->recordedPoints[1].imageX;

  // The coordinates differ from the stored ones on purpose, since the call has to ignore them.
  const RecordedPoint unlinked[2] = {Recorded(5.0, 5.0, 5.0), Recorded(6.0, 0.0, 0.0)};
  // No photo name is needed because the links belong to the shared points.
  ASSERT_EQ(store.SetRecordedLinks(2, unlinked), 1);
  ASSERT_EQ(store.GetOverlayData(-1, &name, overlay.get()), 1);
  EXPECT_EQ(overlay->recordedPoints[1].linkCount, 0);
  EXPECT_EQ(overlay->recordedPoints[1].imageX, imageX);
  RecordedTransform read;
  int count = 0;
  auto stored = std::make_unique<RecordedTable>();
  ASSERT_EQ(store.GetRecordedPoints("a.jpg", &read, &count, stored.get()), 1);
  EXPECT_EQ((*stored)[1].X, 1.0);  // only the links were taken

  // Another count, or a link outside the table, is refused.
  EXPECT_EQ(store.SetRecordedLinks(1, unlinked), 0);
  // The table holds 500 points, indices 0 to 499, so 500 is the first index outside it.
  const RecordedPoint outside[2] = {Recorded(0.0, 0.0, 0.0), Recorded(1.0, 0.0, 0.0, {500})};
  EXPECT_EQ(store.SetRecordedLinks(2, outside), 0);
  ASSERT_EQ(store.GetOverlayData(-1, &name, overlay.get()), 1);
  // Both refused calls left the links as the accepted one had set them.
  EXPECT_EQ(overlay->recordedPoints[1].linkCount, 0);
}

TEST(DataRecordedPoints, ProjectionNeedsAnAttachedEngine) {
  RecordingMessagePort messages;
  auto store = std::make_unique<CData>(&messages);
  store->AddPhoto("a.jpg", NadirCamera());
  // The photo is registered, so an unknown name is not what this 0 reports.
  EXPECT_EQ(store->ProjectRecordedPoints("a.jpg"), 0);
}

TEST(DataCloseLinks, MergesEveryLinkAndKeepsEachConnectionOnceWhenNotSymmetric) {
  RecordingMessagePort messages;
  auto store = std::make_unique<CData>(&messages);
  // 0 links to 1, and 2 links to 0.
  RecordedPoint symmetric[3] = {Recorded(0, 0, 0, {1}), Recorded(0, 0, 0), Recorded(0, 0, 0, {0})};
  // With true each connection is written at both ends, so 0-1 and 0-2 give point 0 the list 1, 2
  // and each partner a link back.
  ASSERT_EQ(store->CloseLinks(true, 3, symmetric), 1);
  EXPECT_EQ(LinksOf(symmetric[0]), (std::vector<int>{1, 2}));
  EXPECT_EQ(LinksOf(symmetric[1]), (std::vector<int>{0}));
  EXPECT_EQ(LinksOf(symmetric[2]), (std::vector<int>{0}));

  // CloseLinks rewrites the points in place, so the second mode needs its own copy of the input.
  RecordedPoint once[3] = {Recorded(0, 0, 0, {1}), Recorded(0, 0, 0), Recorded(0, 0, 0, {0})};
  // With false a connection stays once, at the point with the higher index, which leaves point 0
  // without links.
  ASSERT_EQ(store->CloseLinks(false, 3, once), 1);
  EXPECT_EQ(LinksOf(once[0]), (std::vector<int>{}));
  EXPECT_EQ(LinksOf(once[1]), (std::vector<int>{0}));
  EXPECT_EQ(LinksOf(once[2]), (std::vector<int>{0}));

  // Duplicates, in one list and across both ends, are dropped; the result is sorted.
  RecordedPoint repeated[4] = {Recorded(0, 0, 0, {3, 1, 3}),
                               Recorded(0, 0, 0, {0, 0}),
                               Recorded(0, 0, 0),
                               Recorded(0, 0, 0, {2})};
  // Six links come down to the three connections 0-1, 0-3 and 2-3.
  ASSERT_EQ(store->CloseLinks(true, 4, repeated), 1);
  EXPECT_EQ(LinksOf(repeated[0]), (std::vector<int>{1, 3}));
  EXPECT_EQ(LinksOf(repeated[1]), (std::vector<int>{0}));
  EXPECT_EQ(LinksOf(repeated[2]), (std::vector<int>{3}));
  EXPECT_EQ(LinksOf(repeated[3]), (std::vector<int>{0, 2}));
}

TEST(DataCloseLinks, AListLongerThanTwentyKeepsItsSmallestEntries) {
  RecordingMessagePort messages;
  auto store = std::make_unique<CData>(&messages);
  // Points 1..25 all link to point 0; point 0 itself links to 25 and 24.
  auto points = std::make_unique<RecordedTable>();
  (*points)[0] = Recorded(0, 0, 0, {25, 24});
  // Merging gives point 0 the partners 1 to 25, five more than a list can hold. Entries 21 to 25
  // are cut, among them the two links that point 0 named itself.
  for (int l = 1; l <= 25; ++l) (*points)[l] = Recorded(0, 0, 0, {0});
  ASSERT_EQ(store->CloseLinks(true, 26, points->data()), 1);
  std::vector<int> smallest;
  for (int k = 1; k <= 20; ++k) smallest.push_back(k);
  EXPECT_EQ(LinksOf((*points)[0]), smallest);
  // The cut affects one end: point 25 still links to 0 although 0 no longer links to 25, so
  // callers cannot rely on symmetry once a list was full.
  EXPECT_EQ(LinksOf((*points)[25]), (std::vector<int>{0}));
}

// ---- Limits of the tables ----

// Every count or index handed in must fit the store's tables; otherwise the call is refused and
// the store keeps what it had.
TEST(DataBounds, CountsAndIndicesOutsideTheTablesAreRefused) {
  StoreWithEngine fixture;
  CData& store = *fixture.store;
  store.AddPhoto("a.jpg", NadirCamera());
  auto controlPoints = std::make_unique<ControlPointTable>();
  auto measured = std::make_unique<MeasurementTable>();
  auto recorded = std::make_unique<RecordedTable>();
  const RecordedTransform transform;

  // A named call that has to return 0. The lambdas hold references to the locals of this test and
  // must run before it ends.
  struct Refusal {
    const char* name;
    std::function<int()> call;
  };
  const Refusal refusals[] = {
      {"ControlPointCountAboveFifty",
       [&] { return store.SetControlPoints("a.jpg", 51, controlPoints->data(), KindLists()); }},
      {"NegativeControlPointCount",
       [&] { return store.SetControlPoints("a.jpg", -1, controlPoints->data(), KindLists()); }},
      {"KindListIndexOutsideTable",
       [&] {
         KindLists lists;
         lists[KindIndex(ControlPointKind::PlaneAndHeight)].count = 1;
         // The table has 50 entries, so 50 is the first index outside, whatever the point count.
         lists[KindIndex(ControlPointKind::PlaneAndHeight)].indices[0] = 50;
         return store.SetControlPoints("a.jpg", 1, controlPoints->data(), lists);
       }},
      {"KindListLongerThanFifty",
       [&] {
         KindLists lists;
         // The count alone has to cause the refusal, before any index is read: the list has no
         // entry number 51.
         lists[KindIndex(ControlPointKind::PassPoint)].count = 51;
         return store.SetControlPoints("a.jpg", 1, controlPoints->data(), lists);
       }},
      {"ControlPointsOfUnknownPhoto",
       [&] { return store.SetControlPoints("x.jpg", 1, controlPoints->data(), KindLists()); }},
      {"SettingMarkCountAboveFifty",
       [&] {
         CoordinateSetting setting;
         setting.markCount = 51;
         return store.SetCoordinateSetting("a.jpg", setting);
       }},
      {"SettingMarkWithElevenLinks",
       [&] {
         CoordinateSetting setting;
         setting.markCount = 1;
         // Setting marks have a lower link limit than recorded points: eleven is refused here,
         // while a recorded point keeps twenty.
         setting.marks[0].linkCount = 11;
         return store.SetCoordinateSetting("a.jpg", setting);
       }},
      {"MeasurementCountAboveFifty",
       [&] { return store.SetMeasurementPoints(51, measured->data()); }},
      {"MeasurementLinkOutsideTable",
       [&] {
         MeasurementPoint point;
         point.marks[0].linkCount = 1;
         // Tests the lower bound; the recorded link of 500 further down tests the upper one.
         point.marks[0].links[0] = -1;
         return store.SetMeasurementPoints(1, &point);
       }},
      {"RecordedCountAboveFiveHundred",
       [&] { return store.SetRecordedPoints("a.jpg", transform, 501, recorded->data()); }},
      {"RecordedLinkCountAboveTwenty",
       [&] {
         RecordedPoint point;
         // Has to be refused by the count, since there is no 21st link to look at.
         point.linkCount = 21;
         return store.SetRecordedPoints("a.jpg", transform, 1, &point);
       }},
      {"RecordedLinkOutsideTable",
       [&] {
         const RecordedPoint point = Recorded(0, 0, 0, {500});
         return store.SetRecordedPoints("a.jpg", transform, 1, &point);
       }},
      {"RecordedPointsOfUnknownPhoto",
       [&] { return store.SetRecordedPoints("x.jpg", transform, 1, recorded->data()); }},
      // The same check without storing, for callers that store once per photo.
      {"CanSetRecordedCountAboveFiveHundred",
       [&] { return store.CanSetRecordedPoints("a.jpg", 501, recorded->data()); }},
      {"CanSetRecordedLinkCountAboveTwenty",
       [&] {
         RecordedPoint point;
         point.linkCount = 21;
         return store.CanSetRecordedPoints("a.jpg", 1, &point);
       }},
      {"CanSetRecordedPointsOfUnknownPhoto",
       [&] { return store.CanSetRecordedPoints("x.jpg", 1, recorded->data()); }},
      {"CloseLinksCountAboveFiveHundred",
       [&] { return store.CloseLinks(true, 501, recorded->data()); }},
  };
  // The calls share one store, so anything that a refused call had stored would show in the
  // overlay counts below.
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    EXPECT_EQ(refusal.call(), 0);
  }
  // A count equal to the limit fills the table exactly and is allowed.
  EXPECT_EQ(store.CanSetRecordedPoints("a.jpg", 500, recorded->data()), 1);

  auto overlay = std::make_unique<OverlayData>();
  std::string name = "a.jpg";
  ASSERT_EQ(store.GetOverlayData(-1, &name, overlay.get()), 1);
  EXPECT_EQ(overlay->controlPointCount, 0);
  EXPECT_EQ(overlay->settingMarkCount, 0);
  EXPECT_EQ(overlay->measurementPointCount, 0);
  EXPECT_EQ(overlay->recordedPointCount, 0);
  // These refusals are reported by the return value alone, so a caller has to check it and tell
  // the user itself.
  EXPECT_TRUE(fixture.messages.messages.empty());
}

// A point has exactly one kind: a kind list that names a point twice, in one list or in two, or
// names a point past the table's count, would let a later edit of one list leave another pointing
// at the wrong point or past the table (and a saved file that cannot be read back).
TEST(DataBounds, KindListsNamingAPointTwiceOrPastTheCountAreRefused) {
  StoreWithEngine fixture;
  CData& store = *fixture.store;
  store.AddPhoto("a.jpg", NadirCamera());
  ControlPointTable points{};
  points[0].number = 1;
  points[1].number = 10;
  constexpr int kPlaneAndHeight = KindIndex(ControlPointKind::PlaneAndHeight);
  constexpr int kPassPoint = KindIndex(ControlPointKind::PassPoint);
  KindLists valid;
  // Each point gets exactly one kind. This accepted state is what the refused calls below must
  // leave untouched.
  valid[kPlaneAndHeight] = {1, {0}};
  valid[kPassPoint] = {1, {1}};
  ASSERT_EQ(store.SetControlPoints("a.jpg", 2, points.data(), valid), 1);

  // The sizes of the two vectors become the counts of the lists, and count is the number of points
  // handed in.
  struct Case {
    const char* name;
    int count;
    std::vector<int> planeAndHeight;
    std::vector<int> passPoints;
  };
  // With two points the valid indices are 0 and 1, so 2 is refused although the table has room for
  // 50. Fifty times index 0 fits the length of a list and is still refused as a repeat.
  const Case cases[] = {
      {"IndexAtTheCount", 2, {0, 2}, {1}},
      {"IndexTwiceInAList", 2, {0, 0}, {1}},
      {"PointInTwoLists", 2, {0}, {0, 1}},
      {"OnePointFiftyTimes", 1, std::vector<int>(50, 0), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KindLists lists;
    lists[kPlaneAndHeight].count = static_cast<int>(c.planeAndHeight.size());
    std::copy(
        c.planeAndHeight.begin(), c.planeAndHeight.end(), lists[kPlaneAndHeight].indices.begin());
    lists[kPassPoint].count = static_cast<int>(c.passPoints.size());
    std::copy(c.passPoints.begin(), c.passPoints.end(), lists[kPassPoint].indices.begin());
    EXPECT_EQ(store.SetControlPoints("a.jpg", c.count, points.data(), lists), 0);

    // A refusal must not leave half of the new lists behind, so points and lists are read back
    // after each case.
    std::string name = "a.jpg";
    int count = 0;
    ControlPointTable stored{};
    KindLists storedLists;
    ASSERT_EQ(store.GetControlPoints(-1, &name, &count, &stored, &storedLists), 1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(storedLists[kPlaneAndHeight].count, 1);
    EXPECT_EQ(storedLists[kPassPoint].count, 1);
    EXPECT_EQ(storedLists[kPassPoint].indices[0], 1);
  }

  // A point of no kind names nothing twice.
  KindLists withoutPassPoint = valid;
  // Point 1 then has no kind at all, which is accepted: the rule is at most one list entry per
  // point.
  withoutPassPoint[kPassPoint] = {};
  EXPECT_EQ(store.SetControlPoints("a.jpg", 2, points.data(), withoutPassPoint), 1);
  EXPECT_TRUE(fixture.messages.messages.empty());
}

// ---- Projection by photo name ----

TEST(GroundToPixel, ProjectsIntoTheNamedPhotoAndMarksUnknownNames) {
  StoreWithEngine fixture;
  fixture.store->AddPhoto("a.jpg", NadirCamera());
  int imageX = 0;
  int imageY = 0;
  fixture.engine->GroundToPixel("a.jpg", 1.0, 2.0, 0.0, &imageX, &imageY);
  // From 10 m with f = 6.5 mm, 1 m across is 0.65 mm on the sensor. At 3000 pixels over 7.066 mm
  // that is about 276 pixels right of the centre at 1500, and the fraction is cut off, giving
  // 1775.
  EXPECT_EQ(imageX, 1775);
  EXPECT_EQ(imageY, 573);

  fixture.engine->GroundToPixel("b.jpg", 1.0, 2.0, 0.0, &imageX, &imageY);
  // The pixel of the first call must not survive in the outputs, or a caller would draw at the old
  // place.
  EXPECT_EQ(imageX, -999);
  EXPECT_EQ(imageY, -999);

  // An engine without a store knows no photos and has to give the same pair instead of following
  // the null pointer.
  const auto storeless = std::make_unique<CPhotogrammetry>(nullptr, nullptr);
  imageX = 0;
  imageY = 0;
  storeless->GroundToPixel("a.jpg", 1.0, 2.0, 0.0, &imageX, &imageY);
  EXPECT_EQ(imageX, -999);
  EXPECT_EQ(imageY, -999);
}

// A position that is not finite or lies beyond the pixel range has no pixel: the "no pixel"
// pair, the same for the drawing, the marks and the command line.
TEST(GroundToPixel, PositionsWithoutAPixelGiveTheNoPixelPair) {
  const double kNan = std::numeric_limits<double>::quiet_NaN();
  const double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    double X, Y, Z;
  };
  // The pixel for Y = 1e6 would still fit a 32-bit int, so the accepted range is narrower than
  // int, while X = -1e9 goes beyond int itself. Z = 10 is the height of the camera, which leaves
  // no depth to divide by.
  const Case kCases[] = {
      {"NanX", kNan, 2.0, 0.0},
      {"InfiniteY", 1.0, kInf, 0.0},
      {"NegativeInfiniteZ", 1.0, 2.0, -kInf},
      {"HugeX", 1e300, 2.0, 0.0},
      {"BeyondThePixelRange", 0.0, 1e6, 0.0},  // about 2.6e8 pixels up
      {"BeyondTheIntRange", -1e9, 0.0, 0.0},
      {"OnThePlaneThroughTheProjectionCentre", 1.0, 2.0, 10.0},
  };
  StoreWithEngine fixture;
  fixture.store->AddPhoto("a.jpg", NadirCamera());
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Zero is an ordinary pixel value, so finding -999 afterwards proves that the call wrote both
    // outputs.
    int imageX = 0;
    int imageY = 0;
    fixture.engine->GroundToPixel("a.jpg", c.X, c.Y, c.Z, &imageX, &imageY);
    EXPECT_EQ(imageX, -999);
    EXPECT_EQ(imageY, -999);
  }

  // A camera whose values give no finite pixel, and its recorded points as the overlay reads
  // them.
  PhotoEntry flat = NadirCamera();
  // With a sensor width of zero the step from mm to pixels divides by zero, so x is not finite.
  // The pair is given as a whole, and y becomes -999 too.
  flat.cw = 0.0;
  fixture.store->AddPhoto("flat.jpg", flat);
  RecordedPoint point;
  point.X = 1.0;
  // Storing succeeds even though this camera can give no pixel; the point is kept and merely
  // marked as having none.
  ASSERT_EQ(fixture.store->SetRecordedPoints("flat.jpg", RecordedTransform(), 1, &point), 1);
  auto overlay = std::make_unique<OverlayData>();
  std::string name = "flat.jpg";
  ASSERT_EQ(fixture.store->GetOverlayData(-1, &name, overlay.get()), 1);
  EXPECT_EQ(overlay->recordedPoints[0].imageX, -999);
  EXPECT_EQ(overlay->recordedPoints[0].imageY, -999);
}

TEST(GroundToPixel, UsesTheOrientationInDegrees) {
  StoreWithEngine fixture;
  // Turned a quarter turn about Z, the camera sees ground point (2, -1, 0) where the nadir
  // camera sees (1, 2, 0).
  PhotoEntry turned = NadirCamera();
  // The angle is in degrees. After the turn the camera's x and y follow -Y and X of the ground, so
  // (2, -1) becomes (1, 2); taken as radians, 90 would be quite another angle and give a different
  // pixel.
  turned.kappa = 90.0;
  fixture.store->AddPhoto("a.jpg", turned);
  int imageX = 0;
  int imageY = 0;
  fixture.engine->GroundToPixel("a.jpg", 2.0, -1.0, 0.0, &imageX, &imageY);
  EXPECT_EQ(imageX, 1775);
  EXPECT_EQ(imageY, 573);
}

}  // namespace
}  // namespace tavrix
