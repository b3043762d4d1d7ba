// The coordinate setting dialog driven as a user drives it: opened by the main frame, fields
// typed, step buttons and keys pressed, the figure recorded; fields, enables, messages and the
// store are checked.
#include "tools/dialog_metry2.h"

#include "app/main_frame_state.h"
#include "app/my_tavrix_doc.h"
#include "engine/photogrammetry.h"
#include "store/data.h"
#include "support/saved_files.h"
#include "support/shell_fakes.h"
#include "support/stereo_pair.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tavrix {
namespace {

using support::ScenePhoto;

// Two registered photos "left" and "right" of a stereo pair in photo windows ("right" active),
// with the coordinate setting dialog registered and opened by the main frame.
class DialogMetry2Test : public ::testing::Test {
 protected:
  // Each photo gets its window before it is registered in the store, and the dialog is registered
  // last, once both photos are in place. A failed ASSERT here ends the setup, and the test body
  // does not run.
  void SetUp() override {
    for (const ScenePhoto& photo :
         {support::StereoPhoto("left", -1.0), support::StereoPhoto("right", 1.0)}) {
      ASSERT_NE(shell_.NewImage("/photos/" + photo.name), nullptr);
      ASSERT_TRUE(support::Register(store(), photo));
      // `windows.back()` is the window NewImage has just added, so the flag has to be set in the
      // same pass, before the next photo adds another window.
      shell_.frame.windows.back()->document->registered = 1;
      store()->allRegistered = 1;
      shell_.state->switches.mayOpenPhoto = true;
    }
    dialog_ = std::make_unique<CDialog_METRY2>(shell_.state.get());
    shell_.state->RegisterToolDialog(ToolDialogKind::kSetting, dialog_.get());
  }

  // The state keeps the raw pointer given in SetUp. It is cleared here because members are
  // destroyed in reverse order, `dialog_` before `shell_`, which would otherwise leave the state
  // pointing at a destroyed dialog.
  void TearDown() override { shell_.state->RegisterToolDialog(ToolDialogKind::kSetting, nullptr); }

  // Goes through the frame's command instead of calling the dialog, so it depends on the
  // registration made in SetUp.
  void Open() { shell_.state->OnCommand(kCmdSetting); }

  CData* store() { return shell_.state->store(); }

  // Returns a copy, so a test has to call it again after each action to see the new state. A
  // failed lookup is reported without stopping the test.
  CoordinateSetting Setting(const std::string& name) {
    auto setting = std::make_unique<CoordinateSetting>();
    EXPECT_EQ(store()->GetCoordinateSetting(name, setting.get()), 1);
    return *setting;
  }

  // Types the nine values and presses 描画.
  void Draw(const std::array<const char*, 9>& values) {
    // The values follow the field indexes: origin X, Y, Z, then extent X, Y, Z, then the three
    // rotations.
    for (int field = 0; field < CDialog_METRY2::kFieldCount; ++field) {
      dialog_->SetFieldText(field, values[static_cast<size_t>(field)]);
    }
    dialog_->OnDrawClicked();
  }

  // Also loads `recorded_` from the "left" photo, so call it before looking at the points there.
  // The count starts at -1 so that a lookup that sets nothing cannot pass for an empty list.
  int RecordedCount() {
    RecordedTransform transform;
    int count = -1;
    store()->GetRecordedPoints("left", &transform, &count, &recorded_);
    return count;
  }

  std::vector<std::string>& Messages() { return shell_.messages.messages; }

