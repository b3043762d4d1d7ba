// The coordinate axis display dialog driven as a user drives it: toggled by the main frame, modes
// chosen, fields typed, steps and keys pressed, picks delivered, the origin recorded; fields,
// enables, messages and the store are checked.
#include "tools/dialog_set_axis.h"

#include "app/main_frame_state.h"
#include "app/my_tavrix_doc.h"
#include "engine/photogrammetry.h"
#include "store/data.h"
#include "support/saved_files.h"
#include "support/scene.h"
#include "support/shell_fakes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tavrix {
namespace {

using Mode = CDialog_SetAXIS::Mode;
using Key = CDialog_SetAXIS::Key;
using BoxState = CDialog_SetAXIS::BoxState;

constexpr const char kBehindMessage[] =
    "カメラ位置の背後に設定されました！\r\n（異常な表示となっている可能性があります）";

// Step button ids: 増 and 減 under X, Y and Z.
constexpr int kIncX = 1018;
constexpr int kDecX = 1022;
constexpr int kIncY = 1007;
constexpr int kDecZ = 1010;

// A scene camera looking straight down (all angles 0) from (X0, 20, 1.5).
support::ScenePhoto DownwardPhoto(const std::string& name, double X0) {
  support::ScenePhoto photo;
  photo.name = name;
  photo.truth = support::SceneCamera();
  photo.truth.X0 = X0;
  photo.truth.Y0 = 20.0;
  photo.truth.Z0 = 1.5;
  photo.start = photo.truth;
  return photo;
}

// Photos "B" (camera at (12, 20, 1.5)) and "A" (camera at (10, 20, 1.5), the active window), both
// looking down, with the axis display dialog registered in place of its fake.
class DialogSetAxisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const support::ScenePhoto& photo : {DownwardPhoto("B", 12.0), DownwardPhoto("A", 10.0)}) {
      ASSERT_NE(shell_.NewImage("/photos/" + photo.name), nullptr);
      ASSERT_TRUE(support::Register(store(), photo));
      shell_.frame.windows.back()->document->registered = 1;
      store()->allRegistered = 1;
      shell_.state->switches.mayOpenPhoto = true;
    }
    dialog_ = std::make_unique<CDialog_SetAXIS>(shell_.state.get());
    shell_.state->RegisterToolDialog(ToolDialogKind::kAxisDisplay, dialog_.get());
  }

  void TearDown() override {
    shell_.state->RegisterToolDialog(ToolDialogKind::kAxisDisplay, nullptr);
  }

  // 座標軸表示 from the menu: opens the dialog, or closes it when it is open.
  void Toggle() { shell_.state->OnCommand(kCmdShowAxes); }

  CData* store() { return shell_.state->store(); }

  PhotoEntry Photo(const std::string& name) {
    std::string lookup = name;
    PhotoEntry photo;
    EXPECT_EQ(store()->GetPhoto(-1, &lookup, &photo), 1);
    return photo;
  }

  AxisSettings Axis(const std::string& name) {
    AxisSettings axis;
    EXPECT_EQ(store()->GetAxisSettings(name, &axis), 1);
    return axis;
  }

  // The axis image points of photo `name` as the views draw them.
  AxisImagePoints ImagePoints(const std::string& name) {
    auto overlay = std::make_unique<OverlayData>();
    std::string lookup = name;
    EXPECT_EQ(store()->GetOverlayData(-1, &lookup, overlay.get()), 1);
    return overlay->axisImagePoints;
  }

  std::array<int, 2> PixelOf(const std::string& name, double X, double Y, double Z) {
    std::array<int, 2> pixel{};
    shell_.state->engine()->GroundToPixel(name, X, Y, Z, &pixel[0], &pixel[1]);
    return pixel;
  }

  void SetIncrement(const char* text) { dialog_->SetIncrementText(text); }

  std::vector<std::string> Fields() {
    return {dialog_->FieldText(0), dialog_->FieldText(1), dialog_->FieldText(2)};
  }

  int RecordedCount() {
    RecordedTransform transform;
    int count = -1;
    store()->GetRecordedPoints("A", &transform, &count, &recorded_);
    return count;
  }

  std::vector<std::string>& Messages() { return shell_.messages.messages; }

  support::ShellFixture shell_;
  std::unique_ptr<CDialog_SetAXIS> dialog_;
  std::array<RecordedPoint, StoreLimits::maxRecordedPoints> recorded_{};
};

