// The committed sample project (samples/): its shooting information files, its photos and its
// walk-through agree with the scene the generator is built from, checked with the program's own
// loader and image decoder and against an independent projection written out here.

#include "engine/angles.h"
#include "engine/epipolar.h"
#include "engine/measurement.h"
#include "engine/orientation.h"
#include "engine/photogrammetry.h"
#include "files/atomic_file.h"
#include "files/shooting_info_file.h"
#include "platform/qt/qt_image_port.h"
#include "sample_scene.h"
#include "sample_walk_through.h"
#include "store/data.h"
#include "support/recording_analysis_dialog_port.h"
#include "support/recording_message_port.h"
#include "text/encoding.h"
#include "text/format.h"
#include "tools/orientation_run.h"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace tavrix {
namespace {

using support::SamplePath;

// Pixel position (with fractions, from the top-left corner) of ground point (X, Y, Z) seen from
// `e` with the sample camera: the collinearity equations of a distortion-free camera with the
// rotation R = Rx(omega) * Ry(phi) * Rz(kappa), written out independently of the engine.
struct PixelPosition {
  double x = 0.0;
  double y = 0.0;
  double depth = 0.0;  // camera-frame W; negative in front of the camera
};
PixelPosition ProjectIndependently(const ExteriorOrientation& e, double X, double Y, double Z) {
  const CameraSpec camera = SampleCamera();
  const double o = e.omega * kPi / 180.0;
  const double p = e.phi * kPi / 180.0;
  const double k = e.kappa * kPi / 180.0;
  const double dX = X - e.X0;
  const double dY = Y - e.Y0;
  const double dZ = Z - e.Z0;
  const double U =
      std::cos(p) * std::cos(k) * dX - std::cos(p) * std::sin(k) * dY + std::sin(p) * dZ;
  const double V = (std::cos(o) * std::sin(k) + std::sin(o) * std::sin(p) * std::cos(k)) * dX +
                   (std::cos(o) * std::cos(k) - std::sin(o) * std::sin(p) * std::sin(k)) * dY -
                   std::sin(o) * std::cos(p) * dZ;
  const double W = (std::sin(o) * std::sin(k) - std::cos(o) * std::sin(p) * std::cos(k)) * dX +
                   (std::sin(o) * std::cos(k) + std::cos(o) * std::sin(p) * std::sin(k)) * dY +
                   std::cos(o) * std::cos(p) * dZ;
  const double xMm = -camera.cf * U / W;
  const double yMm = -camera.cf * V / W;
  PixelPosition pixel;
  pixel.x = (camera.cx0 + xMm) * kSampleImageWidth / camera.cw;
  pixel.y = (camera.cy0 - yMm) * kSampleImageHeight / camera.ch;
  pixel.depth = W;
  return pixel;
}

TEST(SampleProject, CommittedShootingInformationIsWhatTheGeneratorWrites) {
  for (const SampleStation& station : SampleStations()) {
    SCOPED_TRACE(station.name);
    std::string committed;
    std::string error;
    ASSERT_TRUE(ReadWholeFile(SamplePath(std::string(station.name) + ".txt"), &committed, &error))
        << error;
    std::string generated;
    ASSERT_TRUE(Utf8ToShiftJis(ShootingInfoText(SampleShootingInfo(station)), &generated, &error))
        << error;
    EXPECT_EQ(committed, generated);
  }
}

TEST(SampleProject, RegisteredControlPointsLieWhereTheTrueCamerasSeeThem) {
  for (const SampleStation& station : SampleStations()) {
    SCOPED_TRACE(station.name);
    support::RecordingMessagePort messages;
    auto store = std::make_unique<CData>(&messages);
    QtImagePort images;
    const LoadShootingInfoResult loaded = LoadShootingInfo(
        SamplePath(std::string(station.name) + ".txt"), store.get(), &images, &messages);
    ASSERT_EQ(loaded.status, LoadShootingInfoStatus::kRegistered);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(loaded.imageWidth, kSampleImageWidth);
    EXPECT_EQ(loaded.imageHeight, kSampleImageHeight);

    // The file starts the orientation from the rough station, well away from the true one.
    PhotoEntry photo;
    std::string name = loaded.photoName;
    ASSERT_EQ(store->GetPhoto(-1, &name, &photo), 1);
    EXPECT_DOUBLE_EQ(photo.X0, station.rough.X0);
    EXPECT_DOUBLE_EQ(photo.kappa, station.rough.kappa);
    EXPECT_GT(std::fabs(photo.X0 - station.truth.X0) + std::fabs(photo.kappa - station.truth.kappa),
              1.0);

    int count = 0;
    std::array<ControlPoint, StoreLimits::maxControlPoints> points{};
    KindLists lists{};
    ASSERT_EQ(store->GetControlPoints(-1, &name, &count, &points, &lists), 1);
    int preRegistered = 0;
    for (const SampleTarget& target : SampleTargets())
      preRegistered += target.preRegistered ? 1 : 0;
    ASSERT_EQ(count, preRegistered);
    ASSERT_EQ(lists[KindIndex(ControlPointKind::PlaneAndHeight)].count, count);
    for (int i = 0; i < count; ++i) {
      const ControlPoint& point = points[lists[0].indices[i]];
      SCOPED_TRACE(point.number);
      const SampleTarget* target = FindSampleTarget(point.number);
      ASSERT_NE(target, nullptr);
      EXPECT_TRUE(target->preRegistered);
      EXPECT_NEAR(point.X, target->X, 5e-4);
      EXPECT_NEAR(point.Y, target->Y, 5e-4);
      EXPECT_NEAR(point.Z, target->Z, 5e-4);
      // The stored pixel contains the projected point: its whole part, to within a pixel.
      const PixelPosition truth =
          ProjectIndependently(station.truth, target->X, target->Y, target->Z);
      EXPECT_LT(truth.depth, 0.0);
      EXPECT_NEAR(point.imageX + 0.5, truth.x, 1.0);
      EXPECT_NEAR(point.imageY + 0.5, truth.y, 1.0);
    }
  }
}

// Mean grey level (0 black .. 255 white) of the 3 x 3 pixels around (x, y).
double GreyAround(const QImage& image, double x, double y) {
  double sum = 0.0;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      sum += qGray(image.pixel(static_cast<int>(x) + dx, static_cast<int>(y) + dy));
    }
  }
  return sum / 9.0;
}

