/*
 * Drives CMainFrameState through ShellFixture, whose frame, file dialogs, message boxes and tool
 * dialogs are fakes that record what is done to them. Commands, focus changes and picks go in
 * through calls such as OnCommand, OnFocusGained and DispatchPick. Results are read back from
 * QueryCommand, the switches, the photo store, and toolLog, which lists the calls on the tool
 * dialogs in the order they came. Tests that compare toolLog after registering photos or closing
 * windows clear it first, so that it holds just the calls of the step under test.
 */
#include "app/main_frame_state.h"

#include "app/commands.h"
#include "app/my_tavrix_doc.h"
#include "engine/epipolar.h"
#include "engine/photo_projection.h"
#include "store/data.h"
#include "support/shell_fakes.h"
#include "view/my_tavrix_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrix {
namespace {

using support::ShellFixture;

// One row of the table below: a command and whether it may run while no photo window is open.
struct AvailabilityCase {
  int command;
  bool enabled;
};

TEST(MainFrameStateAvailability, WithoutPhotoWindowOnlyOpeningAndFrameCommandsRun) {
  ShellFixture shell;
  const AvailabilityCase cases[] = {
      {kCmdFileNew, true},
      {kCmdFileOpen, true},
      {kCmdFileRecent1, true},
      {kCmdAutoActivate, true},
      {kCmdAppAbout, true},
      {kCmdWindowCascade, true},
      {kCmdFileClose, false},
      {kCmdFileSave, false},
      {kCmdFileSaveAs, false},
      {kCmdCameraSpec, false},
      {kCmdExteriorOrientation, false},
      {kCmdPhotoOrientation, false},
      {kCmdMeasurement, false},
      {kCmdSetting, false},
      {kCmdManagement, false},
      {kCmdCcdCorrection, false},
      {kCmdLineSettings, false},
      {kCmdDxfSettings, false},
      {kCmdShowAxes, false},
      {kCmdShowControlPoints, false},
      {kCmdShowRecordedPoints, false},
      {kCmdShowPhotoCentre, false},
      {kCmdShowResiduals, false},
      {kCmdSurveyOpen, false},
      {kCmdSurveySave, false},
      {kCmdDxfSave, false},
      {kCmdZoom1, false},
      {kCmdZoomFull, false},
      {kCmdFilePrint, false},
  };
  // The rows share a single EXPECT line, so the trace is what names the failing command.
  for (const AvailabilityCase& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(shell.state->QueryCommand(c.command).enabled, c.enabled);
  }
}

// Five is the limit on photo windows. It blocks opening only; commands that work on an open photo
// stay enabled, and closing one window lifts the block.
TEST(MainFrameStateAvailability, FivePhotoWindowsBlockOpeningUntilOneCloses) {
  ShellFixture shell;
  std::vector<CMyTavrixDoc*> documents;
  for (int i = 0; i < 5; ++i) {
    documents.push_back(shell.RegisteredPhoto("P" + std::to_string(i) + ".jpg"));
    // i counts from 0: after the fourth photo (i = 3) one more may be opened, after the fifth (i =
    // 4) none.
    EXPECT_EQ(shell.state->QueryCommand(kCmdFileNew).enabled, i < 4);
  }
  EXPECT_FALSE(shell.state->QueryCommand(kCmdFileOpen).enabled);
  // An id three past the first recent file shows that the block covers the following recent-file
  // ids as well.
  EXPECT_FALSE(shell.state->QueryCommand(kCmdFileRecent1 + 3).enabled);
  EXPECT_TRUE(shell.state->QueryCommand(kCmdPhotoOrientation).enabled);

  shell.state->OnCommand(kCmdFileClose);
  // Window count and store have to fall together, since a photo left in the store without a window
  // would still take up one of the five places.
  EXPECT_EQ(shell.state->PhotoWindowCount(), 4);
  EXPECT_EQ(shell.state->store()->PhotoCount(true), 4);
  EXPECT_TRUE(shell.state->QueryCommand(kCmdFileNew).enabled);
  EXPECT_TRUE(shell.state->QueryCommand(kCmdFileOpen).enabled);
}

// While one window holds an image that is not registered, no further photo may be opened and the
// orientation commands are off even though A.jpg is registered. What needs just a loaded image,
// such as the camera data and the zoom, still runs.
TEST(MainFrameStateAvailability, UnregisteredNewImageBlocksOpeningAndAnalysisUntilClosed) {
  ShellFixture shell;
  shell.RegisteredPhoto("A.jpg");
  CMyTavrixDoc* fresh = shell.NewImage("/photos/B.jpg");
  ASSERT_NE(fresh, nullptr);
  // The title is the last part of the path: "/photos/B.jpg" gives "B.jpg", on the document and on
  // its window alike.
  EXPECT_EQ(fresh->title(), "B.jpg");
  EXPECT_EQ(shell.frame.WindowOf(fresh)->title, "B.jpg");

  EXPECT_FALSE(shell.state->QueryCommand(kCmdFileNew).enabled);
  EXPECT_FALSE(shell.state->QueryCommand(kCmdFileOpen).enabled);
  EXPECT_FALSE(shell.state->QueryCommand(kCmdPhotoOrientation).enabled);
  EXPECT_TRUE(shell.state->QueryCommand(kCmdCameraSpec).enabled);  // the image is loaded
  EXPECT_FALSE(shell.state->QueryCommand(kCmdExteriorOrientation).enabled);
  EXPECT_FALSE(shell.state->QueryCommand(kCmdFileSave).enabled);
  EXPECT_TRUE(shell.state->QueryCommand(kCmdZoom1).enabled);

  shell.state->OnCommand(kCmdFileClose);
  EXPECT_TRUE(shell.state->QueryCommand(kCmdFileNew).enabled);
  EXPECT_TRUE(shell.state->QueryCommand(kCmdPhotoOrientation).enabled);
  // The count stays 1 because B.jpg never entered the store; closing it must not take A.jpg out.
  EXPECT_EQ(shell.state->store()->PhotoCount(true), 1);
}

TEST(MainFrameStateAvailability, DisplayTogglesAreCheckedAsTheSwitchesAndRepaint) {
  ShellFixture shell;
  CMyTavrixDoc* photo = shell.RegisteredPhoto("A.jpg");
  // Taken before the command so that the later check asks for at least one more repaint, without
  // fixing how many.
  const int repaintsBefore = shell.frame.WindowOf(photo)->repaints;
  EXPECT_TRUE(shell.state->QueryCommand(kCmdShowControlPoints).checked);
  shell.state->OnCommand(kCmdShowControlPoints);
  // The switch and the check mark are tested separately, as the menu must show the same state that
  // the drawing code reads.
  EXPECT_FALSE(shell.state->switches.showControlPoints);
  EXPECT_FALSE(shell.state->QueryCommand(kCmdShowControlPoints).checked);
  EXPECT_GT(shell.frame.WindowOf(photo)->repaints, repaintsBefore);

  shell.state->OnCommand(kCmdShowPhotoCentre);
  // A single command checks it, so this layer starts off, while the control points above start on.
  EXPECT_TRUE(shell.state->QueryCommand(kCmdShowPhotoCentre).checked);
  // The residual layer starts off.
  EXPECT_FALSE(shell.state->QueryCommand(kCmdShowResiduals).checked);
  shell.state->OnCommand(kCmdShowResiduals);
  EXPECT_TRUE(shell.state->switches.showResiduals);
  EXPECT_TRUE(shell.state->QueryCommand(kCmdShowResiduals).checked);
  shell.state->OnCommand(kCmdAutoActivate);
  EXPECT_TRUE(shell.state->QueryCommand(kCmdAutoActivate).checked);
}

TEST(MainFrameStateClose, ClosingTheLastWindowClosesToolDialogsAndForgetsPhotos) {
  ShellFixture shell;
  shell.RegisteredPhoto("A.jpg");
  shell.OpenTool(ToolDialogKind::kPhotoOrientation);
  shell.OpenTool(ToolDialogKind::kCcdCorrection);
  // Set directly, so the test does not depend on which dialog or command would turn these on.
  shell.state->switches.showMeasurement = true;
  shell.state->switches.showSettingFigure = true;
  shell.state->switches.showPhotoCentre = true;
  shell.toolLog.clear();

  // A photo from RegisteredPhoto has values that are in no file, so closing it asks whether to
  // save. With no answer queued the question fake discards the changes, and the close goes
  // through.
  shell.state->OnCommand(kCmdFileClose);

  EXPECT_EQ(shell.toolLog, (std::vector<std::string>{"PONT:close", "CCD:close"}));
  EXPECT_EQ(shell.state->store()->PhotoCount(true), 0);
  EXPECT_EQ(shell.state->store()->allRegistered, 0);
  EXPECT_FALSE(shell.state->switches.showMeasurement);
  EXPECT_FALSE(shell.state->switches.showSettingFigure);
  EXPECT_FALSE(shell.state->switches.showPhotoCentre);
  // With the last window gone the state is that of a fresh start: the layers are off, no document
  // is active and a photo may be opened.
  EXPECT_TRUE(shell.state->switches.mayOpenPhoto);
  EXPECT_EQ(shell.state->activeDocument(), nullptr);
}

TEST(MainFrameStateClose, ClosingAnotherWindowUnregistersOnlyItsPhoto) {
  ShellFixture shell;
  shell.RegisteredPhoto("A.jpg");
  shell.RegisteredPhoto("B.jpg");
  shell.OpenTool(ToolDialogKind::kPhotoOrientation);
  shell.toolLog.clear();

  shell.state->OnCommand(kCmdFileClose);  // B is active

  EXPECT_EQ(shell.state->store()->PhotoCount(true), 1);
  // A.jpg keeps slot 0; removing the photo in the later slot does not renumber the one before it.
  EXPECT_EQ(shell.state->store()->SlotOf("A.jpg"), 0);
  // The open dialog hears nothing, because a photo is left and no focus change put the tools on
  // B.jpg, as the next test does.
  EXPECT_TRUE(shell.toolLog.empty());
  EXPECT_EQ(shell.state->store()->allRegistered, 1);
}

// A tool dialog must not keep pointing at a photo that has left the store. When the photo the
// tools are on closes, they are handed to one that is still open.
TEST(MainFrameStateClose, ToolsOnTheClosedPhotoMoveToAnotherPhoto) {
  ShellFixture shell;
  shell.RegisteredPhoto("A.jpg");
  CMyTavrixDoc* b = shell.RegisteredPhoto("B.jpg");
  shell.OpenTool(ToolDialogKind::kSetting);
  shell.OpenTool(ToolDialogKind::kCcdCorrection);
  // Gaining focus is what puts the tools on B.jpg; without this step the close below would not
  // concern them.
  b->view().OnFocusGained();
  EXPECT_EQ(shell.state->toolTarget(), "B.jpg");
  shell.toolLog.clear();

  shell.state->OnCommand(kCmdFileClose);  // B is active

  // The dialogs learn of the new photo through the same call as a pick, with -999 for both
  // coordinates in place of a clicked pixel.
  EXPECT_EQ(shell.toolLog,
            (std::vector<std::string>{"METRY2:pick:A.jpg:-999,-999", "CCD:pick:A.jpg:-999,-999"}));
  EXPECT_EQ(shell.state->toolTarget(), "A.jpg");

  // Closing a photo the tools are not on leaves them where they are.
  ASSERT_NE(shell.RegisteredPhoto("C.jpg"), nullptr);
  shell.toolLog.clear();
  shell.state->OnCommand(kCmdFileClose);  // C is active
  EXPECT_TRUE(shell.toolLog.empty());
  EXPECT_EQ(shell.state->toolTarget(), "A.jpg");
}

// Titles are not unique across windows: two folders can each hold an IMG.jpg. Removing by title
// alone would take the registered photo out of the store, so the close has to tell an unregistered
// document apart.
TEST(MainFrameStateClose, UnregisteredWindowNamedLikeARegisteredPhotoLeavesThatPhoto) {
  ShellFixture shell;
  shell.RegisteredPhoto("IMG.jpg");
  shell.NewImage("/elsewhere/IMG.jpg");  // same title, not registered

  shell.state->OnCommand(kCmdFileClose);

  EXPECT_EQ(shell.state->store()->SlotOf("IMG.jpg"), 0);
  EXPECT_EQ(shell.state->store()->allRegistered, 1);
  // The unregistered window was what blocked opening, so its close must lift the block although
  // nothing left the store.
  EXPECT_TRUE(shell.state->switches.mayOpenPhoto);
}

TEST(MainFrameStateNew, AsksForAnImageAndClosesTheFiveToolDialogs) {
  ShellFixture shell;
  shell.RegisteredPhoto("A.jpg");
  shell.OpenTool(ToolDialogKind::kMeasurement);
  shell.OpenTool(ToolDialogKind::kCcdCorrection);
  shell.state->switches.showAxes = true;
  shell.state->switches.showMeasurement = true;
  shell.toolLog.clear();
  // Setting up A.jpg may have shown a dialog already; cleared so that exactly one entry belongs to
  // the new image.
  shell.files.shown.clear();

  ASSERT_NE(shell.NewImage("/photos/B.jpg"), nullptr);

  ASSERT_EQ(shell.files.shown.size(), 1u);
  EXPECT_EQ(shell.files.shown[0].title, "画像ファイルを開く");
  // The filter is a list of label|pattern pairs ended by a double bar, the form MFC file dialogs
  // take.
  EXPECT_EQ(shell.files.shown[0].filter,
            "JPEG(*.jpg)|*.jpg|ﾋﾞｯﾄﾏｯﾌﾟ(*.bmp)|*.bmp|全てのファイル(*.*)|*.*||");
  EXPECT_TRUE(shell.files.shown[0].mustExist);
  EXPECT_EQ(shell.toolLog[0], "METRY1:close");
  // CCD correction is the one tool that a new image leaves open; the array of fakes is indexed by
  // the dialog kind.
  EXPECT_TRUE(shell.tools[static_cast<size_t>(ToolDialogKind::kCcdCorrection)]->open);
  EXPECT_FALSE(shell.state->switches.showAxes);
  EXPECT_FALSE(shell.state->switches.showMeasurement);
  // One unregistered image is enough to make this 0, even with A.jpg still in the store.
  EXPECT_EQ(shell.state->store()->allRegistered, 0);
  EXPECT_FALSE(shell.state->switches.mayOpenPhoto);
}

TEST(MainFrameStateNew, UndecodableImageOrCancelLeavesNoWindow) {
  ShellFixture shell;
  // The fakes decide by the name, not the content: nothing exists at this path, and the .bad
  // ending is what makes decoding fail.
  EXPECT_EQ(shell.NewImage("/photos/broken.bad"), nullptr);
  EXPECT_EQ(shell.messages.messages,
            (std::vector<std::string>{"処理できない画像形式です！\r\n"
                                      "/photos/broken.bad\r\n"
                                      "（画像処理プログラム等でJPEGに変換してください）"}));
  // The document is created before its image is decoded, so a failure has to throw it away again;
  // the frame counts that here.
  EXPECT_EQ(shell.frame.discarded, 1);

  EXPECT_EQ(shell.NewImage(""), nullptr);  // cancelled
  EXPECT_EQ(shell.state->PhotoWindowCount(), 0);
  // Neither a failed nor a cancelled open may leave opening blocked, or the user could not try
  // again.
  EXPECT_TRUE(shell.state->switches.mayOpenPhoto);
}

// The dialogs are opened in another order than the one expected, which shows that delivery follows
// a fixed sequence and not the time of opening. Name and coordinates pass through unchanged, even
// -999 and a name that is in no slot.
TEST(MainFrameStateRouting, DispatchPickReachesOpenDialogsInTheFixedOrder) {
  ShellFixture shell;
  shell.OpenTool(ToolDialogKind::kCcdCorrection);
  shell.OpenTool(ToolDialogKind::kManagement);
  shell.OpenTool(ToolDialogKind::kPhotoOrientation);
  shell.OpenTool(ToolDialogKind::kAxisDisplay);

  shell.state->DispatchPick("a.txt", 10, -999);

  EXPECT_EQ(shell.toolLog,
            (std::vector<std::string>{"PONT:pick:a.txt:10,-999",
                                      "AXIS:pick:a.txt:10,-999",
                                      "METRY3:pick:a.txt:10,-999",
                                      "CCD:pick:a.txt:10,-999"}));
}

TEST(MainFrameStateRouting, APickInOrientationOrMeasurementDrawsEpipolarLinesOnTheOthers) {
  ShellFixture shell;
  shell.RegisteredPhoto("A.jpg");
  shell.RegisteredPhoto("B.jpg");
  PhotoEntry right;
  ASSERT_EQ(shell.state->store()->GetPhoto(1, nullptr, &right), 1);
  // Shifts and turns B against A. Two photos from the same station have no base between them, and
  // so no epipolar line. Reading the entry first and changing three fields keeps the rest as
  // registered.
  right.X0 = 4.0;
  right.kappa = 0.0;
  right.phi = -12.0;
  ASSERT_EQ(shell.state->store()->UpdatePhoto("B.jpg", right), 1);

  shell.state->DispatchPick("A.jpg", 1400, 1100);  // no dialog that draws them is open
  EXPECT_EQ(shell.state->EpipolarLinesOn("B.jpg"), nullptr);

  for (ToolDialogKind kind : {ToolDialogKind::kPhotoOrientation, ToolDialogKind::kMeasurement}) {
    SCOPED_TRACE(static_cast<int>(kind));
    // Closes the dialog of the previous pass by its flag alone, so that only the kind under test
    // can cause the lines.
    for (auto& tool : shell.tools) {
      tool->open = false;
    }
    shell.OpenTool(kind);
    shell.state->DispatchPick("A.jpg", 1400, 1100);
    EXPECT_EQ(shell.state->EpipolarLinesOn("A.jpg"), nullptr);  // not on the picked photo
    const auto* lines = shell.state->EpipolarLinesOn("B.jpg");
    ASSERT_NE(lines, nullptr);
    // The ground point 12 m along the picked ray lies on the line.
    PhotoEntry left;
    ASSERT_EQ(shell.state->store()->GetPhoto(0, nullptr, &left), 1);
    // A copy, because the conversion below works in place and the second pass needs `right` in the
    // form the store uses.
    PhotoEntry other = right;
    for (PhotoEntry* photo : {&left, &other}) {
      // Entries from the store have to be converted before either projection function can use
      // them.
      CData::ConvertAngles(
          true, &photo->X0, &photo->Y0, &photo->Z0, &photo->omega, &photo->phi, &photo->kappa);
    }
    GroundRay ray;
    // Pixel 1400 spans 1400 to 1401, so the pick (1400, 1100) means its centre at (1400.5,
    // 1100.5).
    ASSERT_TRUE(PixelRay(left, {1400.5, 1100.5}, &ray));
    FractionalPixel seen;
    // Each point of the picked ray projects onto the same epipolar line in the other photo, so one
    // ground point, computed here apart from the code that draws the line, is enough to check it.
    ASSERT_TRUE(PhotoProjection(other).ToPixel(
        ray.X + 12.0 * ray.dX, ray.Y + 12.0 * ray.dY, ray.Z + 12.0 * ray.dZ, &seen.x, &seen.y));
    EXPECT_LT(DistanceToPolyline(*lines, seen), 0.05);

    // Activating a photo is no pick: the lines stay until the next one.
    shell.state->DispatchPick("B.jpg", kNoPixel, kNoPixel);
    EXPECT_NE(shell.state->EpipolarLinesOn("B.jpg"), nullptr);
  }
  // Measurement was the last kind of the loop, so now no dialog that draws lines is open, and the
  // next pick must remove those on B.jpg.
  shell.tools[static_cast<size_t>(ToolDialogKind::kMeasurement)]->open = false;
  shell.state->DispatchPick("A.jpg", 1400, 1100);
  EXPECT_EQ(shell.state->EpipolarLinesOn("B.jpg"), nullptr);
}

// A new orientation of either photo (a registered result, an undo) redraws the photos: the lines
// of the last pick follow it instead of staying where the old stations put them.
TEST(MainFrameStateRouting, EpipolarLinesFollowANewOrientation) {
  ShellFixture shell;
  shell.RegisteredPhoto("A.jpg");
  shell.RegisteredPhoto("B.jpg");
  shell.OpenTool(ToolDialogKind::kPhotoOrientation);
  PhotoEntry right;
  ASSERT_EQ(shell.state->store()->GetPhoto(1, nullptr, &right), 1);
  right.X0 = 4.0;
  right.kappa = 0.0;
  right.phi = -12.0;
  ASSERT_EQ(shell.state->store()->UpdatePhoto("B.jpg", right), 1);
  shell.state->DispatchPick("A.jpg", 1400, 1100);
  ASSERT_NE(shell.state->EpipolarLinesOn("B.jpg"), nullptr);
  // A copy and not the pointer, since the redraw below may replace the lines it points to.
  auto before = *shell.state->EpipolarLinesOn("B.jpg");

  // Where the ground point 12 m along the picked ray shows on B as it now stands.
  const auto seenOnRight = [&shell](FractionalPixel* seen) {
    // Both entries are read from the store on each call, so the expected position follows the
    // changes made in the loop. The result goes out through `seen` because ASSERT macros need a
    // function that returns void.
    PhotoEntry left;
    PhotoEntry other;
    ASSERT_EQ(shell.state->store()->GetPhoto(0, nullptr, &left), 1);
    ASSERT_EQ(shell.state->store()->GetPhoto(1, nullptr, &other), 1);
    for (PhotoEntry* photo : {&left, &other}) {
      CData::ConvertAngles(
          true, &photo->X0, &photo->Y0, &photo->Z0, &photo->omega, &photo->phi, &photo->kappa);
    }
    GroundRay ray;
    ASSERT_TRUE(PixelRay(left, {1400.5, 1100.5}, &ray));
    ASSERT_TRUE(PhotoProjection(other).ToPixel(
        ray.X + 12.0 * ray.dX, ray.Y + 12.0 * ray.dY, ray.Z + 12.0 * ray.dZ, &seen->x, &seen->y));
  };

  // First the photo that shows the line moves, then the one that was picked. The changes add up:
  // B.jpg stays moved while A.jpg is changed.
  for (const std::string& moved : {std::string("B.jpg"), std::string("A.jpg")}) {
    SCOPED_TRACE(moved);
    PhotoEntry photo;
    ASSERT_EQ(shell.state->store()->GetPhoto(moved == "A.jpg" ? 0 : 1, nullptr, &photo), 1);
    photo.Z0 += 1.5;
    photo.kappa += 3.0;
    ASSERT_EQ(shell.state->store()->UpdatePhoto(moved, photo), 1);
    // No new pick is sent, so the redraw alone has to recompute the lines from the remembered one.
    shell.state->RedrawAllPhotos();
    const auto* lines = shell.state->EpipolarLinesOn("B.jpg");
    ASSERT_NE(lines, nullptr);
    FractionalPixel seen;
    seenOnRight(&seen);
    EXPECT_LT(DistanceToPolyline(*lines, seen), 0.05);
    // Guards against a change too small to tell: without it a line that never moved could pass the
    // check above.
    EXPECT_GT(DistanceToPolyline(before, seen), 5.0);  // the old line is far off
    // The next pass has to differ from this line, not from the first one.
    before = *lines;
  }
}

// The management dialog is activated and refreshed first. The others then follow in the routing
// order, axis display before measurement, although measurement was opened first.
TEST(MainFrameStateRouting, RefreshManagementDialogThenReactivatesTheOthers) {
  ShellFixture shell;
  shell.OpenTool(ToolDialogKind::kMeasurement);
  shell.OpenTool(ToolDialogKind::kManagement);
  shell.OpenTool(ToolDialogKind::kAxisDisplay);

  shell.state->RefreshManagementDialog();

  EXPECT_EQ(shell.toolLog,
            (std::vector<std::string>{
                "METRY3:activate", "METRY3:refresh", "AXIS:activate", "METRY1:activate"}));
}

TEST(MainFrameStateRouting, AxisDisplayCommandOpensThenClosesTheDialog) {
  ShellFixture shell;
  shell.RegisteredPhoto("A.jpg");
  shell.toolLog.clear();

  shell.state->OnCommand(kCmdShowAxes);
  EXPECT_EQ(shell.toolLog, (std::vector<std::string>{"AXIS:open", "AXIS:opened:A.jpg"}));
  EXPECT_TRUE(shell.state->QueryCommand(kCmdShowAxes).checked);
  AxisSettings axis;
  // The dialog is a fake, so it is the command that gave A.jpg its axis settings, with an extent
  // of 1.
  ASSERT_EQ(shell.state->store()->GetAxisSettings("A.jpg", &axis), 1);
  EXPECT_NEAR(axis.extentX, 1.0, 1e-12);

  shell.state->OnCommand(kCmdShowAxes);
  EXPECT_EQ(shell.toolLog.back(), "AXIS:close");
  EXPECT_FALSE(shell.state->QueryCommand(kCmdShowAxes).checked);
}

TEST(MainFrameStateRouting, CcdCorrectionClosesTheOtherFiveAndClearsFigureAndAxes) {
  ShellFixture shell;
  shell.RegisteredPhoto("A.jpg");
  shell.OpenTool(ToolDialogKind::kPhotoOrientation);
  shell.OpenTool(ToolDialogKind::kSetting);
  shell.state->switches.showSettingFigure = true;
  shell.state->switches.showMeasurement = true;
  shell.toolLog.clear();

  shell.state->OnCommand(kCmdCcdCorrection);

  // The new dialog opens before the others close, and hears of the photo last. Just two closes
  // appear, because of the other five dialogs just two were open.
  EXPECT_EQ(
      shell.toolLog,
      (std::vector<std::string>{"CCD:open", "PONT:close", "METRY2:close", "CCD:opened:A.jpg"}));
  EXPECT_FALSE(shell.state->switches.showSettingFigure);
  // The measurement layer survives, unlike when the last window closes or a new image is opened.
  EXPECT_TRUE(shell.state->switches.showMeasurement);
}

TEST(MainFrameStateRouting, CommandsWithoutBuiltInBehaviourGoToRegisteredHandlers) {
  ShellFixture shell;
  shell.RegisteredPhoto("A.jpg");
  int runs = 0;
  shell.state->RegisterCommandHandler(kCmdFilePrint, [&runs] { ++runs; });
  EXPECT_TRUE(shell.state->OnCommand(kCmdFilePrint));
  EXPECT_EQ(runs, 1);
  // False tells the caller that nobody handled the command, although QueryCommand reports it as
  // enabled.
  EXPECT_FALSE(shell.state->OnCommand(kCmdWindowCascade));
}

}  // namespace
}  // namespace tavrix