TEST_F(DialogSetAxisTest, OpeningPlacesTheOriginFifteenMetresAheadOfTheActiveCameraOnEveryPhoto) {
  shell_.OpenTool(ToolDialogKind::kMeasurement);
  shell_.OpenTool(ToolDialogKind::kSetting);
  DisplaySwitches& switches = shell_.state->switches;
  switches.showMeasurement = true;
  switches.showSettingFigure = true;
  switches.connectAxis = true;

  Toggle();

  EXPECT_TRUE(dialog_->IsWindowOpen());
  EXPECT_EQ(shell_.toolLog, (std::vector<std::string>{"METRY1:close", "METRY2:close"}));
  EXPECT_TRUE(switches.showAxes);
  EXPECT_FALSE(switches.showMeasurement);
  EXPECT_FALSE(switches.showSettingFigure);
  EXPECT_FALSE(switches.connectAxis);
  EXPECT_TRUE(shell_.state->QueryCommand(kCmdShowAxes).checked);
  EXPECT_EQ(dialog_->Caption(), "座標軸表示：A");
  EXPECT_EQ(dialog_->CurrentPhoto(), "A");
  EXPECT_EQ(dialog_->CurrentMode(), Mode::kOrigin);
  EXPECT_EQ(Fields(), (std::vector<std::string>{"  10.000", "  20.000", " -13.500"}));
  EXPECT_EQ(dialog_->IncrementText(), "   0.500");
  EXPECT_FALSE(dialog_->IsChecked(CDialog_SetAXIS::kIdConnectBox));
  EXPECT_EQ(dialog_->RotationBoxState(), BoxState::kUnchecked);

  // Every photo carries the axis, projected with its own camera; the Z axis points at the camera.
  for (const char* name : {"A", "B"}) {
    SCOPED_TRACE(name);
    const AxisSettings axis = Axis(name);
    EXPECT_EQ(axis.originX, 10.0);
    EXPECT_EQ(axis.originY, 20.0);
    EXPECT_EQ(axis.originZ, -13.5);
    EXPECT_EQ(axis.extentX, 1.0);
    EXPECT_EQ(axis.extentZ, 1.0);
    const AxisImagePoints points = ImagePoints(name);
    EXPECT_EQ(PixelOf(name, 10.0, 20.0, -13.5), (std::array<int, 2>{points.x[0], points.y[0]}));
    EXPECT_EQ(PixelOf(name, 11.0, 20.0, -13.5), (std::array<int, 2>{points.x[1], points.y[1]}));
    EXPECT_EQ(PixelOf(name, 10.0, 20.0, -12.5), (std::array<int, 2>{points.x[3], points.y[3]}));
  }
  EXPECT_NE(ImagePoints("A").x[0], ImagePoints("B").x[0]);
  EXPECT_TRUE(Messages().empty());

  // The command again closes it; the axis stays in the store.
  Toggle();
  EXPECT_FALSE(dialog_->IsWindowOpen());
  EXPECT_FALSE(switches.showAxes);
  EXPECT_EQ(Axis("B").originZ, -13.5);
}

