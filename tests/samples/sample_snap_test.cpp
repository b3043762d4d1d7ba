// Clicks near the targets of the sample photos, snapped to the target centre, against the true
// cameras: the snapped pixel is the whole position nearest the true projection, and the
// walk-through's orientation and distances done with snapped clicks at ０．４倍 beat those done
// with the best clicks a zoom of 0.4 allows.

#include "engine/measurement.h"
#include "engine/orientation.h"
#include "engine/photogrammetry.h"
#include "engine/target_centre.h"
#include "files/shooting_info_file.h"
#include "platform/qt/qt_image_port.h"
#include "sample_scene.h"
#include "sample_walk_through.h"
#include "store/data.h"
#include "support/recording_analysis_dialog_port.h"
#include "support/recording_message_port.h"
#include "text/format.h"
#include "tools/orientation_run.h"
#include "view/target_snap.h"

#include <QImage>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace tavrix {
namespace {

constexpr double kZoom = 0.4;
// Positions are taken on an image this many times finer than the photo.
constexpr int kFine = 1024;

using support::SamplePath;

// The true image position of a target's centre (pixel (i, j) covers i <= x < i + 1).
void TruePosition(const SampleStation& station, const SampleTarget& target, double* x, double* y) {
  int fineX = 0;
  int fineY = 0;
  ProjectToPixel(station, target.X, target.Y, target.Z, kFine, &fineX, &fineY);
  *x = static_cast<double>(fineX) / kFine;
  *y = static_cast<double>(fineY) / kFine;
}

const LuminanceImage& Photo(int stationIndex) {
  static std::array<LuminanceImage, kSampleStationCount> photos;
  LuminanceImage& photo = photos[static_cast<std::size_t>(stationIndex)];
  if (photo.bytes.empty()) {
    QImage image;
    std::string error;
    const std::string name = SampleStations()[static_cast<std::size_t>(stationIndex)].name;
    EXPECT_TRUE(DecodeImageFile(SamplePath(name + ".jpg"), &image, &error)) << error;
    LuminanceOf(image, &photo);
  }
  return photo;
}

// Each photo on its own, so that the two run side by side.
class SampleSnapClicks : public ::testing::TestWithParam<int> {};

TEST_P(SampleSnapClicks, ClicksUpToSixPixelsOffSnapToTheTruePixel) {
  const int s = GetParam();
  const SampleStation& station = SampleStations()[static_cast<std::size_t>(s)];
  int tried = 0;
  int onTruth = 0;
  double sumSquares = 0.0;
  for (const SampleTarget& target : SampleTargets()) {
    double x = 0.0;
    double y = 0.0;
    TruePosition(station, target, &x, &y);
    const int trueX = static_cast<int>(std::floor(x + 0.5));
    const int trueY = static_cast<int>(std::floor(y + 0.5));
    // Clicked at ０．４倍: on the centre, in four directions 3 image pixels off, in eight 6 image
    // pixels off, and in four 6 window pixels (15 image pixels) off.
    struct Ring {
      double distance;
      int directions;
    };
    constexpr Ring kRings[] = {{0.0, 1}, {3.0, 4}, {6.0, 8}, {6.0 / kZoom, 4}};
    for (const Ring& ring : kRings) {
      for (int direction = 0; direction < ring.directions; ++direction) {
        const double angle = direction * 2.0 * 3.141592653589 / ring.directions + ring.distance;
        const double clickX = x + ring.distance * std::cos(angle);
        const double clickY = y + ring.distance * std::sin(angle);
        const TargetCentre found = SnapClickToTarget(Photo(s).View(), clickX, clickY, kZoom);
        ++tried;
        SCOPED_TRACE(Format("No. %i click %.1f,%.1f", target.number, clickX, clickY));
        ASSERT_EQ(found.result, TargetSearchResult::kFound);
        sumSquares += (found.subX - x) * (found.subX - x) + (found.subY - y) * (found.subY - y);
        if (found.imageX == trueX && found.imageY == trueY) {
          ++onTruth;
        }
      }
    }
  }
  std::printf("%s: %d of %d snaps on the true pixel, centre RMS %.3f px\n",
              station.name,
              onTruth,
              tried,
              std::sqrt(sumSquares / tried));
  EXPECT_GE(onTruth, 0.95 * tried);
  EXPECT_LT(std::sqrt(sumSquares / tried), 0.1);
}

INSTANTIATE_TEST_SUITE_P(Photos,
                         SampleSnapClicks,
                         ::testing::Range(0, kSampleStationCount),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return std::string(
                               SampleStations()[static_cast<std::size_t>(param.param)].name);
                         });

// The outcome of the walk-through with one way of picking.
struct WalkThroughOutcome {
  double residualRms = 0.0;  // pixels, over every observation of the orientation
  std::array<double, kSampleDistanceCount> distanceError{};  // measured minus true (m)
};

