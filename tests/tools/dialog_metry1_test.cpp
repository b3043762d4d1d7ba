// The coordinate measurement dialog driven as a user drives it: picks arrive through the main
// frame, buttons are pressed, and the messages, texts and store contents are checked.
#include "tools/dialog_metry1.h"

#include "app/main_frame_state.h"
#include "app/my_tavrix_doc.h"
#include "engine/measurement.h"
#include "engine/orientation_precision.h"
#include "store/data.h"
#include "support/shell_fakes.h"
#include "support/stereo_pair.h"
#include "support/temp_folder.h"
#include "text/format.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tavrix {
namespace {

using support::GroundPoint;
using support::ScenePhoto;

// The window side without a toolkit: counts what the logic asks of it.
class CountingWindow final : public Metry1WindowPort {
 public:
  // The calls are just counted, so whether the dialog counts as open is its own state and not the
  // window's.
  void Create() override { ++created; }
  void Destroy() override { ++destroyed; }
  void Activate() override { ++activated; }
  void ShowState() override { ++shown; }

  // SetUp opens the dialog once, so a test starts with 1 here and one reopening makes it 2.
  int created = 0;
  int destroyed = 0;
  int activated = 0;
  int shown = 0;
};

// A pick of one object point: where the left photo sees it and its disparity on the right one.
struct StereoPick {
  // Column on the left photo. The right photo has the point at imageX - disparity in the same row:
  // {1000, 800, 400} is column 600 there.
  int imageX;
  int imageY;
  // Grows with the distance between the cameras: a photo at twice the base from "left" sees the
  // point shifted by twice this value.
  int disparity;
};

// Four points of a facade, seen exactly at whole pixels on both photos.
constexpr StereoPick kQuadrangle[4] = {
    {1000, 800, 400},
    {2000, 700, 400},
    {2000, 1400, 500},
    {1000, 1400, 450},
};

// Two registered photos "left" and "right" of a stereo pair in photo windows of the main frame
// state, and the measurement dialog registered with it, its window open.
class DialogMetry1Test : public ::testing::Test {
 protected:
  // The photos come first because opening a photo closes the tool dialogs. The window is attached
  // before the dialog opens, so that this first Create is counted.
  void SetUp() override {
    left_ = support::StereoPhoto("left", -1.0);
    right_ = support::StereoPhoto("right", 1.0);
    AddPhotoWindow(left_);
    AddPhotoWindow(right_);
    dialog_ = std::make_unique<CDialog_METRY1>(shell_.state.get());
    dialog_->AttachWindow(&window_);
    shell_.state->RegisterToolDialog(ToolDialogKind::kMeasurement, dialog_.get());
    shell_.state->OpenToolDialog(ToolDialogKind::kMeasurement);
  }

  // An ASSERT in here ends just this helper, not the test that called it. The window's document
  // must be the newest one when its flag is set, hence windows.back().
  void AddPhotoWindow(const ScenePhoto& photo) {
    ASSERT_NE(shell_.NewImage("/photos/" + photo.name), nullptr);
    ASSERT_TRUE(support::Register(store(), photo));
    // The photo was registered straight in the store, so the marks of a registered photo are set
    // by hand.
    shell_.frame.windows.back()->document->registered = 1;
    store()->allRegistered = 1;
    shell_.state->switches.mayOpenPhoto = true;
  }

  CData* store() { return shell_.state->store(); }

  // Picks point `p` on the left and right photos, left last or right last.
  void PickBoth(const StereoPick& p, bool rightLast = true) {
    // The photo picked last becomes the current one, which decides the caption and whose links are
    // recorded.
    if (rightLast) {
      shell_.state->DispatchPick("left", p.imageX, p.imageY);
      shell_.state->DispatchPick("right", p.imageX - p.disparity, p.imageY);
    } else {
      shell_.state->DispatchPick("right", p.imageX - p.disparity, p.imageY);
      shell_.state->DispatchPick("left", p.imageX, p.imageY);
    }
  }

  int SequenceCount() {
    // Starts at -1 so that a call that stored no count is not taken for an empty sequence.
    int count = -1;
    // Also refreshes `sequence_`. The array is a copy, so a test has to call this after a
    // measurement before it reads a point.
    store()->GetMeasurementPoints(&count, &sequence_);
    return count;
  }

  // Point and slot both count from 0, while captions and pick fields count cameras from 1. The
  // reference points into `sequence_`, and the next call fills that array again.
  const PhotoMark& Mark(int point, int slot) {
    SequenceCount();
    return sequence_[static_cast<size_t>(point)].marks[static_cast<size_t>(slot)];
  }

