/*
 * Drives a photo view through its zoom, scroll, click, nudge and focus handlers and checks what
 * reaches the tools. Window positions become image pixels through scroll and zoom; the view stores
 * the pixel as its pick and dispatches it, and the fake tools log it as "PONT:pick:photo:x,y". A
 * pair of -999 stands for no pixel, both in the view and in the log. Tests that click during their
 * setup clear the log again before the step they check.
 */
#include "view/my_tavrix_view.h"

#include "app/commands.h"
#include "app/display_switches.h"
#include "app/my_tavrix_doc.h"
#include "support/shell_fakes.h"
#include "support/target_drawing.h"
#include "view/overlay_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace tavrix {
namespace {

using support::ShellFixture;

// A registered 3000 x 2000 photo "A.jpg" with the photo orientation dialog open, its view in a
// 1000 x 800 client area.
struct PhotoView {
  PhotoView() {
    document = shell.RegisteredPhoto("A.jpg");
    shell.OpenTool(ToolDialogKind::kPhotoOrientation);
    // Cleared after the dialog is opened, so that a test starts with an empty log.
    shell.toolLog.clear();
    view().OnSize(1000, 800);
  }
  CMyTavrixView& view() { return document->view(); }

  ShellFixture shell;
  CMyTavrixDoc* document = nullptr;
};

TEST(MyTavrixViewZoom, FactorCommandMovesScrollAndDrawingSize) {
  PhotoView photo;
  photo.view().OnZoomCommand(kCmdZoom1);
  photo.view().OnScroll(1000, 600);
  photo.view().OnZoomCommand(kCmdZoom2);
  // The image point at the client's centre is kept: (1000 + 500, 600 + 400) = (1500, 1000) at
  // factor 1 lies at (3000, 2000) at factor 2, and less half the client that gives (2500, 1600).
  EXPECT_EQ(photo.view().scroll().scrollX, 2500);
  EXPECT_EQ(photo.view().scroll().scrollY, 1600);
  EXPECT_EQ(photo.view().scroll().totalWidth, 6000);
  EXPECT_EQ(photo.view().scroll().totalHeight, 4000);
  EXPECT_TRUE(photo.view().ZoomCommandState(kCmdZoom2).checked);
  EXPECT_FALSE(photo.view().ZoomCommandState(kCmdZoom1).checked);
  EXPECT_FALSE(photo.view().ZoomCommandState(kCmdZoomFull).checked);
}

TEST(MyTavrixViewZoom, FullViewFitsWithRoomAndFollowsResizes) {
  PhotoView photo;
  photo.view().OnSize(984, 784);
  photo.view().OnZoomCommand(kCmdZoomFull);
  // The width decides, since 784 / 2000 is larger. The command gives 1000 / 3000, 16 pixels more
  // than the client width; the resize below gives 984 / 3000 = 0.328.
  EXPECT_DOUBLE_EQ(photo.view().zoom, 1.0 / 3.0);
  EXPECT_TRUE(photo.view().ZoomCommandState(kCmdZoomFull).checked);
  EXPECT_FALSE(photo.view().ZoomCommandState(kCmdZoom04).checked);
  photo.view().OnSize(984, 784);
  EXPECT_DOUBLE_EQ(photo.view().zoom, 0.328);
  photo.view().OnZoomCommand(kCmdZoom04);
  EXPECT_FALSE(photo.view().fullView);
  // The fixed factor has ended full view, so this resize no longer refits and 0.4 stays.
  photo.view().OnSize(500, 500);
  EXPECT_DOUBLE_EQ(photo.view().zoom, 0.4);
}

TEST(MyTavrixViewZoom, WheelStepsKeepTheImagePointUnderTheCursor) {
  struct CursorCase {
    const char* name;
    int clientX;
    int clientY;
  };
  for (const CursorCase& c : {CursorCase{"Centre", 500, 400},
                              CursorCase{"NearTopLeft", 37, 21},
                              CursorCase{"NearBottomRight", 963, 777}}) {
    SCOPED_TRACE(c.name);
    PhotoView photo;
    photo.view().OnZoomCommand(kCmdZoom1);
    photo.view().OnScroll(1200, 700);
    // Up through every factor and down again: the pixel under the cursor stays the same.
    const PixelPoint under = WindowToImage(c.clientX, c.clientY, 1200, 700, 1.0);
    // Four steps up from 1, four back to it, then three more through 0.8 down to 0.4.
    for (int direction : {1, 1, 1, 1, -1, -1, -1, -1, -1, -1, -1}) {
      const double before = photo.view().zoom;
      photo.view().ZoomAtCursor(direction, c.clientX, c.clientY);
      EXPECT_EQ(photo.view().zoom, NextZoomFactor(before, direction));
      const ScrollGeometry& g = photo.view().scroll();
      const PixelPoint now =
          WindowToImage(c.clientX, c.clientY, g.scrollX, g.scrollY, photo.view().zoom);
      // Where the scroll range does not stop it, the point stays under the cursor.
      if (g.scrollX > 0 && g.scrollX < g.totalWidth - g.clientWidth) {
        EXPECT_NEAR(now.x, under.x, 1);
      }
      if (g.scrollY > 0 && g.scrollY < g.totalHeight - g.clientHeight) {
        EXPECT_NEAR(now.y, under.y, 1);
      }
    }
    EXPECT_FALSE(photo.view().fullView);
    EXPECT_EQ(photo.view().zoom, 0.4);
    photo.view().ZoomAtCursor(-1, c.clientX, c.clientY);  // past the smallest factor: nothing
    EXPECT_EQ(photo.view().zoom, 0.4);
  }
  // From 全表示 a step up goes to the next factor above the fitted zoom.
  EXPECT_EQ(NextZoomFactor(0.328, 1), 0.4);
  // Zero means that there is no factor further in that direction; the view then keeps its zoom.
  EXPECT_EQ(NextZoomFactor(0.328, -1), 0.0);
  EXPECT_EQ(NextZoomFactor(5.0, 1), 0.0);
  EXPECT_EQ(NextZoomFactor(1.0, 1), 2.0);
  EXPECT_EQ(NextZoomFactor(1.0, -1), 0.8);
}

TEST(MyTavrixViewZoom, NudgedPickStaysInSight) {
  PhotoView photo;
  photo.view().OnZoomCommand(kCmdZoom5);
  // Zooming keeps the centre, so the scroll has to go back to the top left for the click to hit
  // pixel (199, 159).
  photo.view().OnScroll(0, 0);
  photo.view().OnLButtonDown(995, 795);  // image pixel (199, 159), at the client's corner
  // The client shows 200 x 160 pixels at factor 5, so the first step right already leaves it.
  // After twenty rounds the pick (219, 179) lies at 1095, 895 in the drawing and is seen only if
  // the view has scrolled.
  for (int i = 0; i < 20; ++i) {
    photo.view().OnNudge(PickNudge::kRight);
    photo.view().OnNudge(PickNudge::kDown);
  }
  const ScrollGeometry& g = photo.view().scroll();
  const int x = photo.view().pickPosition.x * 5 - g.scrollX;
  const int y = photo.view().pickPosition.y * 5 - g.scrollY;
  EXPECT_GE(x, 0);
  EXPECT_LT(x, g.clientWidth);
  EXPECT_GE(y, 0);
  EXPECT_LT(y, g.clientHeight);
  EXPECT_GT(g.scrollX, 0);
  // A nudge inside the view does not scroll.
  const int before = g.scrollX;
  photo.view().OnNudge(PickNudge::kLeft);
  EXPECT_EQ(photo.view().scroll().scrollX, before);
}

TEST(MyTavrixViewZoom, CommandsAreDisabledWithoutAnImage) {
  ShellFixture shell;
  // Built without RegisteredPhoto, the document has no image to zoom.
  CMyTavrixDoc document(shell.state.get());
  EXPECT_FALSE(document.view().ZoomCommandState(kCmdZoom1).enabled);
  EXPECT_FALSE(document.view().ZoomCommandState(kCmdZoomFull).enabled);
}

TEST(MyTavrixViewPick, ClickAtZoomPointFourPicksAndDispatches) {
  PhotoView photo;
  photo.view().OnZoomCommand(kCmdZoom04);
  photo.view().OnLButtonDown(41, 10);
  // 41 / 0.4 = 102.5 loses its fraction; 10 / 0.4 is 25.
  EXPECT_EQ(photo.view().pickPosition.x, 102);
  EXPECT_EQ(photo.view().pickPosition.y, 25);
  EXPECT_EQ(photo.shell.toolLog, (std::vector<std::string>{"PONT:pick:A.jpg:102,25"}));
}

TEST(MyTavrixViewPick, ClickBeyondTheImageIsRefusedButTheLastColumnPlusOneIsAccepted) {
  PhotoView photo;
  // A client larger than the photo leaves a margin that can be clicked at factor 1.
  photo.view().OnSize(4000, 3000);
  photo.view().OnZoomCommand(kCmdZoom1);
  // The limits are inclusive: 3000 passes although the last column is 2999, while 3001 gets the
  // message and neither a dispatch nor a new pick.
  photo.view().OnLButtonDown(3001, 5);
  EXPECT_EQ(photo.shell.messages.messages,
            (std::vector<std::string>{"有効な画像範囲ではありません。！"}));
  EXPECT_TRUE(photo.shell.toolLog.empty());
  // No mark in the margin: the pick position is still the "no pixel" pair of a new photo.
  EXPECT_EQ(photo.view().pickPosition.x, -999);
  EXPECT_EQ(photo.view().pickPosition.y, -999);

  photo.view().OnLButtonDown(3000, 2000);
  EXPECT_EQ(photo.shell.toolLog, (std::vector<std::string>{"PONT:pick:A.jpg:3000,2000"}));
  // Below the photo (the white margin of 全表示) the last pick stays where it was.
  photo.view().OnLButtonDown(10, 2500);
  EXPECT_EQ(photo.shell.messages.messages.size(), 2u);
  EXPECT_EQ(photo.view().pickPosition.x, 3000);
  EXPECT_EQ(photo.view().pickPosition.y, 2000);
}

// The photo shows a dark 30-pixel disc centred at image position (200.3, 150.8).
TEST(MyTavrixViewPick, ClickSnapsToATargetUnlessShiftHeldOrSwitchedOff) {
  PhotoView photo;
  support::FakePhotoWindow* window = photo.shell.frame.WindowOf(photo.document);
  ASSERT_NE(window, nullptr);
  window->luminance = support::DrawTargets(3000, 2000, 200.0, {{200.3, 150.8, 15.0, 0.0, 30.0}});
  photo.view().OnZoomCommand(kCmdZoom04);
  EXPECT_TRUE(photo.shell.state->QueryCommand(kCmdTargetSnap).checked);

  photo.view().OnLButtonDown(80, 60);         // the pixel (200, 150)
  photo.view().OnLButtonDown(82, 57, false);  // Shift held: (205, 142) as clicked
  photo.view().OnNudge(PickNudge::kLeft);     // nudges never snap
  photo.view().OnLButtonDown(400, 300);       // nothing round near (1000, 750)
  photo.shell.state->OnCommand(kCmdTargetSnap);
  photo.view().OnLButtonDown(80, 60);
  EXPECT_EQ(photo.shell.toolLog,
            (std::vector<std::string>{"PONT:pick:A.jpg:200,151",
                                      "PONT:pick:A.jpg:205,142",
                                      "PONT:pick:A.jpg:204,142",
                                      "PONT:pick:A.jpg:1000,750",
                                      "PONT:pick:A.jpg:200,150"}));
  // The centre (200.3, 150.8) rounds to (200, 151), hence the reported shift (0, 1) from the
  // clicked (200, 150). The single empty text clears that message before the next search, and the
  // last click, made with the switch off, adds none.
  EXPECT_EQ(window->statusTexts,
            (std::vector<std::string>{"ターゲット中心に合わせました (0, 1)",
                                      "",
                                      "ターゲットが見つかりません"}));
  EXPECT_FALSE(photo.shell.state->QueryCommand(kCmdTargetSnap).checked);
  // The command also stores the switch in the registry, as "0" when off.
  EXPECT_EQ(photo.shell.registry.ReadString("SNAP", "Enabled", ""), "0");
}

TEST(MyTavrixViewPick, NudgesMoveOnePixelWithoutRangeCheck) {
  PhotoView photo;
  photo.view().OnLButtonDown(0, 7);
  photo.shell.toolLog.clear();
  // From column 0 the pick goes on to -1, and each nudge is dispatched without a message.
  photo.view().OnNudge(PickNudge::kLeft);
  photo.view().OnNudge(PickNudge::kDown);
  EXPECT_EQ(photo.shell.toolLog,
            (std::vector<std::string>{"PONT:pick:A.jpg:-1,7", "PONT:pick:A.jpg:-1,8"}));
  EXPECT_TRUE(photo.shell.messages.messages.empty());
}

TEST(MyTavrixViewPick, ANewPhotoShowsNoMarkerUntilThePick) {
  PhotoView photo;
  DisplaySwitches switches;
  // Both point layers are off and the count looks at the pick pen alone, so no other marker can
  // disturb it.
  switches.showControlPoints = false;
  switches.showRecordedPoints = false;
  OverlayInput input;
  input.switches = &switches;
  input.registered = true;
  std::vector<OverlayItem> items;
  const auto pickMarkers = [&]() {
    input.pickPosition = photo.view().pickPosition;
    BuildOverlay(input, OverlayMetrics(), &items);
    return std::count_if(items.begin(), items.end(), [](const OverlayItem& item) {
      return item.pen == OverlayPen::kPick;
    });
  };
  EXPECT_EQ(pickMarkers(), 0);
  photo.view().OnLButtonDown(0, 0);  // the top-left pixel itself is a pick like any other
  EXPECT_EQ(pickMarkers(), 1);
  photo.view().OnFocusGained();
  EXPECT_EQ(pickMarkers(), 0);
}

TEST(MyTavrixViewPick, FocusSendsNoPositionAndHidesTheMarker) {
  PhotoView photo;
  photo.view().OnLButtonDown(10, 10);
  photo.shell.toolLog.clear();
  // Gaining focus takes the tools to this photo: the dispatch names A.jpg but carries the no-pixel
  // pair, and the earlier pick is dropped.
  photo.view().OnFocusGained();
  EXPECT_EQ(photo.shell.toolLog, (std::vector<std::string>{"PONT:pick:A.jpg:-999,-999"}));
  EXPECT_EQ(photo.view().pickPosition.x, -999);
  EXPECT_EQ(photo.view().pickPosition.y, -999);
}

// Focus that comes back with the window after a message box keeps the pick of the photo the
// tools are on, but takes the tools to this photo when they were on another one.
TEST(MyTavrixViewPick, ReturningFocusRetargetsOnlyToolsOnAnotherPhoto) {
  PhotoView photo;
  photo.view().OnLButtonDown(10, 10);
  photo.shell.toolLog.clear();
  photo.view().OnFocusReturned();
  EXPECT_TRUE(photo.shell.toolLog.empty());
  EXPECT_EQ(photo.view().pickPosition.x, 10);

  // A pick dispatched for B.jpg moves the tools there while the view still holds (10, 10);
  // returning focus then acts like gained focus.
  photo.shell.state->DispatchPick("B.jpg", 5, 5);
  photo.shell.toolLog.clear();
  photo.view().OnFocusReturned();
  EXPECT_EQ(photo.shell.toolLog, (std::vector<std::string>{"PONT:pick:A.jpg:-999,-999"}));
  EXPECT_EQ(photo.view().pickPosition.x, -999);
}

TEST(MyTavrixViewPick, KeysAndCursorText) {
  struct KeyCase {
    char key;
    bool keypad;
    std::optional<PickNudge> nudge;
  };
  // Letters count only off the keypad and digits only on it, so 'U' and '8' each appear with both
  // settings.
  const KeyCase cases[] = {
      {'U', false, PickNudge::kUp},
      {'8', true, PickNudge::kUp},
      {'H', false, PickNudge::kLeft},
      {'4', true, PickNudge::kLeft},
      {'K', false, PickNudge::kRight},
      {'6', true, PickNudge::kRight},
      {'M', false, PickNudge::kDown},
      {'2', true, PickNudge::kDown},
      {'8', false, std::nullopt},
      {'J', false, std::nullopt},
      {'U', true, std::nullopt},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(std::string(1, c.key) + (c.keypad ? " keypad" : ""));
    EXPECT_EQ(NudgeForKey(c.key, c.keypad), c.nudge);
  }
  // Each number is padded to at least four characters; the template below has wider spacing.
  EXPECT_EQ(CursorPositionText({12, 3456}), " X:  12, Y:3456");
  EXPECT_EQ(CursorPaneTemplate(), "  X:    0,Y:    0    ");
}

}  // namespace
}  // namespace tavrix