TEST_F(DialogSetAxisTest, ModeBoxesSetTheEnablesAndIncrementOfTheirRow) {
  Toggle();
  struct Row {
    const char* name;
    int box;  // clicked; 0 for the rotation box
    Mode mode;
    bool linkageEnabled;
    bool moveAndRecordEnabled;
    const char* increment;
    std::vector<std::string> fields;
  };
  const Row rows[] = {
      {"Extension",
       CDialog_SetAXIS::kIdExtensionBox,
       Mode::kExtension,
       false,
       true,
       "   0.100",
       {"   1.000", "   1.000", "   1.000"}},
      {"Camera",
       CDialog_SetAXIS::kIdCameraBox,
       Mode::kCamera,
       true,
       false,
       "   0.100",
       {"  10.000", "  20.000", "   1.500"}},
      {"Angles",
       CDialog_SetAXIS::kIdAnglesBox,
       Mode::kAngles,
       true,
       false,
       "   0.100",
       {"   0.000", "   0.000", "   0.000"}},
      {"Rotation",
       0,
       Mode::kRotation,
       false,
       true,
       "   0.100",
       {"   0.000", "   0.000", "   0.000"}},
      {"Origin",
       CDialog_SetAXIS::kIdOriginBox,
       Mode::kOrigin,
       false,
       true,
       "   0.500",
       {"  10.000", "  20.000", " -13.500"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.box == 0) {
      dialog_->OnRotationBoxClicked();
    } else {
      dialog_->OnModeBoxClicked(row.box);
    }
    EXPECT_EQ(dialog_->CurrentMode(), row.mode);
    for (int box : {CDialog_SetAXIS::kIdOriginBox,
                    CDialog_SetAXIS::kIdExtensionBox,
                    CDialog_SetAXIS::kIdCameraBox,
                    CDialog_SetAXIS::kIdAnglesBox}) {
      EXPECT_EQ(dialog_->IsChecked(box), box == row.box) << box;
    }
    EXPECT_EQ(dialog_->RotationBoxState() == BoxState::kChecked, row.box == 0);
    EXPECT_EQ(dialog_->IsEnabled(CDialog_SetAXIS::kIdLinkageBox), row.linkageEnabled);
    EXPECT_FALSE(dialog_->IsChecked(CDialog_SetAXIS::kIdLinkageBox));
    EXPECT_TRUE(dialog_->IsEnabled(CDialog_SetAXIS::kIdUpdate));
    EXPECT_TRUE(dialog_->IsEnabled(CDialog_SetAXIS::kIdIncrement));
    EXPECT_EQ(dialog_->IsEnabled(CDialog_SetAXIS::kIdMove), row.moveAndRecordEnabled);
    EXPECT_EQ(dialog_->IsEnabled(CDialog_SetAXIS::kIdRecord), row.moveAndRecordEnabled);
    EXPECT_EQ(dialog_->IncrementText(), row.increment);
    EXPECT_EQ(Fields(), row.fields);
  }

  // The linkage: in camera mode it disables 更新, in angle mode it steps by a degree; entering a
  // mode clears it.
  dialog_->OnModeBoxClicked(CDialog_SetAXIS::kIdCameraBox);
  dialog_->OnLinkageToggled(true);
  EXPECT_FALSE(dialog_->IsEnabled(CDialog_SetAXIS::kIdUpdate));
  EXPECT_EQ(dialog_->IncrementText(), "   0.100");
  dialog_->OnModeBoxClicked(CDialog_SetAXIS::kIdAnglesBox);
  EXPECT_FALSE(dialog_->IsChecked(CDialog_SetAXIS::kIdLinkageBox));
  dialog_->OnLinkageToggled(true);
  EXPECT_TRUE(dialog_->IsEnabled(CDialog_SetAXIS::kIdUpdate));
  EXPECT_EQ(dialog_->IncrementText(), "   1.000");
  dialog_->OnLinkageToggled(false);
  EXPECT_EQ(dialog_->IncrementText(), "   0.100");

  // Unchecking a box checks another: origin gives way to camera, the others to origin.
  dialog_->OnModeBoxClicked(CDialog_SetAXIS::kIdAnglesBox);
  EXPECT_EQ(dialog_->CurrentMode(), Mode::kOrigin);
  dialog_->OnModeBoxClicked(CDialog_SetAXIS::kIdOriginBox);
  EXPECT_EQ(dialog_->CurrentMode(), Mode::kCamera);
  dialog_->OnModeBoxClicked(CDialog_SetAXIS::kIdCameraBox);
  EXPECT_EQ(dialog_->CurrentMode(), Mode::kOrigin);
}

TEST_F(DialogSetAxisTest, RotationBoxCyclesAndTheRotationStaysWithTheDialog) {
  Toggle();
  dialog_->OnRotationBoxClicked();  // unchecked -> checked
  EXPECT_EQ(dialog_->CurrentMode(), Mode::kRotation);
  SetIncrement("90");
  ASSERT_TRUE(dialog_->OnStepClicked(1009));  // 増 Z: the axis turns a quarter about Z
  EXPECT_EQ(Fields(), (std::vector<std::string>{"   0.000", "   0.000", "  90.000"}));
  // The X axis now points along ground Y on every photo; the store knows no rotation.
  for (const char* name : {"A", "B"}) {
    const AxisImagePoints points = ImagePoints(name);
    EXPECT_EQ(PixelOf(name, 10.0, 21.0, -13.5), (std::array<int, 2>{points.x[1], points.y[1]}))
        << name;
  }
  // 移動 walks the origin to the far corner of the turned axis: (10 - 1, 20 + 1, -13.5 + 1).
  dialog_->OnMoveClicked();
  EXPECT_NEAR(Axis("B").originX, 9.0, 1e-12);
  EXPECT_NEAR(Axis("B").originY, 21.0, 1e-12);
  EXPECT_NEAR(Axis("B").originZ, -12.5, 1e-12);

  dialog_->OnRotationBoxClicked();  // checked -> indeterminate: origin mode
  EXPECT_EQ(dialog_->CurrentMode(), Mode::kOrigin);
  EXPECT_EQ(dialog_->RotationBoxState(), BoxState::kIndeterminate);
  dialog_->OnModeBoxClicked(CDialog_SetAXIS::kIdExtensionBox);
  EXPECT_EQ(dialog_->RotationBoxState(), BoxState::kIndeterminate);
  dialog_->OnRotationBoxClicked();  // indeterminate -> unchecked: checked, rotation mode
  EXPECT_EQ(dialog_->CurrentMode(), Mode::kRotation);
  EXPECT_EQ(dialog_->RotationBoxState(), BoxState::kChecked);
  EXPECT_FALSE(dialog_->IsChecked(CDialog_SetAXIS::kIdExtensionBox));

  // Opened again, the axis is not turned.
  Toggle();
  Toggle();
  EXPECT_EQ(dialog_->AxisRotation(), (std::array<double, 3>{0.0, 0.0, 0.0}));
  EXPECT_EQ(dialog_->RotationBoxState(), BoxState::kUnchecked);
  EXPECT_EQ(dialog_->CurrentMode(), Mode::kOrigin);
}

TEST_F(DialogSetAxisTest, StepsAndKeysRoundToAThousandthAndReprojectEveryPhoto) {
  Toggle();
  ASSERT_TRUE(dialog_->OnStepClicked(kIncX));
  EXPECT_EQ(Axis("A").originX, 10.5);
  EXPECT_EQ(Axis("B").originX, 10.5);
  EXPECT_EQ(dialog_->FieldText(0), "  10.500");
  const AxisImagePoints points = ImagePoints("B");
  EXPECT_EQ(PixelOf("B", 10.5, 20.0, -13.5), (std::array<int, 2>{points.x[0], points.y[0]}));

  // An increment below half a thousandth does not move the origin; the keys are the steps: Right
  // 増 X, Left 減 X, Up 増 Y, Down 減 Y, Page Up 増 Z, Page Down 減 Z.
  SetIncrement("0.0004");
  dialog_->OnKey(Key::kRight);
  EXPECT_EQ(Axis("A").originX, 10.5);
  SetIncrement("0.0126");
  dialog_->OnKey(Key::kRight);  // 10.5126
  EXPECT_EQ(Axis("A").originX, 10.513);
  dialog_->OnKey(Key::kLeft);  // 10.5004
  dialog_->OnKey(Key::kLeft);  // 10.4874
  EXPECT_EQ(Axis("A").originX, 10.487);
  dialog_->OnKey(Key::kUp);        // 20.0126
  dialog_->OnKey(Key::kPageUp);    // -13.4874
  dialog_->OnKey(Key::kPageUp);    // -13.4744
  dialog_->OnKey(Key::kPageDown);  // -13.4866
  EXPECT_EQ(Axis("A").originY, 20.013);
  EXPECT_EQ(Axis("A").originZ, -13.487);
  dialog_->OnKey(Key::kDown);  // 20.0004
  EXPECT_EQ(Axis("B").originY, 20.0);

  // A step in extension mode lengthens one axis; a box without a number steps by 0.
  dialog_->OnModeBoxClicked(CDialog_SetAXIS::kIdExtensionBox);
  ASSERT_TRUE(dialog_->OnStepClicked(kIncY));
  EXPECT_EQ(Axis("A").extentY, 1.1);
  EXPECT_EQ(Axis("A").extentX, 1.0);
  SetIncrement("");
  ASSERT_TRUE(dialog_->OnStepClicked(kIncY));
  EXPECT_EQ(Axis("A").extentY, 1.1);
  EXPECT_FALSE(dialog_->OnStepClicked(kCmdShowAxes));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(DialogSetAxisTest, UpdateTakesTheTypedValuesAndKeepsAnEmptyField) {
  Toggle();
  dialog_->SetFieldText(0, "11.2346");
  dialog_->SetFieldText(1, "");
  dialog_->SetFieldText(2, "-10");
  dialog_->OnUpdateClicked();
  const AxisSettings axis = Axis("B");
  EXPECT_EQ(axis.originX, 11.2346);  // typed values are not rounded
  EXPECT_EQ(axis.originY, 20.0);
  EXPECT_EQ(axis.originZ, -10.0);
  EXPECT_EQ(Fields(), (std::vector<std::string>{"  11.235", "  20.000", " -10.000"}));

  // In camera mode 更新 moves the camera of the current photo only.
  dialog_->OnModeBoxClicked(CDialog_SetAXIS::kIdCameraBox);
  dialog_->SetFieldText(0, "9.5");
  dialog_->SetFieldText(1, "nan");
  dialog_->OnUpdateClicked();
  EXPECT_EQ(Photo("A").X0, 9.5);
  EXPECT_EQ(Photo("A").Y0, 20.0);
  EXPECT_EQ(Photo("B").X0, 12.0);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(DialogSetAxisTest, EachAxisPointBehindTheCameraWarnsOnceAndTheChangeStays) {
  Toggle();
  dialog_->OnModeBoxClicked(CDialog_SetAXIS::kIdCameraBox);
  // The camera 14.5 m down stands 0.5 m above the origin: only the Z end (0.5 m higher) is behind.
  SetIncrement("14.5");
  ASSERT_TRUE(dialog_->OnStepClicked(kDecZ));
  EXPECT_EQ(Messages(), std::vector<std::string>{kBehindMessage});
  EXPECT_EQ(Photo("A").Z0, -13.0);
  // One metre further down all four axis points are behind it.
  Messages().clear();
  SetIncrement("1");
  ASSERT_TRUE(dialog_->OnStepClicked(kDecZ));
  EXPECT_EQ(Messages(), std::vector<std::string>(4, kBehindMessage));
  EXPECT_EQ(Photo("A").Z0, -14.0);

  // Extension mode: a step checks only the end it lengthened, 更新 all three ends.
  dialog_->OnModeBoxClicked(CDialog_SetAXIS::kIdOriginBox);
  dialog_->SetFieldText(2, "-20");
  Messages().clear();
  dialog_->OnUpdateClicked();
  EXPECT_TRUE(Messages().empty());
  dialog_->OnModeBoxClicked(CDialog_SetAXIS::kIdExtensionBox);
  SetIncrement("6");
  ASSERT_TRUE(dialog_->OnStepClicked(1009));  // Z end at -13: behind
  EXPECT_EQ(Messages(), std::vector<std::string>{kBehindMessage});
  Messages().clear();
  dialog_->OnUpdateClicked();
  EXPECT_EQ(Messages(), std::vector<std::string>{kBehindMessage});
  EXPECT_EQ(Axis("B").extentZ, 7.0);
}

TEST_F(DialogSetAxisTest, LinkageKeepsTheOriginOnItsPixelOfTheCurrentPhoto) {
  Toggle();
  // Off the optical axis, so that turning the camera would move the origin in the image.
  dialog_->SetFieldText(0, "13");
  dialog_->SetFieldText(1, "18");
  dialog_->OnUpdateClicked();
  const AxisImagePoints start = ImagePoints("A");

  dialog_->OnModeBoxClicked(CDialog_SetAXIS::kIdAnglesBox);
  dialog_->OnLinkageToggled(true);
  ASSERT_TRUE(dialog_->OnStepClicked(kIncX));  // omega + 1 degree
  ASSERT_TRUE(dialog_->OnStepClicked(1009));   // kappa + 1 degree
  PhotoEntry turned = Photo("A");
  EXPECT_EQ(turned.omega, 1.0);
  EXPECT_EQ(turned.kappa, 1.0);
  EXPECT_GT(std::abs(turned.Y0 - 20.0), 0.1);  // the camera moved to keep the origin in view
  AxisImagePoints now = ImagePoints("A");
  EXPECT_NEAR(now.x[0], start.x[0], 1);
  EXPECT_NEAR(now.y[0], start.y[0], 1);
  EXPECT_EQ(Photo("B").omega, 0.0);

  // Without the linkage the same turn moves the origin across the image.
  dialog_->OnLinkageToggled(false);
  SetIncrement("1");
  ASSERT_TRUE(dialog_->OnStepClicked(kIncX));
  now = ImagePoints("A");
  EXPECT_GT(std::abs(now.y[0] - start.y[0]) + std::abs(now.x[0] - start.x[0]), 30);
  dialog_->OnStepClicked(kDecX);

  // Camera mode: the camera moves and turns so that the origin keeps its direction.
  const AxisImagePoints before = ImagePoints("A");
  dialog_->OnModeBoxClicked(CDialog_SetAXIS::kIdCameraBox);
  dialog_->OnLinkageToggled(true);
  SetIncrement("0.5");
  ASSERT_TRUE(dialog_->OnStepClicked(kIncX));
  ASSERT_TRUE(dialog_->OnStepClicked(kIncY));
  EXPECT_NE(Photo("A").phi, turned.phi);
  now = ImagePoints("A");
  EXPECT_NEAR(now.x[0], before.x[0], 2);
  EXPECT_NEAR(now.y[0], before.y[0], 2);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(DialogSetAxisTest, ACameraMovedOntoTheOriginRestoresItsValues) {
  Toggle();
  dialog_->OnModeBoxClicked(CDialog_SetAXIS::kIdCameraBox);
  dialog_->OnLinkageToggled(true);
  SetIncrement("15");
  ASSERT_TRUE(dialog_->OnStepClicked(kDecZ));  // onto (10, 20, -13.5): no direction is left
  ASSERT_FALSE(Messages().empty());
  EXPECT_EQ(Messages().back(), "計算エラー！（設定値を元に戻します）");
  const PhotoEntry photo = Photo("A");
  EXPECT_EQ(photo.Z0, 1.5);
  EXPECT_EQ(photo.omega, 0.0);
  EXPECT_EQ(photo.phi, 0.0);
  EXPECT_EQ(photo.kappa, 0.0);
  EXPECT_EQ(dialog_->FieldText(2), "   1.500");
}

TEST_F(DialogSetAxisTest, EnterRecordsInEveryModeUpToFiveHundredPoints) {
  Toggle();
  auto points = std::make_unique<std::array<RecordedPoint, StoreLimits::maxRecordedPoints>>();
  RecordedTransform shifted;
  shifted.rotateZ = 5.0;
  for (const char* name : {"A", "B"}) {
    ASSERT_EQ(store()->SetRecordedPoints(name, shifted, 499, points->data()), 1);
  }
  dialog_->OnModeBoxClicked(CDialog_SetAXIS::kIdCameraBox);
  ASSERT_FALSE(dialog_->IsEnabled(CDialog_SetAXIS::kIdRecord));
  shell_.OpenTool(ToolDialogKind::kManagement);
  shell_.toolLog.clear();

  dialog_->OnKey(Key::kEnter);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"記録座標の座標変換値をクリアします！"}));
  ASSERT_EQ(RecordedCount(), 500);
  EXPECT_EQ(recorded_[499].X, 10.0);
  EXPECT_EQ(recorded_[499].Z, -13.5);
  EXPECT_EQ(recorded_[499].linkCount, 0);
  RecordedTransform transform;
  int count = 0;
  store()->GetRecordedPoints("B", &transform, &count, &recorded_);
  EXPECT_EQ(transform.rotateZ, 0.0);
  EXPECT_EQ(count, 500);
  EXPECT_EQ(shell_.toolLog, (std::vector<std::string>{"METRY3:activate", "METRY3:refresh"}));

  Messages().clear();
  EXPECT_FALSE(dialog_->OnRecordClicked());
  EXPECT_EQ(Messages(), (std::vector<std::string>{"記録座標点数が設定値を超過します！"}));
  EXPECT_EQ(RecordedCount(), 500);
}

TEST_F(DialogSetAxisTest, ConnectLinksEachRecordedPointToThePreviousOne) {
  Toggle();
  dialog_->OnConnectToggled(true);
  EXPECT_TRUE(shell_.state->switches.connectAxis);
  EXPECT_TRUE(dialog_->IsChecked(CDialog_SetAXIS::kIdConnectBox));
  for (int k = 0; k < 3; ++k) {
    ASSERT_TRUE(dialog_->OnRecordClicked());
    dialog_->OnKey(Key::kRight);
  }
  ASSERT_EQ(RecordedCount(), 3);
  EXPECT_EQ(recorded_[0].linkCount, 0);
  EXPECT_EQ(recorded_[1].linkCount, 1);
  EXPECT_EQ(recorded_[1].links[0], 0);
  EXPECT_EQ(recorded_[2].linkCount, 1);
  EXPECT_EQ(recorded_[2].links[0], 1);
  EXPECT_EQ(recorded_[2].X, 11.0);

  // Entering rotation mode from the indeterminate box leaves the option and its box as they are.
  dialog_->OnRotationBoxClicked();
  dialog_->OnStepClicked(kIncX);
  dialog_->OnRotationBoxClicked();
  dialog_->OnRotationBoxClicked();
  EXPECT_TRUE(shell_.state->switches.connectAxis);
  EXPECT_TRUE(dialog_->IsChecked(CDialog_SetAXIS::kIdConnectBox));

  dialog_->OnConnectToggled(false);
  ASSERT_TRUE(dialog_->OnRecordClicked());
  ASSERT_EQ(RecordedCount(), 4);
  EXPECT_EQ(recorded_[3].linkCount, 0);
  // Reopening clears the option, and the box shows it.
  dialog_->OnConnectToggled(true);
  Toggle();
  Toggle();
  EXPECT_FALSE(shell_.state->switches.connectAxis);
  EXPECT_FALSE(dialog_->IsChecked(CDialog_SetAXIS::kIdConnectBox));
}

TEST_F(DialogSetAxisTest, ACameraStepReprojectsTheRecordedPointsOnItsPhoto) {
  Toggle();
  ASSERT_TRUE(dialog_->OnRecordClicked());  // (10, 20, -13.5)
  dialog_->OnModeBoxClicked(CDialog_SetAXIS::kIdCameraBox);
  SetIncrement("2");
  ASSERT_TRUE(dialog_->OnStepClicked(kIncX));  // camera A to (12, 20, 1.5)
  dialog_->OnModeBoxClicked(CDialog_SetAXIS::kIdAnglesBox);
  ASSERT_TRUE(dialog_->OnStepClicked(kIncY));  // phi of A + 0.1 degree
  for (const char* name : {"A", "B"}) {
    SCOPED_TRACE(name);
    auto overlay = std::make_unique<OverlayData>();
    std::string lookup = name;
    ASSERT_EQ(store()->GetOverlayData(-1, &lookup, overlay.get()), 1);
    ASSERT_EQ(overlay->recordedPointCount, 1);
    EXPECT_EQ(
        PixelOf(name, 10.0, 20.0, -13.5),
        (std::array<int, 2>{overlay->recordedPoints[0].imageX, overlay->recordedPoints[0].imageY}));
  }
}

TEST_F(DialogSetAxisTest, APickMakesThatPhotoTheCurrentOne) {
  Toggle();
  dialog_->OnModeBoxClicked(CDialog_SetAXIS::kIdCameraBox);
  shell_.state->DispatchPick("B", 100, 200);
  EXPECT_EQ(dialog_->Caption(), "座標軸表示：B");
  EXPECT_EQ(dialog_->CurrentPhoto(), "B");
  EXPECT_EQ(dialog_->FieldText(0), "  12.000");
  ASSERT_TRUE(dialog_->OnStepClicked(kIncX));
  EXPECT_EQ(Photo("B").X0, 12.1);
  EXPECT_EQ(Photo("A").X0, 10.0);

  // A photo that is not registered: nothing happens.
  shell_.state->DispatchPick("gone", -999, -999);
  EXPECT_EQ(dialog_->Caption(), "座標軸表示：gone");
  EXPECT_TRUE(dialog_->OnStepClicked(kIncX));
  EXPECT_FALSE(dialog_->OnRecordClicked());
  dialog_->OnMoveClicked();
  dialog_->OnUpdateClicked();
  EXPECT_EQ(Photo("B").X0, 12.1);
  EXPECT_EQ(Axis("B").originX, 10.0);
  EXPECT_EQ(RecordedCount(), 0);
  EXPECT_TRUE(Messages().empty());

  dialog_->OnCloseClicked();
  EXPECT_FALSE(dialog_->IsWindowOpen());
  EXPECT_FALSE(shell_.state->switches.showAxes);
  EXPECT_FALSE(shell_.state->QueryCommand(kCmdShowAxes).checked);
}

TEST_F(DialogSetAxisTest, RecordingUndoesAndRedoesToTheSavedBytes) {
  Toggle();
  const std::string before = support::SavedFiles(shell_.state->store());
  ASSERT_TRUE(dialog_->OnRecordClicked());
  const std::string after = support::SavedFiles(shell_.state->store());
  ASSERT_NE(after, before);
  EXPECT_EQ(shell_.state->UndoMenuText(), "元に戻す：座標軸表示の記録");
  shell_.state->OnCommand(kCmdEditUndo);
  EXPECT_EQ(support::SavedFiles(shell_.state->store()), before);
  shell_.state->OnCommand(kCmdEditRedo);
  EXPECT_EQ(support::SavedFiles(shell_.state->store()), after);
}

}  // namespace
}  // namespace tavrix