  std::vector<std::string>& Messages() { return shell_.messages.messages; }

  support::ShellFixture shell_;
  ScenePhoto left_;
  ScenePhoto right_;
  CountingWindow window_;
  // Declared after the shell and the window, so it is destroyed before them; it holds pointers to
  // both.
  std::unique_ptr<CDialog_METRY1> dialog_;
  std::array<MeasurementPoint, StoreLimits::maxMeasurementPoints> sequence_{};
};

TEST_F(DialogMetry1Test, OpeningSetsTheSwitchesClosesAxisAndSettingAndStartsEmpty) {
  // Reopen from a state the opening must undo.
  dialog_->OnCloseClicked();
  shell_.state->switches.showAxes = true;
  shell_.state->switches.showSettingFigure = true;
  shell_.OpenTool(ToolDialogKind::kAxisDisplay);
  shell_.OpenTool(ToolDialogKind::kSetting);
  MeasurementPoint stale;
  // A leftover point in the store, which the opening has to remove.
  ASSERT_EQ(store()->SetMeasurementPoints(1, &stale), 1);
  // From here the log holds just what the reopening causes.
  shell_.toolLog.clear();

  shell_.state->OpenToolDialog(ToolDialogKind::kMeasurement);

  EXPECT_TRUE(shell_.state->switches.showMeasurement);
  EXPECT_FALSE(shell_.state->switches.showAxes);
  EXPECT_FALSE(shell_.state->switches.showSettingFigure);
  // Both dialogs are closed by the opening, the axis dialog first.
  EXPECT_EQ(shell_.toolLog, (std::vector<std::string>{"AXIS:close", "METRY2:close"}));
  EXPECT_EQ(SequenceCount(), 0);
  EXPECT_EQ(window_.created, 2);
  // The camera number is the photo's slot plus one: "right" is in slot 1.
  EXPECT_EQ(dialog_->Caption(), "座標計測：ｶﾒﾗNo. 2: right");
  EXPECT_EQ(dialog_->CurrentPhoto(), "right");
  EXPECT_EQ(dialog_->ReportText(),
            " No,       X,       Y,       Z,       L,     Lxy,      Lz,     Sxy\r\n");
  EXPECT_EQ(dialog_->CurrentPage(), 0);
  EXPECT_TRUE(dialog_->IsEnabled(CDialog_METRY1::kIdMeasure));
  // Distance and area need an earlier point and recording needs something measured, so with an
  // empty sequence these three are off.
  EXPECT_FALSE(dialog_->IsEnabled(CDialog_METRY1::kIdDistance));
  EXPECT_FALSE(dialog_->IsEnabled(CDialog_METRY1::kIdArea));
  EXPECT_FALSE(dialog_->IsEnabled(CDialog_METRY1::kIdRecord));
  EXPECT_TRUE(dialog_->IsEnabled(CDialog_METRY1::kIdErase));

  // The command again only brings the open window to the front.
  shell_.state->OpenToolDialog(ToolDialogKind::kMeasurement);
  EXPECT_EQ(window_.created, 2);
  EXPECT_EQ(window_.activated, 1);
}

TEST_F(DialogMetry1Test, PickFillsTheFieldsOfItsCameraAndShowsItsPage) {
  // Leaves the first page, so that the return to page 0 after the pick can be seen.
  dialog_->OnTabChanged(3);
  shell_.state->DispatchPick("right", 123, 45);
  EXPECT_EQ(dialog_->Caption(), "座標計測：ｶﾒﾗNo. 2: right");
  // Pixels are written six columns wide: 123 gets three spaces in front.
  EXPECT_EQ(dialog_->PickX(2), "   123");
  EXPECT_EQ(dialog_->PickY(2), "    45");
  EXPECT_EQ(dialog_->PickX(1), "");
  EXPECT_EQ(dialog_->CurrentPage(), 0);

  shell_.state->DispatchPick("left", 7, 8);
  EXPECT_EQ(dialog_->Caption(), "座標計測：ｶﾒﾗNo. 1: left");
  EXPECT_EQ(dialog_->CurrentPhoto(), "left");
  EXPECT_EQ(dialog_->PickX(1), "     7");

  // Activating a window without a pick empties that camera's fields only.
  shell_.state->DispatchPick("right", -999, -999);
  EXPECT_EQ(dialog_->PickX(2), "");
  EXPECT_EQ(dialog_->PickY(2), "");
  EXPECT_EQ(dialog_->PickX(1), "     7");

  // A photo the store does not know fills no field.
  shell_.state->DispatchPick("other", 5, 5);
  // Camera number 0 marks a photo that is not registered; the caption still follows it.
  EXPECT_EQ(dialog_->Caption(), "座標計測：ｶﾒﾗNo. 0: other");
  EXPECT_EQ(dialog_->PickX(1), "     7");
}

TEST_F(DialogMetry1Test, PicksMoveWithThePhotosWhenAPhotoWindowCloses) {
  // A third photo, one base further right, takes slot 2; then "right" (slot 1) is closed.
  const ScenePhoto far = support::StereoPhoto("far", 3.0);
  AddPhotoWindow(far);
  shell_.state->OpenToolDialog(ToolDialogKind::kMeasurement);  // a new photo closed it
  ASSERT_TRUE(dialog_->IsWindowOpen());
  const StereoPick p = kQuadrangle[1];
  PickBoth(p);
  // "far" stands at 3, four units from "left" at -1, against two for "right". The shift doubles
  // with it: 2000 - 2 * 400 = column 1200.
  shell_.state->DispatchPick("far", p.imageX - 2 * p.disparity, p.imageY);
  ASSERT_EQ(dialog_->PickX(3), Format("%6i", p.imageX - 2 * p.disparity));

  // Window 1 is "right". Its slot is freed and "far" moves down from slot 2 to 1.
  shell_.frame.ClosePhotoWindow(shell_.frame.windows[1]->document.get());
  ASSERT_EQ(store()->SlotOf("far"), 1);
  EXPECT_EQ(dialog_->PickX(1), Format("%6i", p.imageX));
  // The pick has to follow its photo. If it stayed under camera 3, or the pick of "right" stayed
  // under camera 2, the measurement would combine pixels with another photo's orientation.
  EXPECT_EQ(dialog_->PickX(2), Format("%6i", p.imageX - 2 * p.disparity));
  EXPECT_EQ(dialog_->PickY(2), Format("%6i", p.imageY));
  EXPECT_EQ(dialog_->PickX(3), "");

  // Measured from "left" and "far", the point is where both see it.
  const GroundPoint truth = support::StereoPoint(left_, p.imageX, p.imageY, p.disparity);
  ASSERT_TRUE(dialog_->OnMeasureClicked());
  ASSERT_EQ(SequenceCount(), 1);
  EXPECT_NEAR(sequence_[0].X, truth.X, 1e-3);
  EXPECT_NEAR(sequence_[0].Y, truth.Y, 1e-3);
  EXPECT_NEAR(sequence_[0].Z, truth.Z, 1e-3);
}

TEST_F(DialogMetry1Test, CaptionFollowsTheCurrentPhotoWhenAnEarlierOneCloses) {
  AddPhotoWindow(support::StereoPhoto("far", 3.0));
  shell_.state->OpenToolDialog(ToolDialogKind::kMeasurement);
  shell_.state->DispatchPick("far", 100, 200);
  ASSERT_EQ(dialog_->Caption(), "座標計測：ｶﾒﾗNo. 3: far");

  shell_.frame.ClosePhotoWindow(shell_.frame.windows[0]->document.get());  // "left"
  // The caption changes from No. 3 to No. 2 without a new pick.
  EXPECT_EQ(dialog_->Caption(), "座標計測：ｶﾒﾗNo. 2: far");
  EXPECT_EQ(dialog_->PickX(2), "   100");
}

TEST_F(DialogMetry1Test, PicksMoveWithAPhotoSavedUnderANewNameAndNoLongerSuffice) {
  // "left" is picked alone, then saved as a.txt: it moves from slot 0 to slot 1.
  support::TempFolder folder;
  folder.Write("left.jpg", "pixels");
  CMyTavrixDoc* document = shell_.frame.windows[0]->document.get();
  document->imagePath = folder.File("left.jpg");
  const StereoPick p = kQuadrangle[2];
  shell_.state->DispatchPick("left", p.imageX, p.imageY);
  ASSERT_EQ(dialog_->Caption(), "座標計測：ｶﾒﾗNo. 1: left");

  // Saving registers the photo under the file's name. "a.txt" goes behind "right", which moves up
  // to slot 0, so the two photos change places.
  ASSERT_TRUE(document->SaveShootingInfoTo(folder.File("a.txt")));
  ASSERT_EQ(store()->SlotOf("a.txt"), 1);
  EXPECT_EQ(dialog_->PickX(1), "");
  EXPECT_EQ(dialog_->PickY(1), "");
  EXPECT_EQ(dialog_->PickX(2), Format("%6i", p.imageX));
  EXPECT_EQ(dialog_->PickY(2), Format("%6i", p.imageY));
  EXPECT_EQ(dialog_->Caption(), "座標計測：ｶﾒﾗNo. 2: a.txt");
  EXPECT_EQ(dialog_->CurrentPhoto(), "a.txt");

  // Picked again on a.txt, the point is still on one photo only: refused, nothing measured with
  // the orientation of "right".
  shell_.state->OpenToolDialog(ToolDialogKind::kMeasurement);
  shell_.state->DispatchPick("a.txt", p.imageX, p.imageY);
  // A field left behind under the old slot would make this one photo look like two and let the
  // measurement through.
  EXPECT_FALSE(dialog_->OnMeasureClicked());
  EXPECT_EQ(Messages(), (std::vector<std::string>{"２以上の画像で計測点を選定してください！"}));
  EXPECT_EQ(SequenceCount(), 0);

  // With "right" picked as well, the point is measured where both photos see it.
  shell_.state->DispatchPick("right", p.imageX - p.disparity, p.imageY);
  ASSERT_TRUE(dialog_->OnMeasureClicked());
  ASSERT_EQ(SequenceCount(), 1);
  // Worked out from `left_` as before: the new name changes neither the orientation nor the
  // pixels.
  const GroundPoint truth = support::StereoPoint(left_, p.imageX, p.imageY, p.disparity);
  EXPECT_NEAR(sequence_[0].X, truth.X, 1e-3);
  EXPECT_NEAR(sequence_[0].Y, truth.Y, 1e-3);
  EXPECT_NEAR(sequence_[0].Z, truth.Z, 1e-3);
}

TEST(DialogMetry1Ids, PickFieldsCarryTheResourceIds) {
  struct Case {
    int camera;
    int xId;
    int yId;
  };
  // The ids follow no single formula: camera 1 has 1000 and 1001, camera 3 has 1004 and 1014.
  // Cameras 12 and 50 lie 38 apart and their ids 76, which is two ids per camera.
  const Case cases[] = {{1, 1000, 1001},
                        {3, 1004, 1014},
                        {4, 1015, 1016},
                        {5, 1017, 1005},
                        {6, 1035, 1036},
                        {10, 1043, 1045},
                        {11, 1049, 1050},
                        {12, 1051, 1052},
                        {50, 1127, 1128}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.camera);
    EXPECT_EQ(CDialog_METRY1::PickXId(c.camera), c.xId);
    EXPECT_EQ(CDialog_METRY1::PickYId(c.camera), c.yId);
  }
}