// The walk-through by the program's own operations, each target picked on each photo by
// `pick`: pass points registered, 解析 with 登録, then the two distances measured.
WalkThroughOutcome RunWalkThrough(const support::SamplePick& pick) {
  WalkThroughOutcome outcome;
  support::RecordingMessagePort messages;
  auto store = std::make_unique<CData>(&messages);
  auto engine = std::make_unique<CPhotogrammetry>(store.get(), &messages);
  store->AttachEngine(engine.get());
  QtImagePort images;
  EXPECT_TRUE(support::OpenSamplePhotos(store.get(), &images, &messages));
  EXPECT_TRUE(support::RegisterSamplePassPoints(store.get(), pick));
  support::RecordingAnalysisDialogPort dialogs;
  dialogs.resultAnswers = {1};  // 登録
  OrientationContext context;
  context.store = store.get();
  context.messages = &messages;
  RunSimultaneousOrientation(
      engine.get(), std::string(SampleStations()[0].name) + ".txt", context, &dialogs);
  EXPECT_EQ(dialogs.shownResiduals.size(), 1u);
  if (!dialogs.shownResiduals.empty()) {
    outcome.residualRms = dialogs.shownResiduals.back().rms;
  }
  for (int d = 0; d < kSampleDistanceCount; ++d) {
    const SampleDistance& distance = SampleDistances()[static_cast<std::size_t>(d)];
    std::array<MeasuredPoint, 2> measured;
    for (int end = 0; end < 2; ++end) {
      std::array<MeasurementPickTexts, kSampleStationCount> picks;
      for (int s = 0; s < kSampleStationCount; ++s) {
        int imageX = 0;
        int imageY = 0;
        pick(s, *FindSampleTarget(end == 0 ? distance.from : distance.to), &imageX, &imageY);
        picks[static_cast<std::size_t>(s)] = {Format("%6i", imageX), Format("%6i", imageY)};
      }
      EXPECT_EQ(MeasurePickedPoint(*store,
                                   picks.data(),
                                   kSampleStationCount,
                                   &messages,
                                   &measured[static_cast<std::size_t>(end)]),
                1);
    }
    const DistanceComponents components = MeasureDistance(
        measured[1].X, measured[1].Y, measured[1].Z, measured[0].X, measured[0].Y, measured[0].Z);
    outcome.distanceError[static_cast<std::size_t>(d)] =
        components.L - SampleDistanceLength(distance);
  }
  store->AttachEngine(nullptr);
  return outcome;
}

// At ０．４倍 without scrolling, window pixel w shows image positions w / 0.4 .. (w + 1) / 0.4 and
// a click there picks trunc(w / 0.4). The careful user clicks the window pixel under the centre.
int CarefulWindowPixel(double imagePosition) {
  return static_cast<int>(std::floor(imagePosition * kZoom));
}

TEST(SampleSnap, WalkThroughAtZoomPointFourIsCloserWithSnappedClicks) {
  const WalkThroughOutcome careful =
      RunWalkThrough([](int s, const SampleTarget& target, int* ix, int* iy) {
        double x = 0.0;
        double y = 0.0;
        TruePosition(SampleStations()[static_cast<std::size_t>(s)], target, &x, &y);
        *ix = static_cast<int>(CarefulWindowPixel(x) / kZoom);
        *iy = static_cast<int>(CarefulWindowPixel(y) / kZoom);
      });
  const WalkThroughOutcome snapped =
      RunWalkThrough([](int s, const SampleTarget& target, int* ix, int* iy) {
        double x = 0.0;
        double y = 0.0;
        TruePosition(SampleStations()[static_cast<std::size_t>(s)], target, &x, &y);
        // The same careful click, its position the middle of the window pixel, then snapped.
        const double clickX = (CarefulWindowPixel(x) + 0.5) / kZoom;
        const double clickY = (CarefulWindowPixel(y) + 0.5) / kZoom;
        const TargetCentre found = SnapClickToTarget(Photo(s).View(), clickX, clickY, kZoom);
        EXPECT_EQ(found.result, TargetSearchResult::kFound) << target.number;
        *ix = found.imageX;
        *iy = found.imageY;
      });
  std::printf(
      "careful clicks at 0.4: residual RMS %.3f px, 8-9 error %+.4f m, 7-10 error %+.4f m\n",
      careful.residualRms,
      careful.distanceError[0],
      careful.distanceError[1]);
  std::printf(
      "snapped clicks at 0.4: residual RMS %.3f px, 8-9 error %+.4f m, 7-10 error %+.4f m\n",
      snapped.residualRms,
      snapped.distanceError[0],
      snapped.distanceError[1]);
  EXPECT_LT(snapped.residualRms, careful.residualRms);
  EXPECT_LT(std::fabs(snapped.distanceError[0]), 0.005);
  EXPECT_LT(std::fabs(snapped.distanceError[1]), 0.005);
}

}  // namespace
}  // namespace tavrix