TEST(SampleProject, EveryTargetShowsInBothPhotosAtItsTruePosition) {
  for (const SampleStation& station : SampleStations()) {
    SCOPED_TRACE(station.name);
    QImage image;
    std::string error;
    ASSERT_TRUE(DecodeImageFile(SamplePath(std::string(station.name) + ".jpg"), &image, &error))
        << error;
    ASSERT_EQ(image.width(), kSampleImageWidth);
    ASSERT_EQ(image.height(), kSampleImageHeight);
    for (const SampleTarget& target : SampleTargets()) {
      SCOPED_TRACE(target.number);
      // Every target lies in a vertical plane facing -Y: look left, right, up and down from the
      // centre at the middle of the white disc and of the black ring.
      const PixelPosition centre =
          ProjectIndependently(station.truth, target.X, target.Y, target.Z);
      ASSERT_GT(centre.x, 100.0);
      ASSERT_LT(centre.x, kSampleImageWidth - 100.0);
      ASSERT_GT(centre.y, 100.0);
      ASSERT_LT(centre.y, kSampleImageHeight - 100.0);
      EXPECT_LT(GreyAround(image, centre.x, centre.y), 90.0) << "centre dot";
      const double disc = (kTargetDotRadius + kTargetDiscRadius) / 2.0;
      const double ring = (kTargetDiscRadius + kTargetRingRadius) / 2.0;
      const double directions[4][2] = {{1.0, 0.0}, {-1.0, 0.0}, {0.0, 1.0}, {0.0, -1.0}};
      for (const auto& d : directions) {
        const PixelPosition white = ProjectIndependently(
            station.truth, target.X + d[0] * disc, target.Y, target.Z + d[1] * disc);
        const PixelPosition black = ProjectIndependently(
            station.truth, target.X + d[0] * ring, target.Y, target.Z + d[1] * ring);
        EXPECT_GT(GreyAround(image, white.x, white.y), 200.0) << "disc " << d[0] << "," << d[1];
        EXPECT_LT(GreyAround(image, black.x, black.y), 90.0) << "ring " << d[0] << "," << d[1];
      }
    }
  }
}