TEST_F(DialogMetry1Test, PointDistanceAndAreaMeasureTheTruthAndReportEachStep) {
  GroundPoint truth[4];
  for (int i = 0; i < 4; ++i) {
    truth[i] = support::StereoPoint(
        left_, kQuadrangle[i].imageX, kQuadrangle[i].imageY, kQuadrangle[i].disparity);
  }

  PickBoth(kQuadrangle[0]);
  ASSERT_TRUE(dialog_->OnMeasureClicked());
  // A successful measurement uses up the picks, so the next point needs new ones on both photos.
  EXPECT_EQ(dialog_->PickX(1), "");
  EXPECT_EQ(dialog_->PickX(2), "");
  EXPECT_TRUE(dialog_->IsEnabled(CDialog_METRY1::kIdDistance));
  EXPECT_FALSE(dialog_->IsEnabled(CDialog_METRY1::kIdArea));
  EXPECT_TRUE(dialog_->IsEnabled(CDialog_METRY1::kIdRecord));

  PickBoth(kQuadrangle[1]);
  ASSERT_TRUE(dialog_->OnDistanceClicked());
  EXPECT_TRUE(dialog_->IsEnabled(CDialog_METRY1::kIdArea));
  PickBoth(kQuadrangle[2]);
  ASSERT_TRUE(dialog_->OnDistanceClicked());
  PickBoth(kQuadrangle[3]);
  ASSERT_TRUE(dialog_->OnAreaClicked());
  // The area closes the sequence. Nothing can be added to it afterwards, but it can still be
  // recorded.
  EXPECT_FALSE(dialog_->IsEnabled(CDialog_METRY1::kIdDistance));
  EXPECT_FALSE(dialog_->IsEnabled(CDialog_METRY1::kIdArea));
  EXPECT_TRUE(dialog_->IsEnabled(CDialog_METRY1::kIdRecord));
  // A disabled button does nothing.
  PickBoth(kQuadrangle[0]);
  // Both photos are picked here, so it is the button's state alone that stops the call.
  EXPECT_FALSE(dialog_->OnDistanceClicked());

  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(dialog_->ReportText(),
            " No,       X,       Y,       Z,       L,     Lxy,      Lz,     Sxy\r\n"
            "  1,  -3.500,   1.798,   4.625,        ,        ,        ,        \r\n"
            "  2,   1.500,   1.798,   5.125,   5.025,   5.000,   0.500,        \r\n"
            "  3,   1.000,  -0.961,   1.900,   4.274,   2.805,  -3.225,        \r\n"
            "  4,  -3.222,   0.265,   1.778,   4.398,   4.397,  -0.122,   9.966\r\n");
  ASSERT_EQ(SequenceCount(), 4);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const MeasurementPoint& point = sequence_[static_cast<size_t>(i)];
    EXPECT_NEAR(point.X, truth[i].X, 1e-3);
    EXPECT_NEAR(point.Y, truth[i].Y, 1e-3);
    EXPECT_NEAR(point.Z, truth[i].Z, 1e-3);
    // The marks are stored by slot, 0 for "left" and 1 for "right", and keep the pixels that were
    // picked.
    EXPECT_EQ(point.marks[0].imageX, kQuadrangle[i].imageX);
    EXPECT_EQ(point.marks[1].imageX, kQuadrangle[i].imageX - kQuadrangle[i].disparity);
    EXPECT_EQ(point.marks[1].imageY, kQuadrangle[i].imageY);
  }
  // Each point links to the one before; the closing point to point 0 as well.
  for (int slot = 0; slot < 2; ++slot) {
    EXPECT_EQ(Mark(0, slot).linkCount, 0);
    EXPECT_EQ(Mark(1, slot).linkCount, 1);
    EXPECT_EQ(Mark(1, slot).links[0], 0);
    EXPECT_EQ(Mark(2, slot).links[0], 1);
    // The closing point has two links, first to point 2 before it and then to point 0, which
    // completes the outline.
    EXPECT_EQ(Mark(3, slot).linkCount, 2);
    EXPECT_EQ(Mark(3, slot).links[0], 2);
    EXPECT_EQ(Mark(3, slot).links[1], 0);
  }
}