  // Must stay declared before `dialog_`, which is built on its state and has to be destroyed
  // first.
  support::ShellFixture shell_;
  std::unique_ptr<CDialog_METRY2> dialog_;
  std::array<RecordedPoint, StoreLimits::maxRecordedPoints> recorded_{};
};

TEST_F(DialogMetry2Test, OpeningPlacesABoxInFrontOfTheCameraOnEveryPhoto) {
  shell_.OpenTool(ToolDialogKind::kAxisDisplay);
  shell_.OpenTool(ToolDialogKind::kMeasurement);
  // The switches start out opposite to what is expected after opening, so the checks below can
  // pass only if opening the dialog changed them.
  shell_.state->switches.showAxes = true;
  shell_.state->switches.showMeasurement = true;
  shell_.state->switches.showSettingNumbers = false;

  Open();

  EXPECT_EQ(shell_.toolLog, (std::vector<std::string>{"AXIS:close", "METRY1:close"}));
  const DisplaySwitches& switches = shell_.state->switches;
  EXPECT_TRUE(switches.showSettingFigure);
  EXPECT_TRUE(switches.showSettingNumbers);
  EXPECT_TRUE(switches.showSettingCircles);
  EXPECT_FALSE(switches.showAxes);
  EXPECT_FALSE(switches.showMeasurement);
  EXPECT_EQ(dialog_->Caption(), "座標設定：right");
  EXPECT_EQ(dialog_->CurrentPhoto(), "right");
  // The right camera stands at (1, -12, 3) looking along +Y: 15 m ahead is (1, 3, 3).
  const char* const fields[] = {"     1.000",
                                "     3.000",
                                "     3.000",
                                "     1.000",
                                "     1.000",
                                "     1.000",
                                "     0.000",
                                "     0.000",
                                "     0.000"};
  for (int field = 0; field < CDialog_METRY2::kFieldCount; ++field) {
    EXPECT_EQ(dialog_->FieldText(field), fields[field]) << field;
  }
  EXPECT_EQ(dialog_->IncrementText(CDialog_METRY2::kOriginRow), "     1.000");
  EXPECT_EQ(dialog_->IncrementText(CDialog_METRY2::kExtentRow), "     0.500");
  EXPECT_EQ(dialog_->IncrementText(CDialog_METRY2::kRotationRow), "    10.000");
  EXPECT_TRUE(dialog_->IsEnabled(CDialog_METRY2::kIdRecord));
  EXPECT_TRUE(dialog_->IsEnabled(CDialog_METRY2::kIdErase));
  EXPECT_TRUE(dialog_->IsChecked(CDialog_METRY2::kIdNumbers));

  // Both photos carry the same box, each with its own projection of the corners.
  for (const char* name : {"left", "right"}) {
    SCOPED_TRACE(name);
    const CoordinateSetting setting = Setting(name);
    // The camera's Y of -12 plus 15 gives 3. The tolerance allows for rounding in the computed
    // viewing direction.
    EXPECT_NEAR(setting.originY, 3.0, 1e-12);
    EXPECT_EQ(setting.markCount, 8);
    int imageX = 0;
    int imageY = 0;
    // The same ground point (1, 3, 3) is projected for both names, so "left" is checked against
    // the box placed from the right camera, not one placed from its own.
    shell_.state->engine()->GroundToPixel(name, 1.0, 3.0, 3.0, &imageX, &imageY);
    EXPECT_EQ(setting.marks[0].imageX, imageX);
    EXPECT_EQ(setting.marks[0].imageY, imageY);
  }
  EXPECT_NE(Setting("left").marks[0].imageX, Setting("right").marks[0].imageX);
}

// Calls FigureCorners directly, without opening the dialog. One setting is carried through, so
// each step builds on the values left by the previous one.
TEST_F(DialogMetry2Test, CornersOfEachFigureKind) {
  CoordinateSetting setting;
  setting.originX = 10.0;
  setting.originY = 20.0;
  setting.originZ = 1.5;
  std::array<FigureCorner, 8> corners;

  EXPECT_EQ(FigureCorners(setting, &corners), 1);
  EXPECT_EQ(corners[0].X, 10.0);
  EXPECT_EQ(corners[0].linkCount, 0);

  setting.extentX = 2.0;
  setting.rotationZ = 90.0;
  // Turning the extent (2, 0, 0) by 90 degrees about Z gives (0, 2, 0), so the far end is (10, 22,
  // 1.5). The cosine of 90 degrees is not exactly 0 in floating point, hence the tolerances.
  ASSERT_EQ(FigureCorners(setting, &corners), 2);
  EXPECT_NEAR(corners[1].X, 10.0, 1e-12);
  EXPECT_NEAR(corners[1].Y, 22.0, 1e-12);
  EXPECT_NEAR(corners[1].Z, 1.5, 1e-12);
  EXPECT_EQ(corners[1].linkCount, 1);

  setting.extentX = 0.0;
  setting.extentY = 3.0;
  setting.rotationZ = 0.0;
  // One extent in Y alone already makes four corners, with X collapsed to 0. They run round the
  // rectangle: 0 and 3 stay at Y = 20, 1 and 2 lie at 20 + 3 = 23.
  ASSERT_EQ(FigureCorners(setting, &corners), 4);
  EXPECT_EQ(corners[0].Y, corners[3].Y);
  EXPECT_EQ(corners[1].Y, corners[2].Y);
  EXPECT_EQ(corners[1].Y, 23.0);

  setting.extentZ = 0.5;
  EXPECT_EQ(FigureCorners(setting, &corners), 8);
  setting.extentY = 0.0;  // X and Y 0, Z not: still a box
  EXPECT_EQ(FigureCorners(setting, &corners), 8);
}

TEST_F(DialogMetry2Test, RecordingABoxAddsEightPointsWithItsTwelveEdges) {
  Open();
  Draw({"10", "20", "1.5", "1", "1", "1", "0", "0", "0"});
  ASSERT_TRUE(dialog_->OnRecordClicked());
  ASSERT_EQ(RecordedCount(), 8);
  // A point links only to points recorded before it, so each edge is stored once: 0+1+1+2+1+2+2+3
  // = 12. Points 0 to 3 form one ring and 4 to 7 the other; point 7 links to 6 and 4 along its
  // ring and to 3 across.
  const std::vector<std::vector<int>> links = {
      {}, {0}, {1}, {2, 0}, {0}, {4, 1}, {5, 2}, {6, 4, 3}};
  for (size_t k = 0; k < 8; ++k) {
    const RecordedPoint& point = recorded_[k];
    // Only the first `linkCount` entries count, so the comparison stops there.
    EXPECT_EQ(std::vector<int>(point.links.begin(), point.links.begin() + point.linkCount),
              links[k])
        << k;
  }
  // Corner 6 lies diagonally opposite corner 0: 10+1, 20+1 and 1.5+1.
  EXPECT_EQ(recorded_[6].X, 11.0);
  EXPECT_EQ(recorded_[6].Y, 21.0);
  EXPECT_EQ(recorded_[6].Z, 2.5);

  // A second box is renumbered after the first.
  ASSERT_TRUE(dialog_->OnRecordClicked());
  ASSERT_EQ(RecordedCount(), 16);
  // Corner 7 of the second box is point 8 + 7 = 15, and its links 6, 4, 3 become 14, 12, 11.
  EXPECT_EQ(recorded_[15].linkCount, 3);
  EXPECT_EQ(recorded_[15].links[0], 14);
  EXPECT_EQ(recorded_[15].links[2], 11);
  EXPECT_TRUE(Messages().empty());

  // A point records one point without links.
  Draw({"10", "20", "1.5", "0", "0", "0", "0", "0", "0"});
  ASSERT_TRUE(dialog_->OnRecordClicked());
  ASSERT_EQ(RecordedCount(), 17);
  EXPECT_EQ(recorded_[16].linkCount, 0);
}

TEST_F(DialogMetry2Test, RecordingStopsAtFiveHundredPointsAndClearsTheTransform) {
  Open();
  Draw({"10", "20", "1.5", "1", "1", "1", "0", "0", "0"});
  auto points = std::make_unique<std::array<RecordedPoint, StoreLimits::maxRecordedPoints>>();
  RecordedTransform shifted;
  shifted.shiftX = 1.0;
  shifted.scaleX = shifted.scaleY = shifted.scaleZ = 100.0;
  for (const char* name : {"left", "right"}) {
    // 493 + 8 = 501 is one over the limit. The recording must then be refused whole, leaving 493
    // points, not filled up to 500.
    ASSERT_EQ(store()->SetRecordedPoints(name, shifted, 493, points->data()), 1);
  }
  EXPECT_FALSE(dialog_->OnRecordClicked());
  EXPECT_EQ(Messages(), (std::vector<std::string>{"記録座標が規定数を超過します！"}));
  EXPECT_EQ(RecordedCount(), 493);

  for (const char* name : {"left", "right"}) {
    // Setting the points replaces the earlier list. 492 + 8 = 500 just fits, so this pair of
    // counts pins the limit from both sides.
    ASSERT_EQ(store()->SetRecordedPoints(name, shifted, 492, points->data()), 1);
  }
  Messages().clear();
  EXPECT_TRUE(dialog_->OnRecordClicked());
  EXPECT_EQ(Messages(), (std::vector<std::string>{"記録座標の座標変換値をクリアします！"}));
  EXPECT_EQ(RecordedCount(), 500);
  RecordedTransform transform;
  int count = 0;
  // Reads "right", where RecordedCount reads "left", so the recording is checked on both photos.
  // It overwrites `recorded_` with the points of "right".
  store()->GetRecordedPoints("right", &transform, &count, &recorded_);
  EXPECT_EQ(transform.shiftX, 0.0);
  EXPECT_EQ(transform.scaleX, 100.0);
  // The new corners take indexes 492 to 499, so the last one's third link, corner 3, is 492 + 3 =
  // 495.
  EXPECT_EQ(recorded_[499].links[2], 495);
}

TEST_F(DialogMetry2Test, StepsAndKeysMoveTheFigureOnEveryPhotoWithoutRounding) {
  Open();
  Draw({"10.1234", "20", "1.5", "1", "1", "0.5", "0", "0", "0"});
  // The field shows three decimals while the store keeps 10.1234. A step computed from the shown
  // text would give 11.123 instead of 11.1234.
  EXPECT_EQ(dialog_->FieldText(CDialog_METRY2::kOriginX), "    10.123");
  ASSERT_TRUE(dialog_->OnStepClicked(1018));  // 増 origin X
  for (const char* name : {"left", "right"}) {
    EXPECT_EQ(Setting(name).originX, 10.1234 + 1.0) << name;
  }
  EXPECT_EQ(dialog_->FieldText(CDialog_METRY2::kOriginX), "    11.123");

  // The keys step the origin row: Left is 減 X, Page Down 減 Z, Up 増 Y.
  EXPECT_TRUE(dialog_->OnKey(CDialog_METRY2::StepKey::kLeft));
  EXPECT_TRUE(dialog_->OnKey(CDialog_METRY2::StepKey::kPageDown));
  EXPECT_TRUE(dialog_->OnKey(CDialog_METRY2::StepKey::kUp));
  const CoordinateSetting stepped = Setting("left");
  // The sum is written out in the order the steps ran, because adding and subtracting 1.0 need not
  // give back exactly 10.1234 and the comparison is exact.
  EXPECT_EQ(stepped.originX, 10.1234 + 1.0 - 1.0);
  EXPECT_EQ(stepped.originY, 21.0);
  EXPECT_EQ(stepped.originZ, 0.5);

  // Extent Z stepped through 0 turns the box into a rectangle.
  EXPECT_EQ(Setting("right").markCount, 8);
  // Extent Z was drawn as 0.5, so a single step lands exactly on 0. X and Y stay at 1, which
  // leaves four corners.
  ASSERT_TRUE(dialog_->OnStepClicked(1014));  // 減 extent Z by 0.5
  EXPECT_EQ(Setting("right").markCount, 4);

  // 描画 with an emptied field keeps the stored value.
  dialog_->SetFieldText(CDialog_METRY2::kOriginX, "");
  dialog_->SetFieldText(CDialog_METRY2::kOriginY, "7");
  dialog_->OnDrawClicked();
  EXPECT_EQ(Setting("left").originX, 10.1234 + 1.0 - 1.0);
  EXPECT_EQ(Setting("left").originY, 7.0);

  // A typed value that is not finite, or too large to compute with, counts as no number: 描画
  // keeps the stored value and a step moves by 0.
  for (const char* typed : {"inf", "nan", "1e308"}) {
    SCOPED_TRACE(typed);
    dialog_->SetFieldText(CDialog_METRY2::kOriginY, typed);
    dialog_->OnDrawClicked();
    EXPECT_EQ(Setting("left").originY, 7.0);
    const double originX = Setting("left").originX;  // as 描画 read it from its box
    dialog_->SetIncrementText(0, typed);
    // A step by 0 still counts as carried out and returns true; only the origin must stay put.
    ASSERT_TRUE(dialog_->OnStepClicked(1018));  // 増 origin X
    EXPECT_EQ(Setting("left").originX, originX);
  }
}

TEST_F(DialogMetry2Test, EraseHidesTheFigureUntilDrawnAgainAndCloseKeepsIt) {
  Open();
  dialog_->OnEraseClicked();
  EXPECT_FALSE(shell_.state->switches.showSettingFigure);
  EXPECT_FALSE(dialog_->IsEnabled(CDialog_METRY2::kIdRecord));
  EXPECT_FALSE(dialog_->IsEnabled(1018));
  EXPECT_FALSE(dialog_->IsEnabled(CDialog_METRY2::kIdNumbers));
  // Drawing stays enabled while the figure is hidden, since it is what brings the figure and the
  // other controls back.
  EXPECT_TRUE(dialog_->IsEnabled(CDialog_METRY2::kIdDraw));
  EXPECT_TRUE(dialog_->IsEnabled(CDialog_METRY2::kIdErase));

  dialog_->OnDrawClicked();
  EXPECT_TRUE(shell_.state->switches.showSettingFigure);
  EXPECT_TRUE(dialog_->IsEnabled(CDialog_METRY2::kIdRecord));
  EXPECT_TRUE(dialog_->IsEnabled(1028));

  dialog_->OnNumbersToggled(false);
  EXPECT_FALSE(shell_.state->switches.showSettingNumbers);
  EXPECT_FALSE(dialog_->IsChecked(CDialog_METRY2::kIdNumbers));

  dialog_->OnCloseClicked();
  EXPECT_FALSE(dialog_->IsWindowOpen());
  EXPECT_FALSE(shell_.state->switches.showSettingFigure);
  // Closing turns off the display switch only; the setting with its eight marks stays in the
  // store.
  EXPECT_EQ(Setting("left").markCount, 8);
}

TEST_F(DialogMetry2Test, RecordingUndoesAndRedoesToTheSavedBytes) {
  Open();
  Draw({"10", "20", "1.5", "1", "1", "0", "0", "0", "0"});
  // Taken after drawing, so the recording is the only difference between the two snapshots.
  const std::string before = support::SavedFiles(store());
  ASSERT_TRUE(dialog_->OnRecordClicked());
  const std::string after = support::SavedFiles(store());
  // Without a real difference here, the undo and redo comparisons below would pass even if neither
  // did anything.
  ASSERT_NE(after, before);
  EXPECT_EQ(shell_.state->UndoMenuText(), "元に戻す：座標設定の記録");
  shell_.state->OnCommand(kCmdEditUndo);
  EXPECT_EQ(support::SavedFiles(store()), before);
  EXPECT_EQ(RecordedCount(), 0);
  shell_.state->OnCommand(kCmdEditRedo);
  EXPECT_EQ(support::SavedFiles(store()), after);
}

}  // namespace
}  // namespace tavrix
