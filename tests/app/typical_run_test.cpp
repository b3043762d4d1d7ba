// The typical run on the sample project, driven headless through the main frame state and the
// logic of the photo orientation and coordinate measurement dialogs, as a user does it: open both
// shooting information files, register the pass points on both photos, orient both photos together
// and store the result, measure a known distance, record it and save the survey result as CSV and
// DXF. The outcome is compared with the true scene the sample was made from.

#include "app/commands.h"
#include "app/main_frame_state.h"
#include "app/my_tavrix_doc.h"
#include "files/shooting_info_file.h"
#include "sample_scene.h"
#include "store/data.h"
#include "support/recording_analysis_dialog_port.h"
#include "support/saved_files.h"
#include "support/shell_fakes.h"
#include "support/temp_folder.h"
#include "text/format.h"
#include "tools/dialog_metry1.h"
#include "tools/dialog_pont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace tavrix {
namespace {

namespace fs = std::filesystem;

// A move of the whole site in X and Y (m): the typical run in other site coordinates.
struct SiteShift {
  double X = 0.0;
  double Y = 0.0;
};

// A fresh folder under the system's temporary folder holding a copy of the sample project's
// shooting information files and photos, removed with the object. With a shift, the camera
// positions and control point coordinates of the copies are moved by it; the picks stay.
class SampleCopy {
 public:
  explicit SampleCopy(const SiteShift& shift = {}) {
    for (const SampleStation& station : SampleStations()) {
      for (const char* extension : {".txt", ".jpg"}) {
        const std::string file = std::string(station.name) + extension;
        fs::copy_file(fs::path(TAVRIX_SAMPLES_DIR) / file, folder_.File(file));
      }
      if (shift.X != 0.0 || shift.Y != 0.0) {
        Shift(std::string(station.name) + ".txt", shift);
      }
    }
  }
  SampleCopy(const SampleCopy&) = delete;
  SampleCopy& operator=(const SampleCopy&) = delete;

  std::string File(const std::string& name) const { return folder_.File(name); }
  std::string Read(const std::string& name) const { return folder_.Read(name); }

 private:
  void Shift(const std::string& file, const SiteShift& shift) {
    auto info = std::make_unique<ShootingInfo>();
    std::string error;
    ASSERT_TRUE(ParseShootingInfo(folder_.Read(file), info.get(), &error)) << error;
    info->values.X0 += shift.X;
    info->values.Y0 += shift.Y;
    for (int i = 0; i < info->controlPointCount; ++i) {
      info->controlPoints[static_cast<size_t>(i)].X += shift.X;
      info->controlPoints[static_cast<size_t>(i)].Y += shift.Y;
    }
    // The sample's texts are ASCII, the same in UTF-8 and Shift-JIS.
    std::ofstream(folder_.File(file), std::ios::binary) << ShootingInfoText(*info);
  }

  support::TempFolder folder_;
};

std::string PhotoName(const SampleStation& station) { return std::string(station.name) + ".txt"; }

// Where a user's click on the centre dot of target `number` lands on the photo of `station`: the
// pixel that contains the true image of the centre.
struct Pixel {
  int x = 0;
  int y = 0;
};
Pixel TruePick(const SampleStation& station, int number) {
  const SampleTarget* target = FindSampleTarget(number);
  Pixel pixel;
  ProjectToPixel(station, target->X, target->Y, target->Z, 1, &pixel.x, &pixel.y);
  return pixel;
}

// The pass point field typed a key at a time, as the user types it.
void TypeNumber(CDialog_PONT* pont, int number) {
  const std::string text = std::to_string(number);
  pont->OnNumberFocus();
  for (size_t length = 1; length <= text.size(); ++length) {
    pont->OnNumberChanged(text.substr(0, length));
  }
}

// One measured point of the report or the CSV file.
struct Measured {
  double X = 0.0;
  double Y = 0.0;
  double Z = 0.0;
};

// Checks `measured` against target `number` moved by `shift` and returns its distance from it.
double ExpectNearTarget(const Measured& measured,
                        int number,
                        double tolerance,
                        const SiteShift& shift = {}) {
  const SampleTarget* target = FindSampleTarget(number);
  SCOPED_TRACE(Format("No. %i", number));
  EXPECT_NEAR(measured.X, target->X + shift.X, tolerance);
  EXPECT_NEAR(measured.Y, target->Y + shift.Y, tolerance);
  EXPECT_NEAR(measured.Z, target->Z, tolerance);
  return std::hypot(measured.X - (target->X + shift.X),
                    measured.Y - (target->Y + shift.Y),
                    measured.Z - target->Z);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    lines.push_back(line);
  }
  return lines;
}