TEST_F(DialogMetry1Test, PrecisionLinesTakeTheSigmaOfTheLastOrientationRunOrTheDefault) {
  PickBoth(kQuadrangle[0]);
  ASSERT_TRUE(dialog_->OnMeasureClicked());
  PickBoth(kQuadrangle[1]);
  ASSERT_TRUE(dialog_->OnDistanceClicked());
  PickBoth(kQuadrangle[2]);
  // Three points are enough to close an area.
  ASSERT_TRUE(dialog_->OnAreaClicked());
  ASSERT_EQ(dialog_->PrecisionLines().size(), 3u);
  // Copied rather than referenced, since the later measurement adds to the list and `first` is
  // compared with the new line.
  const MeasurementPrecisionLine first = dialog_->PrecisionLines()[0];
  const MeasurementPrecisionLine area = dialog_->PrecisionLines()[2];
  EXPECT_EQ(first.source, PixelSigmaSource::kDefault);
  EXPECT_EQ(first.pixelSigma, kDefaultPixelSigma);
  EXPECT_GT(first.sigmaX, 0.0);
  EXPECT_FALSE(first.hasDistance);
  EXPECT_TRUE(dialog_->PrecisionLines()[1].hasDistance);
  EXPECT_TRUE(area.hasArea);
  EXPECT_GT(area.sigmaArea, 0.0);
  const std::string& text = dialog_->PrecisionText();
  EXPECT_EQ(text.rfind(CDialog_METRY1::kPrecisionHeader, 0), 0u);
  EXPECT_NE(text.find("\r\n  1,"), std::string::npos);
  EXPECT_NE(text.find("   0.500（既定値）\r\n"), std::string::npos);

  // Runs noted for the photos: the latest with redundancy counts, whichever photo it was.
  store()->SetOrientationSigma("left", 3, 2.0);
  store()->SetOrientationSigma("right", 4, 1.5);
  PickBoth(kQuadrangle[0]);
  ASSERT_TRUE(dialog_->OnMeasureClicked());
  const MeasurementPrecisionLine& again = dialog_->PrecisionLines().back();
  EXPECT_EQ(again.source, PixelSigmaSource::kOrientation);
  EXPECT_EQ(again.pixelSigma, 1.5);
  // The same point is measured again with a sigma of 1.5 instead of 0.5. The precision is
  // proportional to the pixel sigma, so it is three times as large.
  EXPECT_NEAR(again.sigmaX, 3.0 * first.sigmaX, 1e-9);
  EXPECT_NE(dialog_->PrecisionText().find("   1.500（標定のσ0）\r\n"), std::string::npos);

  dialog_->OnEraseClicked();
  EXPECT_TRUE(dialog_->PrecisionLines().empty());
  EXPECT_EQ(dialog_->PrecisionText(), CDialog_METRY1::kPrecisionHeader);
}