// A pick on a target's pixel draws on the other photo a line that passes within a pixel of the
// target's true position there.
TEST(SampleProject, EpipolarLineOfAPickPassesThroughTheTargetOnTheOtherPhoto) {
  const auto& stations = SampleStations();
  for (int from = 0; from < kSampleStationCount; ++from) {
    const int to = 1 - from;
    SCOPED_TRACE(stations[from].name);
    PhotoEntry picked = SamplePhotoEntry(stations[from], true);
    PhotoEntry other = SamplePhotoEntry(stations[to], true);
    for (PhotoEntry* photo : {&picked, &other}) {
      photo->omega *= kPi / 180.0;
      photo->phi *= kPi / 180.0;
      photo->kappa *= kPi / 180.0;
    }
    double nearDepth = 0.0;
    double farDepth = 0.0;
    EpipolarDepthRange(picked, other, &nearDepth, &farDepth);
    for (const SampleTarget& target : SampleTargets()) {
      SCOPED_TRACE(target.number);
      const PixelPosition pick =
          ProjectIndependently(stations[from].truth, target.X, target.Y, target.Z);
      const PixelPosition truth =
          ProjectIndependently(stations[to].truth, target.X, target.Y, target.Z);
      const FractionalPixel click{std::floor(pick.x) + 0.5, std::floor(pick.y) + 0.5};
      const auto line = EpipolarLine(picked, click, other, nearDepth, farDepth);
      EXPECT_LT(DistanceToPolyline(line, FractionalPixel{truth.x, truth.y}), 1.0);
    }
  }
}