// How far the typical run's results are from the truth (m).
struct TypicalRunErrors {
  double camera = 0.0;    // largest camera position error
  double point = 0.0;     // largest error of the measured points 8 and 9
  double distance = 0.0;  // error of the distance from 8 to 9
};

// The typical run on the sample project with the site moved by `shift`; returns its errors.
void RunTypical(const SiteShift& shift, TypicalRunErrors* errors) {
  SampleCopy folder(shift);
  support::ShellFixture shell;
  shell.frame.imageWidth = kSampleImageWidth;
  shell.frame.imageHeight = kSampleImageHeight;
  const SampleStation& left = SampleStations()[0];
  const SampleStation& right = SampleStations()[1];

  // 撮影情報ﾌｧｲﾙを開く, left photo first so that it is カメラNo. 1.
  for (const SampleStation& station : SampleStations()) {
    shell.files.answers.push_back(folder.File(PhotoName(station)));
    ASSERT_TRUE(shell.state->OnCommand(kCmdFileOpen));
  }
  ASSERT_EQ(shell.state->PhotoWindowCount(), 2);
  EXPECT_EQ(shell.state->documents()[0]->title(), PhotoName(left));
  EXPECT_EQ(shell.state->documents()[1]->title(), PhotoName(right));
  EXPECT_EQ(shell.state->documents()[1]->registered, 1);
  ASSERT_TRUE(shell.messages.messages.empty());

  // 写真標定: targets 5 to 10 as pass points on both photos.
  support::RecordingAnalysisDialogPort dialogs(&shell.messages);
  CDialog_PONT pont(shell.state.get(), &dialogs);
  shell.state->RegisterToolDialog(ToolDialogKind::kPhotoOrientation, &pont);
  ASSERT_TRUE(shell.state->QueryCommand(kCmdPhotoOrientation).enabled);
  shell.state->OnCommand(kCmdPhotoOrientation);
  ASSERT_TRUE(pont.IsWindowOpen());
  pont.OnKindBoxClicked(KindBox::kPassPoint, true);
  for (const SampleStation& station : SampleStations()) {
    for (const SampleTarget& target : SampleTargets()) {
      if (target.preRegistered) {
        continue;
      }
      SCOPED_TRACE(Format("%s No. %i", station.name, target.number));
      const Pixel pick = TruePick(station, target.number);
      shell.state->DispatchPick(PhotoName(station), pick.x, pick.y);
      EXPECT_EQ(pont.CurrentPhoto(), PhotoName(station));
      TypeNumber(&pont, target.number);
      EXPECT_EQ(pont.SelectedKind(), ControlPointKind::PassPoint);
      pont.OnRegister();
      EXPECT_NE(pont.PointListText().find(Format(
                    "%5i,  -999.999,  -999.999,  -999.999,%7i,%7i", target.number, pick.x, pick.y)),
                std::string::npos);
    }
  }
  ASSERT_TRUE(shell.messages.messages.empty()) << shell.messages.messages.front();

  // 単写真標定 once to the simultaneous analysis, then 解析 answered with 登録.
  pont.OnModeClicked();
  EXPECT_STREQ(pont.ModeCaption(), CDialog_PONT::kSimultaneousCaption);
  const std::string unoriented = support::SavedFiles(shell.state->store());
  dialogs.resultAnswers.push_back(1);
  pont.OnAnalyse();
  ASSERT_EQ(dialogs.shownTexts.size(), 1u);
  ASSERT_TRUE(shell.messages.messages.empty()) << shell.messages.messages.front();
  // 登録 of the result is one step for both photos: undone and done again.
  const std::string oriented = support::SavedFiles(shell.state->store());
  ASSERT_NE(oriented, unoriented);
  EXPECT_EQ(shell.state->UndoMenuText(), "元に戻す：標定結果の登録");
  shell.state->OnCommand(kCmdEditUndo);
  EXPECT_EQ(support::SavedFiles(shell.state->store()), unoriented);
  shell.state->OnCommand(kCmdEditRedo);
  EXPECT_EQ(support::SavedFiles(shell.state->store()), oriented);
  for (const SampleStation& station : SampleStations()) {
    SCOPED_TRACE(station.name);
    std::string name = PhotoName(station);
    PhotoEntry photo;
    ASSERT_EQ(shell.state->store()->GetPhoto(-1, &name, &photo), 1);
    EXPECT_NEAR(photo.X0, station.truth.X0 + shift.X, 0.01);
    EXPECT_NEAR(photo.Y0, station.truth.Y0 + shift.Y, 0.01);
    EXPECT_NEAR(photo.Z0, station.truth.Z0, 0.01);
    EXPECT_NEAR(photo.omega, station.truth.omega, 0.05);
    EXPECT_NEAR(photo.phi, station.truth.phi, 0.05);
    EXPECT_NEAR(photo.kappa, station.truth.kappa, 0.05);
    errors->camera = std::max(errors->camera,
                              std::hypot(photo.X0 - (station.truth.X0 + shift.X),
                                         photo.Y0 - (station.truth.Y0 + shift.Y),
                                         photo.Z0 - station.truth.Z0));
  }
  pont.OnReturn();

  // 座標計測 of target 8, then 距離計測 to target 9, each picked on both photos.
  CDialog_METRY1 metry(shell.state.get());
  shell.state->RegisterToolDialog(ToolDialogKind::kMeasurement, &metry);
  ASSERT_TRUE(shell.state->QueryCommand(kCmdMeasurement).enabled);
  shell.state->OnCommand(kCmdMeasurement);
  ASSERT_TRUE(metry.IsWindowOpen());
  const SampleDistance& distance = SampleDistances()[0];
  ASSERT_EQ(distance.from, 8);
  ASSERT_EQ(distance.to, 9);
  for (const int number : {distance.from, distance.to}) {
    for (int camera = 1; camera <= kSampleStationCount; ++camera) {
      const SampleStation& station = SampleStations()[static_cast<size_t>(camera - 1)];
      const Pixel pick = TruePick(station, number);
      shell.state->DispatchPick(PhotoName(station), pick.x, pick.y);
      EXPECT_EQ(metry.PickX(camera), Format("%6i", pick.x));
      EXPECT_EQ(metry.PickY(camera), Format("%6i", pick.y));
    }
    ASSERT_TRUE(number == distance.from ? metry.OnMeasureClicked() : metry.OnDistanceClicked());
  }
  ASSERT_TRUE(shell.messages.messages.empty()) << shell.messages.messages.front();

  // The report: the header, the line of point 1 and the line of point 2 with L, Lxy and Lz.
  const std::vector<std::string> report = Lines(metry.ReportText());
  ASSERT_EQ(report.size(), 3u) << metry.ReportText();
  Measured reported[2];
  for (int i = 0; i < 2; ++i) {
    int number = 0;
    ASSERT_EQ(std::sscanf(report[static_cast<size_t>(i + 1)].c_str(),
                          "%d,%lf,%lf,%lf",
                          &number,
                          &reported[i].X,
                          &reported[i].Y,
                          &reported[i].Z),
              4)
        << report[static_cast<size_t>(i + 1)];
    EXPECT_EQ(number, i + 1);
  }
  double L = 0.0;
  ASSERT_EQ(std::sscanf(report[2].c_str(), "%*d,%*f,%*f,%*f,%lf", &L), 1) << report[2];
  errors->point = std::max(ExpectNearTarget(reported[0], distance.from, 0.01, shift),
                           ExpectNearTarget(reported[1], distance.to, 0.01, shift));
  EXPECT_NEAR(L, SampleDistanceLength(distance), 0.01);
  errors->distance = std::fabs(L - SampleDistanceLength(distance));

  // 記録 (undone and done again), then 測量結果の保存 and DXF形式で測量結果の保存 from the active
  // photo window.
  const std::string unrecorded = support::SavedFiles(shell.state->store());
  ASSERT_TRUE(metry.OnRecordClicked());
  const std::string recorded = support::SavedFiles(shell.state->store());
  EXPECT_EQ(shell.state->UndoMenuText(), "元に戻す：座標計測の記録");
  shell.state->OnCommand(kCmdEditUndo);
  EXPECT_EQ(support::SavedFiles(shell.state->store()), unrecorded);
  shell.state->OnCommand(kCmdEditRedo);
  EXPECT_EQ(support::SavedFiles(shell.state->store()), recorded);
  ASSERT_TRUE(shell.state->QueryCommand(kCmdSurveySave).enabled);
  shell.files.answers.push_back(folder.File("result.csv"));
  shell.state->OnCommand(kCmdSurveySave);
  shell.files.answers.push_back(folder.File("result.dxf"));
  shell.state->OnCommand(kCmdDxfSave);
  ASSERT_TRUE(shell.messages.messages.empty()) << shell.messages.messages.front();

  // One CSV line per recorded point: X, Y, Z, the number of links and the linked points.
  const std::vector<std::string> csv = Lines(folder.Read("result.csv"));
  ASSERT_EQ(csv.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    Measured saved;
    int links = 0;
    int linked = 0;
    ASSERT_EQ(std::sscanf(csv[static_cast<size_t>(i)].c_str(),
                          "%lf,%lf,%lf,%d,%d",
                          &saved.X,
                          &saved.Y,
                          &saved.Z,
                          &links,
                          &linked),
              5)
        << csv[static_cast<size_t>(i)];
    ExpectNearTarget(saved, i == 0 ? distance.from : distance.to, 0.01, shift);
    EXPECT_NEAR(saved.X, reported[i].X, 0.0015);
    EXPECT_NEAR(saved.Y, reported[i].Y, 0.0015);
    EXPECT_NEAR(saved.Z, reported[i].Z, 0.0015);
    EXPECT_EQ(links, 1);
    EXPECT_EQ(linked, i == 0 ? 2 : 1);
  }

  // The DXF file with the default settings: the two linked points make one edge on no face, so
  // one LINE between them on the layer Tavrix and no POINT.
  const std::string dxf = folder.Read("result.dxf");
  const std::string line = "   0\r\nLINE\r\n   8\r\nTavrix\r\n";
  const size_t lineStart = dxf.find(line);
  ASSERT_NE(lineStart, std::string::npos) << dxf;
  EXPECT_EQ(dxf.find(line, lineStart + 1), std::string::npos);
  EXPECT_EQ(dxf.find("POINT"), std::string::npos);
  const std::string entity = dxf.substr(lineStart, dxf.find("   0\r\n", lineStart + 1) - lineStart);
  for (const Measured& measured : reported) {
    EXPECT_NE(entity.find(Format("%10.3f\r\n", measured.X)), std::string::npos) << entity;
    EXPECT_NE(entity.find(Format("%10.3f\r\n", measured.Z)), std::string::npos) << entity;
  }
  EXPECT_NE(dxf.find("EOF"), std::string::npos);
}

TEST(TypicalRun, SampleProjectFromOpeningToSavedSurveyResult) {
  TypicalRunErrors errors;
  RunTypical({}, &errors);
}

// The same run with every ground coordinate and camera position moved by (-35,000 m, 12,000 m):
// cameras, points and the distance are as accurate as at the sample's own coordinates.
TEST(TypicalRun, SampleProjectInSiteCoordinatesAsAccurateAsUnshifted) {
  TypicalRunErrors unshifted;
  RunTypical({}, &unshifted);
  TypicalRunErrors shifted;
  RunTypical({-35000.0, 12000.0}, &shifted);
  EXPECT_LT(shifted.camera, unshifted.camera + 0.001);
  EXPECT_LT(shifted.point, unshifted.point + 0.001);
  EXPECT_LT(shifted.distance, unshifted.distance + 0.001);
}

}  // namespace
}  // namespace tavrix