TEST_F(DialogMetry1Test, OnePickedPhotoIsRefusedAndTheFieldsStay) {
  PickBoth(kQuadrangle[0]);
  ASSERT_TRUE(dialog_->OnMeasureClicked());
  const std::string report = dialog_->ReportText();

  // 距離計測 refused: nothing changes.
  shell_.state->DispatchPick("left", 1500, 900);
  EXPECT_FALSE(dialog_->OnDistanceClicked());
  EXPECT_EQ(Messages(), (std::vector<std::string>{"２以上の画像で計測点を選定してください！"}));
  EXPECT_EQ(SequenceCount(), 1);
  EXPECT_EQ(dialog_->ReportText(), report);
  // The pick stays in its field, so the missing second photo can still be added.
  EXPECT_EQ(dialog_->PickX(1), "  1500");
  EXPECT_TRUE(dialog_->IsEnabled(CDialog_METRY1::kIdDistance));

  // A sequence emptied behind the dialog gives 距離計測 nothing to continue: it stops silently.
  MeasurementPoint none;
  ASSERT_EQ(store()->SetMeasurementPoints(0, &none), 1);
  EXPECT_FALSE(dialog_->OnDistanceClicked());
  // Still the one message from before.
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_FALSE(dialog_->IsEnabled(CDialog_METRY1::kIdDistance));
  PickBoth(kQuadrangle[0]);
  ASSERT_TRUE(dialog_->OnMeasureClicked());
  shell_.state->DispatchPick("left", 1500, 900);
  // Makes "right" the current photo without giving it a pick, so again one photo has one.
  shell_.state->DispatchPick("right", -999, -999);
  const std::string longer = dialog_->ReportText();

  // 座標計測 refused: the sequence was emptied before the check, so nothing can continue it.
  EXPECT_FALSE(dialog_->OnMeasureClicked());
  EXPECT_EQ(Messages().size(), 2u);
  // Unlike the refused distance, a refused new measurement loses the earlier points; just the
  // report text keeps their lines.
  EXPECT_EQ(SequenceCount(), 0);
  EXPECT_EQ(dialog_->ReportText(), longer);
  EXPECT_EQ(dialog_->PickX(1), "  1500");
  EXPECT_FALSE(dialog_->IsEnabled(CDialog_METRY1::kIdDistance));
  EXPECT_FALSE(dialog_->IsEnabled(CDialog_METRY1::kIdArea));
}