// The walk-through, done by the program's own operations: both files opened, the pass points
// registered where the true cameras see them, the simultaneous orientation confirmed with
// "登録", then each known distance measured from picks on both photos.
TEST(SampleProject, WalkThroughRecoversTheStationsAndTheKnownDistances) {
  support::RecordingMessagePort messages;
  auto store = std::make_unique<CData>(&messages);
  auto engine = std::make_unique<CPhotogrammetry>(store.get(), &messages);
  store->AttachEngine(engine.get());
  QtImagePort images;
  ASSERT_TRUE(support::OpenSamplePhotos(store.get(), &images, &messages));

  // A pick on a target gives the pixel that contains its centre.
  auto pick = [](const SampleStation& station, int number, int* imageX, int* imageY) {
    const SampleTarget* target = FindSampleTarget(number);
    const PixelPosition pixel =
        ProjectIndependently(station.truth, target->X, target->Y, target->Z);
    *imageX = static_cast<int>(pixel.x);
    *imageY = static_cast<int>(pixel.y);
  };
  ASSERT_TRUE(support::RegisterSamplePassPoints(
      store.get(), [&pick](int s, const SampleTarget& target, int* imageX, int* imageY) {
        pick(SampleStations()[static_cast<std::size_t>(s)], target.number, imageX, imageY);
      }));

  support::RecordingAnalysisDialogPort dialogs;
  dialogs.resultAnswers = {1};  // 登録
  OrientationContext context;
  context.store = store.get();
  context.messages = &messages;
  RunSimultaneousOrientation(
      engine.get(), std::string(SampleStations()[0].name) + ".txt", context, &dialogs);
  ASSERT_EQ(dialogs.shownTexts.size(), 1u);
  EXPECT_TRUE(messages.messages.empty());
  // The run's sigma0 is noted for both photos: picks rounded to whole pixels give about
  // 1 / sqrt(12) pixel.
  int run = 0;
  double sigma0 = 0.0;
  ASSERT_EQ(store->GetOrientationSigma(0, nullptr, &run, &sigma0), 1);
  EXPECT_GT(run, 0);
  EXPECT_GT(sigma0, 0.1);
  EXPECT_LT(sigma0, 0.8);
  std::printf("sigma0 = %.3f px\n", sigma0);
  for (const SampleStation& station : SampleStations()) {
    SCOPED_TRACE(station.name);
    std::string name = std::string(station.name) + ".txt";
    PhotoEntry photo;
    ASSERT_EQ(store->GetPhoto(-1, &name, &photo), 1);
    EXPECT_NEAR(photo.X0, station.truth.X0, 0.05);
    EXPECT_NEAR(photo.Y0, station.truth.Y0, 0.05);
    EXPECT_NEAR(photo.Z0, station.truth.Z0, 0.05);
    EXPECT_NEAR(photo.omega, station.truth.omega, 0.1);
    EXPECT_NEAR(photo.phi, station.truth.phi, 0.1);
    EXPECT_NEAR(photo.kappa, station.truth.kappa, 0.1);
  }

  for (const SampleDistance& distance : SampleDistances()) {
    SCOPED_TRACE(Format("No. %i to No. %i", distance.from, distance.to));
    std::array<MeasuredPoint, 2> measured;
    for (int end = 0; end < 2; ++end) {
      std::array<MeasurementPickTexts, kSampleStationCount> picks;
      for (int slot = 0; slot < kSampleStationCount; ++slot) {
        int imageX = 0;
        int imageY = 0;
        pick(SampleStations()[slot], end == 0 ? distance.from : distance.to, &imageX, &imageY);
        picks[slot] = {Format("%6i", imageX), Format("%6i", imageY)};
      }
      ASSERT_EQ(
          MeasurePickedPoint(*store, picks.data(), kSampleStationCount, &messages, &measured[end]),
          1);
    }
    const DistanceComponents components = MeasureDistance(
        measured[1].X, measured[1].Y, measured[1].Z, measured[0].X, measured[0].Y, measured[0].Z);
    EXPECT_NEAR(components.L, SampleDistanceLength(distance), 0.01);

    // The precision the walk-through quotes: sigma0 of the orientation as the image measurement
    // precision, the distance's sigma from both points' covariances; the truth lies within it.
    ASSERT_TRUE(measured[0].hasCofactor && measured[1].hasCofactor);
    std::array<std::array<double, 9>, 2> cov{};
    for (int end = 0; end < 2; ++end) {
      for (std::size_t k = 0; k < 9; ++k) {
        cov[end][k] = sigma0 * sigma0 * measured[end].cofactor[k];
      }
    }
    const double sigmaL = DistanceSigma(measured[1].X,
                                        measured[1].Y,
                                        measured[1].Z,
                                        measured[0].X,
                                        measured[0].Y,
                                        measured[0].Z,
                                        cov[1],
                                        cov[0]);
    std::printf("No. %i to No. %i: L = %.4f m, sigma L = %.2f mm, truth %.3f m\n",
                distance.from,
                distance.to,
                components.L,
                sigmaL * 1000.0,
                SampleDistanceLength(distance));
    EXPECT_GT(sigmaL, 0.0002);
    EXPECT_LT(sigmaL, 0.01);
    EXPECT_LT(std::fabs(components.L - SampleDistanceLength(distance)), 4.0 * sigmaL + 0.001);
  }
}

TEST(SampleProject, WalkThroughQuotesTheTruthTable) {
  std::string readme;
  std::string error;
  ASSERT_TRUE(ReadWholeFile(SamplePath("README.md"), &readme, &error)) << error;
  EXPECT_NE(readme.find(SampleTruthTable()), std::string::npos)
      << "samples/README.md must quote the output of tavrix-sample --table:\n"
      << SampleTruthTable();
}

}  // namespace
}  // namespace tavrix
