/*
 * Runs the camera, exterior orientation, line and DXF settings commands from end to end with
 * scripted dialogs in place of windows. A test prepares the store and the fakes, sets the callback
 * that plays the user, runs the command and then reads back the store, the registry, the messages
 * and the result. The value returned by the callback decides how the dialog ends: 1 is OK and 2 is
 * cancel. Everything of one test lives in a single fixture, so a second command in the same test
 * sees what the first one left.
 */
#include "settings/settings_commands.h"

#include "files/exif_camera.h"
#include "platform/exif_port.h"
#include "settings/dialog_camdat.h"
#include "settings/dialog_exdat.h"
#include "settings/dialog_set_dxf.h"
#include "settings/dialog_set_line.h"
#include "settings/line_settings.h"
#include "store/data.h"
#include "store/records.h"
#include "support/recording_settings_port.h"
#include "support/scripted_settings_dialog_port.h"
#include "support/store_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace tavrix {
namespace {

using support::NadirCamera;
using support::RecordingSettingsPort;
using support::ScriptedColorPort;
using support::ScriptedSettingsDialogPort;
using support::StoreWithEngine;

using Messages = std::vector<std::string>;

// Absolute tolerance for results that pass through a division or a rotation, such as a sensor
// width worked out from pixels per mm.
constexpr double kTolerance = 1e-9;

// Holds a store with its engine and one fake for each service handed to the commands. Tests set
// the answers through these members and look at the same members afterwards.
struct CommandFixture {
  // The result holds pointers into this fixture and must not outlive it. Each call builds a new
  // value, so a test can swap one service, for example set the registry to null, without touching
  // the fixture. No EXIF reader is filled in here; a test that needs one sets it on its copy.
  SettingsServices Services() {
    return {scene.store.get(), &scene.messages, &registry, &colors, &dialogs};
  }
  // Registers `name` with NadirCamera, as an opened shooting information file would.
  void RegisterNadirPhoto(const std::string& name) {
    // AddPhoto has to come first, since the reset addresses the photo by name. A failed ASSERT
    // leaves this helper but not the test that called it.
    ASSERT_EQ(scene.store->AddPhoto(name, NadirCamera()), 1);
    ASSERT_EQ(scene.store->ResetPhotoData(name), 1);
  }
  // Slot -1 asks for a lookup by name, and the name goes in through a local copy because GetPhoto
  // takes a pointer to it. An unknown name fails the expectation but still returns an entry, so
  // the test runs on.
  PhotoEntry Photo(const std::string& name) {
    std::string found = name;
    PhotoEntry photo;
    EXPECT_EQ(scene.store->GetPhoto(-1, &found, &photo), 1);
    return photo;
  }