TEST_F(DialogMetry1Test, MeasuringAgainStartsANewSequenceBelowTheOldLines) {
  PickBoth(kQuadrangle[0]);
  dialog_->OnMeasureClicked();
  PickBoth(kQuadrangle[1]);
  dialog_->OnDistanceClicked();
  PickBoth(kQuadrangle[2]);
  // The number in the report starts at 1 again although the older lines stay above it.
  ASSERT_TRUE(dialog_->OnMeasureClicked());
  EXPECT_EQ(dialog_->ReportText(),
            " No,       X,       Y,       Z,       L,     Lxy,      Lz,     Sxy\r\n"
            "  1,  -3.500,   1.798,   4.625,        ,        ,        ,        \r\n"
            "  2,   1.500,   1.798,   5.125,   5.025,   5.000,   0.500,        \r\n"
            "  1,   1.000,  -0.961,   1.900,        ,        ,        ,        \r\n");
  EXPECT_EQ(SequenceCount(), 1);
  // One point closes no area.
  EXPECT_FALSE(dialog_->IsEnabled(CDialog_METRY1::kIdArea));
  EXPECT_FALSE(dialog_->OnAreaClicked());
}

TEST_F(DialogMetry1Test, APhotoThatMissedThePreviousPointGetsNoConnection) {
  // Opening a photo closes the tool dialogs; the command opens this one again.
  AddPhotoWindow(support::StereoPhoto("third", 3.0));  // slot 2, twice the base from "left"
  EXPECT_FALSE(dialog_->IsWindowOpen());
  shell_.state->OpenToolDialog(ToolDialogKind::kMeasurement);

  PickBoth(kQuadrangle[0]);
  // "third" has no pick for this point, and that is what decides its links later.
  ASSERT_TRUE(dialog_->OnMeasureClicked());  // point 0 on left and right only
  const StereoPick& p = kQuadrangle[1];
  PickBoth(p);
  // Twice the base of "right", so column 2000 - 800 = 1200.
  shell_.state->DispatchPick("third", p.imageX - 2 * p.disparity, p.imageY);
  ASSERT_TRUE(dialog_->OnDistanceClicked());
  const StereoPick& q = kQuadrangle[2];
  shell_.state->DispatchPick("third", q.imageX - 2 * q.disparity, q.imageY);
  shell_.state->DispatchPick("left", q.imageX, q.imageY);
  ASSERT_TRUE(dialog_->OnAreaClicked());  // point 2 on left and third only

  EXPECT_TRUE(Messages().empty());
  // A link joins two pixels on the same photo. Point 0 has none on "third", so there is nothing to
  // link to.
  EXPECT_EQ(Mark(1, 2).linkCount, 0);
  EXPECT_EQ(Mark(1, 1).linkCount, 1);
  // Point 2 on "third": point 1 was picked there, point 0 was not.
  EXPECT_EQ(Mark(2, 2).linkCount, 1);
  EXPECT_EQ(Mark(2, 2).links[0], 1);
  // "left" saw all three points and gets both links, to point 1 and the closing one to point 0.
  EXPECT_EQ(Mark(2, 0).linkCount, 2);
  // A photo without a pick holds kNoPixel instead of coordinates.
  EXPECT_EQ(Mark(2, 1).imageX, kNoPixel);
  EXPECT_EQ(Mark(2, 1).linkCount, 0);
  const GroundPoint truth = support::StereoPoint(left_, q.imageX, q.imageY, q.disparity);
  EXPECT_NEAR(sequence_[2].Y, truth.Y, 1e-3);
}

TEST_F(DialogMetry1Test, TheFiftiethPointIsTakenAndTheFiftyFirstRefused) {
  PickBoth(kQuadrangle[0]);
  dialog_->OnMeasureClicked();
  // The first click made point 1 of 50, so this loop adds the other 49.
  for (int i = 1; i < StoreLimits::maxMeasurementPoints; ++i) {
    // Cycles through the four corners, so neighbouring points always differ and no distance is
    // zero.
    PickBoth(kQuadrangle[i % 4]);
    ASSERT_TRUE(dialog_->OnDistanceClicked()) << i;
  }
  EXPECT_EQ(SequenceCount(), 50);
  const std::string report = dialog_->ReportText();
  PickBoth(kQuadrangle[0]);
  EXPECT_FALSE(dialog_->OnDistanceClicked());
  EXPECT_FALSE(dialog_->OnAreaClicked());
  // Distance and area are each refused with a message of their own, and neither changes the
  // sequence or the report.
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{"計測点数が設定値を超過しました！",
                                      "計測点数が設定値を超過しました！"}));
  EXPECT_EQ(SequenceCount(), 50);
  EXPECT_EQ(dialog_->ReportText(), report);
  EXPECT_EQ(dialog_->PickX(1), "  1000");
}

class DialogMetry1RecordTest : public DialogMetry1Test {
 protected:
  // Measures the quadrangle as an area; the current photo is "right" or "left".
  void MeasureQuadrangle(bool rightLast) {
    PickBoth(kQuadrangle[0], rightLast);
    dialog_->OnMeasureClicked();
    for (int i = 1; i < 4; ++i) {
      PickBoth(kQuadrangle[i], rightLast);
      // Points 1 and 2 are added as distances; point 3 closes the area.
      i < 3 ? dialog_->OnDistanceClicked() : dialog_->OnAreaClicked();
    }
  }

  // Stores `count` recorded points at (i, 0, 0) with the transform given.
  void SetRecorded(int count, const RecordedTransform& transform) {
    std::vector<RecordedPoint> points(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      // X equals the index, so the stored points can be told apart.
      points[static_cast<size_t>(i)].X = i;
    }
    // Both photos get the same list and transform.
    for (const char* name : {"left", "right"}) {
      ASSERT_EQ(store()->SetRecordedPoints(name, transform, count, points.data()), 1);
    }
  }

  // Reads the list of "left" and fills `recorded_` on the way, so a test calls this before it
  // looks at a recorded point.
  int RecordedCount(RecordedTransform* transform = nullptr) {
    RecordedTransform t;
    int count = -1;
    store()->GetRecordedPoints("left", &t, &count, &recorded_);
    if (transform != nullptr) {
      *transform = t;
    }
    return count;
  }

  std::array<RecordedPoint, StoreLimits::maxRecordedPoints> recorded_{};
};