  StoreWithEngine scene;
  RecordingSettingsPort registry;
  ScriptedColorPort colors;
  ScriptedSettingsDialogPort dialogs;
};

// Describes an image that is not in the store yet; tests for a stored photo set the registered
// flag themselves. The size puts the image centre at (1500, 1125), which the command returns.
CameraCommandInput NewImage(const std::string& title) {
  CameraCommandInput input;
  input.title = title;
  input.imageWidth = 3000;
  input.imageHeight = 2250;
  return input;
}

// The dialog's user presses 登　録 without typing.
int PressCameraOk(CDialog_CAMDAT* dialog) {
  // Camera scripts do both steps, the click handler and then 1 as the result of the dialog;
  // scripts for the other dialogs just return 1.
  dialog->OnOkClicked();
  return 1;
}

// EXIF fake: answers every path with the same tags and keeps the paths asked for.
class FixedExifPort final : public ExifPort {
 public:
  bool ReadExifTags(const std::string& path, ExifTags* tags) override {
    // Keeping the path lets a test prove which file was read, and also that a later run asked for
    // none.
    paths.push_back(path);
    *tags = answer;
    return true;
  }
  ExifTags answer;
  std::vector<std::string> paths;
};

// ---- ｶﾒﾗ諸元 ----

TEST(CameraSpecificationCommand, NewImageShowsItsExifAndItsButtonTakesItOver) {
  CommandFixture f;
  FixedExifPort exif;
  exif.answer.make = "Tavrix";
  exif.answer.model = "Phone";
  exif.answer.focalLength = 4.25;
  exif.answer.focalPlaneXResolution = 3000 / 6.0;  // 6 x 4.5 mm, per mm
  exif.answer.focalPlaneYResolution = 2250 / 4.5;
  // With this unit the resolutions count pixels per mm: both are 500, so the sensor measures 3000
  // / 500 = 6 mm by 2250 / 500 = 4.5 mm.
  exif.answer.focalPlaneResolutionUnit = 4;
  SettingsServices services = f.Services();
  services.exif = &exif;
  std::string line;
  std::string focalBefore;
  f.dialogs.camera = [&](CDialog_CAMDAT* dialog) {
    // Both texts are taken before the button is pressed, which shows that the EXIF values are
    // offered but not filled in by themselves.
    line = dialog->ExifLine();
    focalBefore = dialog->Text(CDialog_CAMDAT::cf);
    EXPECT_TRUE(dialog->ExifButtonEnabled());
    // Typed first so that the test can see the button clear it: the stored k1 is 0 below.
    dialog->SetText(CDialog_CAMDAT::k1, "0.5");
    dialog->OnExifClicked();
    return PressCameraOk(dialog);
  };
  CameraCommandInput input = NewImage("new.jpg");
  input.imagePath = "photos/new.jpg";
  ASSERT_EQ(RunCameraSpecificationCommand(services, input).outcome,
            CameraCommandOutcome::Registered);
  EXPECT_EQ(exif.paths, std::vector<std::string>{"photos/new.jpg"});
  EXPECT_EQ(line, "EXIF: Tavrix Phone, f = 4.25 mm, CCD 6 × 4.5 mm（焦点面解像度から）");
  EXPECT_EQ(focalBefore, "    6.500");  // the registry's default until the button is pressed
  const PhotoEntry photo = f.Photo("new.jpg");
  EXPECT_NEAR(photo.cf, 4.25, kTolerance);
  EXPECT_NEAR(photo.cw, 6.0, kTolerance);
  EXPECT_NEAR(photo.ch, 4.5, kTolerance);
  // The principal point is set to the sensor centre, 6 / 2 and 4.5 / 2.
  EXPECT_NEAR(photo.cx0, 3.0, kTolerance);
  EXPECT_NEAR(photo.cy0, 2.25, kTolerance);
  EXPECT_EQ(photo.k1, 0.0);

  // A registered photo keeps its own camera: no EXIF is read or shown.
  f.dialogs.camera = [&line](CDialog_CAMDAT* dialog) {
    line = dialog->ExifLine();
    return 2;
  };
  input.registered = true;
  RunCameraSpecificationCommand(services, input);
  EXPECT_EQ(exif.paths.size(), 1u);
  EXPECT_EQ(line, "");
}

TEST(CameraSpecificationCommand, NewImageRegistersWithRegistryDefaultsAndTheInitialOrientation) {
  CommandFixture f;
  std::vector<std::string> shown;
  f.dialogs.camera = [&shown](CDialog_CAMDAT* dialog) {
    shown = {dialog->Caption(),
             dialog->Text(CDialog_CAMDAT::cf),
             dialog->Text(CDialog_CAMDAT::cw),
             dialog->Text(CDialog_CAMDAT::ch),
             dialog->Text(CDialog_CAMDAT::p6)};
    return PressCameraOk(dialog);
  };
  const CameraCommandResult result = RunCameraSpecificationCommand(f.Services(), NewImage("n.jpg"));

  // The boxes are padded to nine characters, the camera sizes with three decimals and p6 with six.
  EXPECT_EQ(shown,
            (std::vector<std::string>{
                "カメラ諸元：n.jpg", "    6.500", "    7.066", "    5.300", " 0.000000"}));
  EXPECT_EQ(result.outcome, CameraCommandOutcome::Registered);
  EXPECT_EQ(result.title, "n.jpg");
  EXPECT_EQ(result.photoCentreX, 1500);
  EXPECT_EQ(result.photoCentreY, 1125);
  EXPECT_EQ(f.scene.store->allRegistered, 1);
  EXPECT_TRUE(f.scene.messages.messages.empty());

  const PhotoEntry photo = f.Photo("n.jpg");
  EXPECT_EQ(photo.cf, 6.5);
  EXPECT_EQ(photo.cw, 7.066);
  EXPECT_EQ(photo.ch, 5.3);
  // Half the sensor size: 7.066 / 2 and 5.3 / 2.
  EXPECT_EQ(photo.cx0, 3.533);
  EXPECT_EQ(photo.cy0, 2.65);
  EXPECT_EQ(photo.imageWidth, 3000);
  EXPECT_EQ(photo.imageHeight, 2250);
  EXPECT_EQ(
      (std::array<double, 6>{photo.X0, photo.Y0, photo.Z0, photo.omega, photo.phi, photo.kappa}),
      (std::array<double, 6>{0.0, -15.0, 1.5, -90.0, 0.0, 0.0}));
  // The axis origin is placed 15 m in front of the new camera, each axis 1 m long.
  AxisSettings axis;
  ASSERT_EQ(f.scene.store->GetAxisSettings("n.jpg", &axis), 1);
  // From Y = -15 the camera, turned by omega = -90, looks along +Y, so 15 m ahead is Y = 0 at the
  // unchanged height of 1.5.
  EXPECT_NEAR(axis.originX, 0.0, kTolerance);
  EXPECT_NEAR(axis.originY, 0.0, kTolerance);
  EXPECT_NEAR(axis.originZ, 1.5, kTolerance);
  EXPECT_EQ((std::array<double, 3>{axis.extentX, axis.extentY, axis.extentZ}),
            (std::array<double, 3>{1.0, 1.0, 1.0}));
}

TEST(CameraSpecificationCommand, RefusedNameIsRetitledAndRegistersUnderTheNewTitleNextTime) {
  CommandFixture f;
  f.RegisterNadirPhoto("a.jpg");
  f.dialogs.camera = PressCameraOk;

  const CameraCommandResult refused =
      RunCameraSpecificationCommand(f.Services(), NewImage("a.jpg"));
  // A duplicate name ends the run without registering anything. The command reports it, hands back
  // a new title and leaves the store alone; the caller has to run it again with that title.
  EXPECT_EQ(refused.outcome, CameraCommandOutcome::Renamed);
  EXPECT_EQ(refused.title, "1_a.jpg");
  EXPECT_EQ(f.scene.messages.messages,
            (Messages{"写真名が重複しています！", "写真名を変更します！"}));
  EXPECT_EQ(f.scene.store->PhotoCount(true), 1);
  EXPECT_EQ(f.scene.store->allRegistered, 0);

  const CameraCommandResult registered =
      RunCameraSpecificationCommand(f.Services(), NewImage(refused.title));
  EXPECT_EQ(registered.outcome, CameraCommandOutcome::Registered);
  EXPECT_EQ(registered.title, "1_a.jpg");
  EXPECT_EQ(f.scene.store->PhotoCount(true), 2);
  EXPECT_EQ(f.scene.store->SlotOf("1_a.jpg"), 1);
  // Still the two messages of the refusal, so the second run added none.
  EXPECT_EQ(f.scene.messages.messages.size(), 2u);
}

TEST(CameraSpecificationCommand, RegisteredPhotoGetsNewCameraAndKeepsEverythingElse) {
  CommandFixture f;
  f.RegisterNadirPhoto("a.jpg");
  // A control point, a moved axis and a recorded point are stored first, so that a camera change
  // which reset any of them would show below.
  ControlPoint point;
  point.number = 7;
  ASSERT_EQ(f.scene.store->SetControlPoints("a.jpg", 1, &point, KindLists()), 1);
  AxisSettings axisBefore;
  axisBefore.originX = 5.0;
  axisBefore.extentZ = 2.0;
  ASSERT_EQ(f.scene.store->SetAxisSettings(false, "a.jpg", axisBefore), 1);
  RecordedPoint recorded;
  recorded.X = 1.0;
  recorded.Y = 2.0;
  ASSERT_EQ(f.scene.store->SetRecordedPoints("a.jpg", RecordedTransform(), 1, &recorded), 1);
  f.registry.values[{"CAMDAT", "cf"}] = "99";  // the registry is for new images only

  std::string shownFocalLength;
  f.dialogs.camera = [&shownFocalLength](CDialog_CAMDAT* dialog) {
    shownFocalLength = dialog->Text(CDialog_CAMDAT::cf);
    dialog->SetText(CDialog_CAMDAT::cf, "13");
    dialog->SetText(CDialog_CAMDAT::k1, "0.5");
    return PressCameraOk(dialog);
  };
  CameraCommandInput input = NewImage("a.jpg");
  input.imageWidth = 640;  // the stored image size wins
  input.imageHeight = 480;
  input.registered = true;
  // Brings up the notice that the change is carried into the axis drawing, the one message
  // expected below.
  input.showAxes = true;
  const CameraCommandResult result = RunCameraSpecificationCommand(f.Services(), input);

  EXPECT_EQ(shownFocalLength, "    6.500");
  EXPECT_EQ(result.outcome, CameraCommandOutcome::Updated);
  // Half of the stored 3000 x 2250; the 640 x 480 handed in would give (320, 240).
  EXPECT_EQ(result.photoCentreX, 1500);
  EXPECT_EQ(result.photoCentreY, 1125);
  EXPECT_EQ(f.scene.messages.messages, (Messages{"変更を座標軸描画に反映させます！"}));
  const PhotoEntry photo = f.Photo("a.jpg");
  EXPECT_EQ(photo.cf, 13.0);
  EXPECT_EQ(photo.k1, 0.5);
  EXPECT_EQ(photo.cx0, 3.533);
  EXPECT_EQ(photo.imageWidth, 3000);
  // Position and angles are still those of the nadir photo, as this command replaces the camera
  // values alone.
  EXPECT_EQ(photo.Z0, 10.0);
  EXPECT_EQ(photo.omega, 0.0);

  int count = 0;
  std::array<ControlPoint, StoreLimits::maxControlPoints> points;
  KindLists lists;
  std::string name = "a.jpg";
  ASSERT_EQ(f.scene.store->GetControlPoints(-1, &name, &count, &points, &lists), 1);
  EXPECT_EQ(count, 1);
  AxisSettings axis;
  ASSERT_EQ(f.scene.store->GetAxisSettings("a.jpg", &axis), 1);
  EXPECT_EQ(axis.originX, 5.0);
  EXPECT_EQ(axis.extentZ, 2.0);
  // The recorded point is projected with the new camera values (distortion k1 included), no
  // longer where the old camera saw it (1775, 573).
  OverlayData overlay;
  ASSERT_EQ(f.scene.store->GetOverlayData(-1, &name, &overlay), 1);
  int expectedX = 0;
  int expectedY = 0;
  f.scene.engine->GroundToPixel("a.jpg", 1.0, 2.0, 0.0, &expectedX, &expectedY);
  EXPECT_EQ(overlay.recordedPoints[0].imageX, expectedX);
  EXPECT_EQ(overlay.recordedPoints[0].imageY, expectedY);
  // Without this check the two comparisons above would also pass if both sides still used the old
  // camera.
  EXPECT_NE(expectedX, 1775);
}

TEST(CameraSpecificationCommand, CancelChangesNothingButARegistryWriteStays) {
  CommandFixture f;
  f.dialogs.camera = [](CDialog_CAMDAT* dialog) {
    // The registry button works from the boxes as they stand: a width of 6.4 makes the recorded
    // cx0 half of it, 3.200. It writes at once, so the cancel that follows does not take it back.
    dialog->SetText(CDialog_CAMDAT::cw, "6.4");
    dialog->OnRegistryClicked();
    return 2;
  };
  const CameraCommandResult result = RunCameraSpecificationCommand(f.Services(), NewImage("n.jpg"));
  EXPECT_EQ(result.outcome, CameraCommandOutcome::Cancelled);
  EXPECT_EQ(result.title, "n.jpg");
  EXPECT_EQ(f.scene.store->PhotoCount(true), 0);
  EXPECT_EQ(f.scene.store->allRegistered, 0);
  EXPECT_EQ(f.scene.messages.messages, (Messages{"レジストリに記録しました！"}));
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ((f.registry.values[{"CAMDAT", "cx0"}]), "    3.200");
}

TEST(CameraSpecificationCommand, RegisteredFlagWithoutStoredPhotoIsRefusedWithoutDialog) {
  CommandFixture f;
  CameraCommandInput input = NewImage("gone.jpg");
  input.registered = true;
  const CameraCommandResult result = RunCameraSpecificationCommand(f.Services(), input);
  EXPECT_EQ(result.outcome, CameraCommandOutcome::UpdateRefused);
  // The flag is checked against the store before a dialog is opened.
  EXPECT_EQ(f.dialogs.runs, 0);
  EXPECT_EQ(f.scene.messages.messages, (Messages{"写真名が登録されていません！"}));
}

TEST(SettingsCommands, WithoutRegistryAndColourChooserDefaultsServeAndTheirButtonsDoNothing) {
  CommandFixture f;
  SettingsServices services = f.Services();
  // Registry and colour chooser are optional services, and the commands have to work when either
  // is null.
  services.registry = nullptr;
  services.colors = nullptr;
  std::string shownWidth;
  f.dialogs.camera = [&shownWidth](CDialog_CAMDAT* dialog) {
    shownWidth = dialog->Text(CDialog_CAMDAT::cw);
    dialog->OnRegistryClicked();
    return PressCameraOk(dialog);
  };
  EXPECT_EQ(RunCameraSpecificationCommand(services, NewImage("n.jpg")).outcome,
            CameraCommandOutcome::Registered);
  EXPECT_EQ(shownWidth, "    7.066");

  LineSettings settings;
  f.dialogs.line = [](CDialog_SetLINE* dialog) {
    dialog->OnSelectClicked(0);
    dialog->OnRegistryClicked();
    return 1;
  };
  EXPECT_TRUE(RunLineSettingsCommand(services, "n.jpg", &settings));
  EXPECT_EQ(settings.styles[0].color, 255);
  // The notice that values were recorded must not appear when there is no registry to write to.
  EXPECT_TRUE(f.scene.messages.messages.empty());
}

// ---- 外部標定要素 ----

TEST(ExteriorOrientationCommand, OkWithoutChangeStillReplacesTheAxisOriginAndReprojects) {
  CommandFixture f;
  f.RegisterNadirPhoto("a.jpg");
  // Moved away from the default place and length, so that a replaced axis can be told from an
  // untouched one.
  AxisSettings moved;
  moved.originX = 5.0;
  moved.extentX = 2.0;
  ASSERT_EQ(f.scene.store->SetAxisSettings(false, "a.jpg", moved), 1);
  RecordedPoint recorded;
  recorded.X = 1.0;
  recorded.Y = 2.0;
  ASSERT_EQ(f.scene.store->SetRecordedPoints("a.jpg", RecordedTransform(), 1, &recorded), 1);

  std::string caption;
  f.dialogs.exterior = [&caption](CDialog_ExDAT* dialog) {
    caption = dialog->Caption();
    return 1;
  };
  // With false as the last argument no notice about the axis drawing appears; the next test passes
  // true and gets it.
  EXPECT_TRUE(RunExteriorOrientationCommand(f.Services(), "a.jpg", false));

  EXPECT_EQ(caption, "外部標定要素：a.jpg");
  EXPECT_TRUE(f.scene.messages.messages.empty());
  const PhotoEntry photo = f.Photo("a.jpg");
  const PhotoEntry nadir = NadirCamera();
  EXPECT_EQ(photo.cf, nadir.cf);
  EXPECT_EQ(photo.Z0, 10.0);
  // 15 m below the nadir camera at 10 m.
  AxisSettings axis;
  ASSERT_EQ(f.scene.store->GetAxisSettings("a.jpg", &axis), 1);
  EXPECT_NEAR(axis.originX, 0.0, kTolerance);
  EXPECT_NEAR(axis.originY, 0.0, kTolerance);
  EXPECT_NEAR(axis.originZ, -5.0, kTolerance);
  EXPECT_EQ(axis.extentX, 1.0);
  std::string name = "a.jpg";
  OverlayData overlay;
  ASSERT_EQ(f.scene.store->GetOverlayData(-1, &name, &overlay), 1);
  EXPECT_EQ(overlay.recordedPoints[0].imageX, 1775);
  EXPECT_EQ(overlay.recordedPoints[0].imageY, 573);
}

TEST(ExteriorOrientationCommand, DefaultsThenOkStoreTheInitialOrientationOnly) {
  CommandFixture f;
  f.RegisterNadirPhoto("a.jpg");
  f.dialogs.exterior = [](CDialog_ExDAT* dialog) {
    dialog->OnDefaultsClicked();
    return 1;
  };
  EXPECT_TRUE(RunExteriorOrientationCommand(f.Services(), "a.jpg", true));
  EXPECT_EQ(f.scene.messages.messages, (Messages{"変更を座標軸描画に反映させます！"}));
  const PhotoEntry photo = f.Photo("a.jpg");
  EXPECT_EQ(
      (std::array<double, 6>{photo.X0, photo.Y0, photo.Z0, photo.omega, photo.phi, photo.kappa}),
      (std::array<double, 6>{0.0, -15.0, 1.5, -90.0, 0.0, 0.0}));
  EXPECT_EQ(photo.cf, 6.5);
  EXPECT_EQ(photo.cx0, 3.533);
  EXPECT_EQ(photo.imageWidth, 3000);
}

TEST(ExteriorOrientationCommand, CancelAndUnregisteredPhotoChangeNothing) {
  CommandFixture f;
  f.RegisterNadirPhoto("a.jpg");
  f.dialogs.exterior = [](CDialog_ExDAT* dialog) {
    // The edit has to be dropped by the cancel, leaving Z0 at 10.
    dialog->SetText(CDialog_ExDAT::Z0, "99");
    return 2;
  };
  EXPECT_FALSE(RunExteriorOrientationCommand(f.Services(), "a.jpg", true));
  EXPECT_EQ(f.Photo("a.jpg").Z0, 10.0);
  EXPECT_TRUE(f.scene.messages.messages.empty());

  EXPECT_FALSE(RunExteriorOrientationCommand(f.Services(), "b.jpg", true));
  // The one run is that of the cancelled dialog; the unknown photo was refused before a second
  // could open.
  EXPECT_EQ(f.dialogs.runs, 1);
  EXPECT_EQ(f.scene.messages.messages, (Messages{"写真名が登録されていません！"}));
}

// ---- 線種設定 and DXF形式の変換設定 ----

TEST(LineSettingsCommand, OkAppliesTheDialogAndCancelKeepsTheSettings) {
  CommandFixture f;
  LineSettings settings;
  f.dialogs.line = [](CDialog_SetLINE* dialog) {
    EXPECT_EQ(dialog->Caption(), "線種設定：a.jpg");
    dialog->SetWidthText(0, "3");
    return 2;
  };
  EXPECT_FALSE(RunLineSettingsCommand(f.Services(), "a.jpg", &settings));
  EXPECT_EQ(settings.styles[0].width, 1);

  f.colors.answers = {16711680};
  f.dialogs.line = [](CDialog_SetLINE* dialog) {
    dialog->SetWidthText(0, "3");
    // The dialog has two rows per layer, screen first, so row 8 is 4 * 2 + 0, the screen pen of
    // the recorded points.
    dialog->OnSelectClicked(8);
    return 1;
  };
  EXPECT_TRUE(RunLineSettingsCommand(f.Services(), "a.jpg", &settings));
  EXPECT_EQ(settings.Style(LineLayer::ControlPoints, LineMedium::Screen).width, 3);
  EXPECT_EQ(settings.Style(LineLayer::RecordedPoints, LineMedium::Screen).color, 16711680);
  // OK changes the settings in memory; without the registry button nothing is written.
  EXPECT_TRUE(f.registry.writes.empty());
}

TEST(DxfSettingsCommand, OkTakesTheBoxesAndCancelKeepsTheSwitches) {
  CommandFixture f;
  bool faces = true;
  bool lines = true;
  bool delaunay = false;
  std::array<bool, 3> opened{};
  f.dialogs.dxf = [&opened](CDialog_SetDXF* dialog) {
    // Read before the click, so this holds the switches as the command handed them in.
    opened = {dialog->Checked(0), dialog->Checked(1), dialog->Checked(2)};
    dialog->OnBoxClicked(CDialog_SetDXF::kLinesBox);
    return 2;
  };
  EXPECT_FALSE(RunDxfSettingsCommand(f.Services(), &faces, &lines, &delaunay));
  EXPECT_EQ(opened, (std::array<bool, 3>{true, true, false}));
  EXPECT_EQ((std::array<bool, 3>{faces, lines, delaunay}),
            (std::array<bool, 3>{true, true, false}));

  f.dialogs.dxf = [](CDialog_SetDXF* dialog) {
    // One click turns the cleared box on, and the other two switches keep their values.
    dialog->OnBoxClicked(CDialog_SetDXF::kDelaunayBox);
    return 1;
  };
  EXPECT_TRUE(RunDxfSettingsCommand(f.Services(), &faces, &lines, &delaunay));
  EXPECT_EQ((std::array<bool, 3>{faces, lines, delaunay}), (std::array<bool, 3>{true, true, true}));
}

}  // namespace
}  // namespace tavrix