TEST_F(DialogMetry1RecordTest, RecordAppendsThePointsLinkedAsOnTheCurrentPhoto) {
  RecordedTransform shifted;
  // Differs from the default, so that recording has something to reset and to announce.
  shifted.shiftX = 1.0;
  SetRecorded(2, shifted);
  MeasureQuadrangle(true);
  shell_.OpenTool(ToolDialogKind::kManagement);
  shell_.toolLog.clear();

  ASSERT_TRUE(dialog_->OnRecordClicked());

  EXPECT_EQ(Messages(), (std::vector<std::string>{"記録座標の座標変換値をクリアします！"}));
  RecordedTransform transform;
  // Two points from before and four measured ones.
  ASSERT_EQ(RecordedCount(&transform), 6);
  EXPECT_EQ(transform.shiftX, 0.0);
  EXPECT_NEAR(recorded_[2].X, -3.5, 1e-3);
  EXPECT_NEAR(recorded_[5].Z, 1.778, 1e-3);
  EXPECT_EQ(recorded_[2].linkCount, 0);
  EXPECT_EQ(recorded_[3].linkCount, 1);
  // Links are moved by the number of points already recorded. Measured point 1 linked to point 0;
  // behind two older points it is entry 3 linking to entry 2.
  EXPECT_EQ(recorded_[3].links[0], 2);
  EXPECT_EQ(recorded_[5].linkCount, 2);
  EXPECT_EQ(recorded_[5].links[0], 4);
  // The closing link of measured point 3 to point 0 becomes 5 to 2.
  EXPECT_EQ(recorded_[5].links[1], 2);
  EXPECT_EQ(shell_.toolLog, (std::vector<std::string>{"METRY3:activate", "METRY3:refresh"}));

  // The sequence stays: recording again appends it again, now without a message.
  ASSERT_TRUE(dialog_->OnRecordClicked());
  EXPECT_EQ(RecordedCount(), 10);
  // The second copy starts at entry 6, so its last point, 9, closes to 6 and not to the first
  // copy.
  EXPECT_EQ(recorded_[9].links[1], 6);
  // The transform is already at its default, so it is not announced a second time.
  EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(DialogMetry1RecordTest, RecordRefusesToPassFiveHundredAndStillClearsTheTransform) {
  MeasureQuadrangle(false);
  // 497 + 4 = 501, one more than the 500 that fit.
  SetRecorded(497, RecordedTransform());
  EXPECT_FALSE(dialog_->OnRecordClicked());
  EXPECT_EQ(Messages(), (std::vector<std::string>{"記録座標点数が設定値を超過します！"}));
  // No part of the sequence was added: it is taken whole or not at all.
  EXPECT_EQ(RecordedCount(), 497);

  // An empty sequence appends nothing but resets a transform.
  dialog_->OnEraseClicked();
  RecordedTransform scaled;
  scaled.scaleZ = 50.0;
  SetRecorded(3, scaled);
  EXPECT_TRUE(dialog_->OnRecordClicked());
  RecordedTransform transform;
  EXPECT_EQ(RecordedCount(&transform), 3);
  // 100 is the default scale that the reset restores.
  EXPECT_EQ(transform.scaleZ, 100.0);
  EXPECT_EQ(Messages().back(), "記録座標の座標変換値をクリアします！");
}

TEST_F(DialogMetry1Test, EraseReturnsToTheOpeningStateAndCloseHidesTheMeasurement) {
  PickBoth(kQuadrangle[0]);
  dialog_->OnMeasureClicked();
  // A pick is pending next to the measured point, so the erasing has both to clear.
  shell_.state->DispatchPick("left", 10, 20);
  dialog_->OnEraseClicked();
  EXPECT_EQ(dialog_->ReportText(),
            " No,       X,       Y,       Z,       L,     Lxy,      Lz,     Sxy\r\n");
  EXPECT_EQ(dialog_->PickX(1), "");
  EXPECT_EQ(SequenceCount(), 0);
  EXPECT_FALSE(dialog_->IsEnabled(CDialog_METRY1::kIdDistance));
  EXPECT_FALSE(dialog_->IsEnabled(CDialog_METRY1::kIdRecord));
  EXPECT_TRUE(dialog_->IsEnabled(CDialog_METRY1::kIdErase));

  // Measured once more, so that the closing has a sequence to empty.
  PickBoth(kQuadrangle[0]);
  dialog_->OnMeasureClicked();
  dialog_->OnCloseClicked();
  EXPECT_EQ(SequenceCount(), 0);
  EXPECT_FALSE(shell_.state->switches.showMeasurement);
  EXPECT_FALSE(dialog_->IsWindowOpen());
  EXPECT_EQ(window_.destroyed, 1);
  // Picks reach only an open dialog.
  shell_.state->DispatchPick("left", 10, 20);
  EXPECT_EQ(dialog_->PickX(1), "");
}

}  // namespace
}  // namespace tavrix
