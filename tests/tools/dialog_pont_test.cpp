/*
 * Drives the orientation dialog through a headless main frame: picks on a photo window arrive
 * through DispatchPick(), kind boxes and fields are set by their handlers, and registering,
 * deleting and analysing act on the shared store. The results are read back from the store, the
 * dialog's texts, the recorded messages and the repaint counts. Order matters in the form: a pick
 * selects photo and position, a kind click empties the coordinates, and typing a registered number
 * brings its kind and coordinates back. The last test checks the same steps against the undo
 * history by comparing saved bytes.
 */
#include "tools/dialog_pont.h"

#include "app/commands.h"
#include "app/main_frame_state.h"
#include "app/undo_history.h"
#include "engine/photogrammetry.h"
#include "store/data.h"
#include "support/recording_analysis_dialog_port.h"
#include "support/saved_files.h"
#include "support/scene.h"
#include "support/shell_fakes.h"
#include "text/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace tavrix {
namespace {

using Kind = ControlPointKind;

// The photo orientation dialog registered with a headless main frame that has two registered
// photos, "left.jpg" (active) and "right.jpg", and opened through 写真標定.
class DialogPontTest : public ::testing::Test {
 protected:
  // The result dialogs report to the same message list as the shell. Registering the dialog lets
  // commands and picks sent to the main frame arrive at `pont`.
  DialogPontTest() : dialogs(&shell.messages), pont(shell.state.get(), &dialogs) {
    shell.state->RegisterToolDialog(ToolDialogKind::kPhotoOrientation, &pont);
  }

  void OpenTwoPhotos() {
    // "left.jpg" is registered last and so ends up active, which makes it the photo the dialog
    // opens on.
    right = shell.RegisteredPhoto("right.jpg");
    left = shell.RegisteredPhoto("left.jpg");
    shell.state->OnCommand(kCmdPhotoOrientation);
  }

  // Clicks the kind boxes as a user does to arrive at `kind`.
  void ChooseKind(Kind kind) {
    // Checking and unchecking ⑥ leads to ① and ② from whichever kind was selected, which gives the
    // switch below one known starting point.
    pont.OnKindBoxClicked(KindBox::kPassPoint, true);
    pont.OnKindBoxClicked(KindBox::kPassPoint, false);  // back to ① and ②
    switch (kind) {
      case Kind::PlaneAndHeight:
        break;
      case Kind::Plane:
        // From ① and ② together, unchecking one leaves the other: without ② the kind is Plane,
        // without ① it is Height.
        pont.OnKindBoxClicked(KindBox::kHeight, false);
        break;
      case Kind::Height:
        pont.OnKindBoxClicked(KindBox::kPlane, false);
        break;
      case Kind::XOnly:
        pont.OnKindBoxClicked(KindBox::kXOnly, true);
        break;
      case Kind::XZ:
        pont.OnKindBoxClicked(KindBox::kXZ, true);
        break;
      case Kind::YZ:
        pont.OnKindBoxClicked(KindBox::kYZ, true);
        break;
      case Kind::PassPoint:
        pont.OnKindBoxClicked(KindBox::kPassPoint, true);
        break;
    }
    ASSERT_EQ(pont.SelectedKind(), kind);
  }

  // Picks (px, py) on `photo`, then types the number and the coordinates of `kind` (an empty
  // text is left alone) and presses 登録.
  void Register(const std::string& photo,
                int px,
                int py,
                Kind kind,
                const std::string& number,
                const std::string& x,
                const std::string& y,
                const std::string& z) {
    // The order is that of the form. The kind is clicked before the coordinates are typed, because
    // a kind click empties them, and the number comes before the coordinates because a registered
    // number fills them in.
    shell.state->DispatchPick(photo, px, py);
    ChooseKind(kind);
    pont.OnNumberFocus();
    pont.OnNumberChanged(number);
    // An empty text is skipped and not typed, so a coordinate brought back by the number stays in
    // its field.
    if (!x.empty()) {
      pont.OnXChanged(x);
    }
    if (!y.empty()) {
      pont.OnYChanged(y);
    }
    if (!z.empty()) {
      pont.OnZChanged(z);
    }
    pont.OnRegister();
  }

  // A copy of what the store holds for one photo. The kind lists refer to points by their 0-based
  // position in `points`, not by their number.
  struct Table {
    int count = 0;
    std::array<ControlPoint, StoreLimits::maxControlPoints> points{};
    KindLists lists{};
  };
  Table Stored(const std::string& name) {
    Table table;
    // The call takes a pointer to a string that is not const, hence the copy of the name.
    std::string lookup = name;
    shell.state->store()->GetControlPoints(-1, &lookup, &table.count, &table.points, &table.lists);
    return table;
  }

  // Declared first because `dialogs` and `pont` are built on it; members are constructed in this
  // order and destroyed in reverse.
  support::ShellFixture shell;
  support::RecordingAnalysisDialogPort dialogs;
  CDialog_PONT pont;
  // Set by OpenTwoPhotos(); in the tests that create their own photo both pointers stay null.
  CMyTavrixDoc* left = nullptr;
  CMyTavrixDoc* right = nullptr;
};

// One digit for each box in the order ① to ⑥, so "110000" means that ① and ② are checked.
std::string Boxes(const CDialog_PONT& pont) {
  std::string boxes;
  for (int box = 0; box < kKindBoxCount; ++box) {
    boxes += pont.KindBoxChecked(static_cast<KindBox>(box)) ? '1' : '0';
  }
  return boxes;
}

// The letters of the coordinate fields that can be edited, a dash for the others: "X-Z" for kind
// XZ.
std::string Enabled(const CDialog_PONT& pont) {
  return std::string(pont.XEnabled() ? "X" : "-") + (pont.YEnabled() ? "Y" : "-") +
         (pont.ZEnabled() ? "Z" : "-");
}

TEST_F(DialogPontTest, KindBoxesAreCoupledAndEnableTheCoordinatesOfTheirKind) {
  OpenTwoPhotos();
  struct Click {
    Kind from;
    KindBox box;
    bool checked;
    Kind to;
    const char* boxes;  // ① ② ③ ④ ⑤ ⑥
    const char* enabled;
  };
  // Rules seen here: ① and ② combine with each other, while ③ to ⑥ stand alone. Unchecking the
  // last of ① and ② falls to ⑥, and unchecking any of ③ to ⑥ returns to ① and ②. Checking ① from ③
  // gives ① alone.
  const Click clicks[] = {
      {Kind::Height, KindBox::kPlane, true, Kind::PlaneAndHeight, "110000", "XYZ"},
      {Kind::XZ, KindBox::kPlane, true, Kind::Plane, "100000", "XY-"},
      {Kind::PlaneAndHeight, KindBox::kPlane, false, Kind::Height, "010000", "--Z"},
      {Kind::Plane, KindBox::kPlane, false, Kind::PassPoint, "000001", "---"},
      {Kind::Plane, KindBox::kHeight, true, Kind::PlaneAndHeight, "110000", "XYZ"},
      {Kind::YZ, KindBox::kHeight, true, Kind::Height, "010000", "--Z"},
      {Kind::PlaneAndHeight, KindBox::kHeight, false, Kind::Plane, "100000", "XY-"},
      {Kind::Height, KindBox::kHeight, false, Kind::PassPoint, "000001", "---"},
      {Kind::PlaneAndHeight, KindBox::kXZ, true, Kind::XZ, "001000", "X-Z"},
      {Kind::PassPoint, KindBox::kXOnly, true, Kind::XOnly, "000100", "X--"},
      {Kind::Height, KindBox::kYZ, true, Kind::YZ, "000010", "-YZ"},
      {Kind::XZ, KindBox::kXZ, false, Kind::PlaneAndHeight, "110000", "XYZ"},
      {Kind::XOnly, KindBox::kXOnly, false, Kind::PlaneAndHeight, "110000", "XYZ"},
      {Kind::YZ, KindBox::kYZ, false, Kind::PlaneAndHeight, "110000", "XYZ"},
      {Kind::XZ, KindBox::kPassPoint, true, Kind::PassPoint, "000001", "---"},
      {Kind::PassPoint, KindBox::kPassPoint, false, Kind::PlaneAndHeight, "110000", "XYZ"},
  };
  for (const Click& click : clicks) {
    SCOPED_TRACE(std::string("box ") + std::to_string(static_cast<int>(click.box) + 1) +
                 (click.checked ? " on" : " off"));
    ChooseKind(click.from);
    // The fields are filled before the click so that the click can be seen to empty them, also
    // when the coordinate stays enabled.
    pont.OnXChanged("1");
    pont.OnYChanged("2");
    pont.OnZChanged("3");
    pont.OnKindBoxClicked(click.box, click.checked);
    EXPECT_EQ(pont.SelectedKind(), click.to);
    EXPECT_EQ(Boxes(pont), click.boxes);
    EXPECT_EQ(Enabled(pont), click.enabled);
    EXPECT_EQ(pont.XText() + pont.YText() + pont.ZText(), "");
  }
  EXPECT_TRUE(shell.messages.messages.empty());
}

TEST_F(DialogPontTest, OpeningAndPicksSetCaptionCurrentPhotoAndImagePosition) {
  // Before it is opened the dialog has no photo, so the caption is the bare title.
  EXPECT_EQ(pont.Caption(), "写真標定");
  OpenTwoPhotos();
  EXPECT_TRUE(pont.IsWindowOpen());
  EXPECT_EQ(pont.Caption(), "写真標定：left.jpg");
  EXPECT_EQ(pont.CurrentPhoto(), "left.jpg");
  EXPECT_EQ(Boxes(pont), "110000");
  EXPECT_EQ(pont.ImageXText() + pont.ImageYText(), "");

  // A pick on the other window switches the dialog to that photo as well as giving the position.
  shell.state->DispatchPick("right.jpg", 1234, 56);
  EXPECT_EQ(pont.Caption(), "写真標定：right.jpg");
  EXPECT_EQ(pont.CurrentPhoto(), "right.jpg");
  EXPECT_EQ(pont.ImageXText(), "  1234");
  EXPECT_EQ(pont.ImageYText(), "    56");

  // Activating a window passes no position.
  shell.state->DispatchPick("left.jpg", -999, -999);
  EXPECT_EQ(pont.CurrentPhoto(), "left.jpg");
  EXPECT_EQ(pont.ImageXText() + pont.ImageYText(), "");

  // Opening again empties the position it had.
  shell.state->DispatchPick("left.jpg", 10, 20);
  // The same photo is current before and after, so it is the command itself that drops the picked
  // position.
  shell.state->OnCommand(kCmdPhotoOrientation);
  EXPECT_EQ(pont.ImageXText() + pont.ImageYText(), "");
}

TEST_F(DialogPontTest, RegisteringStoresThePointWithOpenCoordinatesAndListsIt) {
  OpenTwoPhotos();
  Register("left.jpg", 100, 200, Kind::PlaneAndHeight, "1", "1.5", "-2", "3.25");
  EXPECT_EQ(pont.XText(), "    1.500");
  EXPECT_EQ(pont.YText(), "   -2.000");
  EXPECT_EQ(pont.ZText(), "    3.250");
  // A plane point has no height. Z is stored as the open coordinate, which the list shows as
  // -999.999.
  Register("left.jpg", 300, 400, Kind::Plane, "2", "4", "5", "");
  Register("left.jpg", 5, 6, Kind::XOnly, "3", "7.1", "", "");
  EXPECT_EQ(pont.XText(), "7.1");  // left as typed for the other kinds
  Register("left.jpg", 7, 8, Kind::PassPoint, "4", "", "", "");
  EXPECT_TRUE(shell.messages.messages.empty());

  EXPECT_EQ(pont.PointListText(),
            "    1,     1.500,    -2.000,     3.250,    100,    200\r\n"
            "    2,     4.000,     5.000,  -999.999,    300,    400\r\n"
            "    3,     7.100,  -999.999,  -999.999,      5,      6\r\n"
            "    4,  -999.999,  -999.999,  -999.999,      7,      8\r\n");
  const Table table = Stored("left.jpg");
  ASSERT_EQ(table.count, 4);
  EXPECT_EQ(table.points[1].Z, kOpenCoordinate);
  EXPECT_EQ(table.lists[KindIndex(Kind::PlaneAndHeight)].count, 1);
  // Position 1, that is the second point of the table, which carries the number 2.
  EXPECT_EQ(table.lists[KindIndex(Kind::Plane)].indices[0], 1);
  EXPECT_EQ(table.lists[KindIndex(Kind::XOnly)].indices[0], 2);
  EXPECT_EQ(table.lists[KindIndex(Kind::PassPoint)].indices[0], 3);
  // The points belong to the photo picked on; the other photo's table is not touched.
  EXPECT_EQ(Stored("right.jpg").count, 0);
  // The active photo window was repainted after each registration.
  EXPECT_GE(shell.frame.WindowOf(left)->repaints, 4);
}

TEST_F(DialogPontTest, RegisterRefusesInOrderAndChangesNothing) {
  OpenTwoPhotos();
  // One stored point gives the later cases a number to collide with, and a count that must still
  // be 1 after every refusal.
  Register("left.jpg", 100, 200, Kind::PlaneAndHeight, "1", "1", "2", "3");
  struct Case {
    const char* name;
    const char* photo;
    bool picked;
    Kind kind;
    const char* number;
    const char* x;
    const char* y;
    const char* z;
    const char* message;
  };
  // Most cases have one thing wrong. "Duplicate" also lacks a picked position and is still refused
  // for its number, so that check comes before the one for missing data. The range check follows
  // last, on fields that do hold a number.
  const Case cases[] = {
      {"UnknownPhoto",
       "other.jpg",
       true,
       Kind::PassPoint,
       "5",
       "",
       "",
       "",
       "いずれかの写真を選択してください！"},
      {"Duplicate",
       "left.jpg",
       false,
       Kind::Plane,
       "1",
       "",
       "",
       "",
       "標定点番号が重複しています！"},
      {"NoPick", "left.jpg", false, Kind::PassPoint, "5", "", "", "", "データを入力してください！"},
      {"NoNumber", "left.jpg", true, Kind::PassPoint, "", "", "", "", "データを入力してください！"},
      {"NoZ",
       "left.jpg",
       true,
       Kind::PlaneAndHeight,
       "5",
       "1",
       "2",
       "",
       "データを入力してください！"},
      {"NoY", "left.jpg", true, Kind::YZ, "5", "", "", "3", "データを入力してください！"},
      {"NotANumber",
       "left.jpg",
       true,
       Kind::Height,
       "5",
       "",
       "",
       "abc",
       "データを入力してください！"},
      {"XTooLarge",
       "left.jpg",
       true,
       Kind::XOnly,
       "5",
       "10000",
       "",
       "",
       "整数部を４桁以内で設定してください！"},
      {"ZTooSmall",
       "left.jpg",
       true,
       Kind::XZ,
       "5",
       "1",
       "",
       "-10000",
       "整数部を４桁以内で設定してください！"},
      // Values that are not finite are beyond the four digits too.
      {"XNotANumber",
       "left.jpg",
       true,
       Kind::XOnly,
       "5",
       "nan",
       "",
       "",
       "整数部を４桁以内で設定してください！"},
      {"YInfinite",
       "left.jpg",
       true,
       Kind::YZ,
       "5",
       "",
       "-inf",
       "3",
       "整数部を４桁以内で設定してください！"},
      {"ZBeyondDoubles",
       "left.jpg",
       true,
       Kind::Height,
       "5",
       "",
       "",
       "1e400",
       "整数部を４桁以内で設定してください！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shell.messages.messages.clear();
    if (c.picked) {
      shell.state->DispatchPick(c.photo, 10, 20);
    } else {
      // Activates the photo without a position, which leaves the image fields empty.
      shell.state->DispatchPick(c.photo, -999, -999);
    }
    ChooseKind(c.kind);
    pont.OnNumberFocus();
    pont.OnNumberChanged(c.number);
    // The number was typed first; typing it after the coordinates could replace them with those of
    // a registered point.
    pont.OnXChanged(c.x);
    pont.OnYChanged(c.y);
    pont.OnZChanged(c.z);
    if (c.kind == Kind::Plane) {
      pont.OnKindBoxClicked(KindBox::kHeight, false);  // the number brought back ① and ②
    }
    pont.OnRegister();
    EXPECT_EQ(shell.messages.messages, std::vector<std::string>{c.message});
    EXPECT_EQ(Stored("left.jpg").count, 1);
    EXPECT_EQ(pont.NumberText(), c.number);  // the texts stay
  }

  // The limits themselves are accepted.
  shell.messages.messages.clear();
  // Four digits before the point are the limit in both directions: 9999.999 passes, while 10000
  // was refused above.
  Register("left.jpg", 1, 1, Kind::PlaneAndHeight, "6", "9999.999", "-9999.999", "0");
  EXPECT_TRUE(shell.messages.messages.empty());
  EXPECT_EQ(pont.XText(), " 9999.999");
  EXPECT_EQ(Stored("left.jpg").count, 2);
}

TEST_F(DialogPontTest, RegisterRefusesTheFiftyFirstPoint) {
  OpenTwoPhotos();
  std::array<ControlPoint, StoreLimits::maxControlPoints> points{};
  KindLists lists{};
  // Fills the table directly in the store with pass points numbered from 100, each without
  // coordinates and listed under its kind by its position.
  for (int i = 0; i < StoreLimits::maxControlPoints; ++i) {
    points[i] = {100 + i, 1, 1, kOpenCoordinate, kOpenCoordinate, kOpenCoordinate};
    lists[KindIndex(Kind::PassPoint)].indices[i] = i;
  }
  lists[KindIndex(Kind::PassPoint)].count = StoreLimits::maxControlPoints;
  shell.state->store()->SetControlPoints(
      "left.jpg", StoreLimits::maxControlPoints, points.data(), lists);
  // 7 is not among the stored numbers, so the full table is the reason for the refusal and not a
  // duplicate.
  Register("left.jpg", 5, 5, Kind::PassPoint, "7", "", "", "");
  EXPECT_EQ(shell.messages.messages, std::vector<std::string>{"標定点数が設定値を超過しました！"});
  EXPECT_EQ(Stored("left.jpg").count, StoreLimits::maxControlPoints);
  // The last lines of the list are in view.
  EXPECT_EQ(pont.PointListTopLine(), StoreLimits::maxControlPoints + 1 - 6);
}

TEST_F(DialogPontTest, NumberFieldBringsBackRegisteredPointsAndKeepsTheChosenKind) {
  OpenTwoPhotos();
  Register("right.jpg", 10, 10, Kind::PlaneAndHeight, "12", "1.5", "2.5", "3.5");
  Register("right.jpg", 10, 10, Kind::XZ, "8", "4", "", "6");
  // The numbers typed below are registered on the right photo only, so bringing them back here
  // shows that the search is not limited to the current photo.
  shell.state->DispatchPick("left.jpg", 20, 20);

  ChooseKind(Kind::Height);
  pont.OnNumberFocus();
  // No point 1 is registered, so the kind stays.
  pont.OnNumberChanged("1");  // a first digit: Height is remembered
  EXPECT_EQ(pont.SelectedKind(), Kind::Height);
  pont.OnNumberChanged("12");  // registered on the other photo
  EXPECT_EQ(pont.SelectedKind(), Kind::PlaneAndHeight);
  EXPECT_EQ(pont.XText(), "    1.500");
  EXPECT_EQ(pont.YText(), "    2.500");
  EXPECT_EQ(pont.ZText(), "    3.500");
  // While "12" was in the field the kind was that of point 12. Once the number matches nothing,
  // Height returns and the coordinates that were filled in go away.
  pont.OnNumberChanged("123");  // a new number: the kind chosen before typing comes back
  EXPECT_EQ(pont.SelectedKind(), Kind::Height);
  EXPECT_EQ(pont.XText() + pont.YText() + pont.ZText(), "");

  // "%li": a leading 0 is octal, so "010" is point 8.
  pont.OnNumberFocus();
  EXPECT_EQ(pont.NumberText(), "");
  // Read as octal, 010 is 1 x 8 + 0 = 8, the XZ point registered above.
  pont.OnNumberChanged("010");
  EXPECT_EQ(pont.SelectedKind(), Kind::XZ);
  EXPECT_EQ(pont.XText(), "    4.000");
  // Point 8 has no Y. The open coordinate is shown as an empty field and not as -999.999.
  EXPECT_EQ(pont.YText(), "");
  EXPECT_EQ(pont.ZText(), "    6.000");

  // The field takes four characters.
  pont.OnNumberChanged("12345");
  EXPECT_EQ(pont.NumberText(), "1234");
  EXPECT_TRUE(shell.messages.messages.empty());
}

TEST_F(DialogPontTest, TypingADifferentCoordinateOfARegisteredNumberIsRefused) {
  OpenTwoPhotos();
  Register("right.jpg", 10, 10, Kind::PlaneAndHeight, "12", "1.5", "2.5", "3.5");
  shell.state->DispatchPick("left.jpg", 20, 20);
  pont.OnNumberFocus();
  pont.OnNumberChanged("12");
  // The field shows "    1.500" and the user types "1.5": values are compared, not texts.
  pont.OnXChanged("1.5");  // the stored value itself passes
  EXPECT_TRUE(shell.messages.messages.empty());
  pont.OnYChanged("9");
  EXPECT_EQ(shell.messages.messages,
            std::vector<std::string>{"登録済みの標定点データと異なります！"});
  // The refused text is replaced by the stored value, so the form keeps agreeing with the
  // registered point.
  EXPECT_EQ(pont.YText(), "    2.500");
  // A new number takes any value.
  shell.messages.messages.clear();
  // 13 is not registered on either photo, so there is nothing to compare the typed Z with.
  pont.OnNumberChanged("13");
  pont.OnZChanged("9");
  EXPECT_TRUE(shell.messages.messages.empty());
  EXPECT_EQ(pont.ZText(), "9");
}

TEST_F(DialogPontTest, DeleteChecksTheKindAndRenumbersTheKindLists) {
  OpenTwoPhotos();
  Register("left.jpg", 1, 1, Kind::PlaneAndHeight, "1", "1", "1", "1");
  Register("left.jpg", 2, 2, Kind::PassPoint, "2", "", "", "");
  Register("left.jpg", 3, 3, Kind::Height, "3", "", "", "3");
  Register("left.jpg", 4, 4, Kind::PassPoint, "4", "", "", "");
  shell.messages.messages.clear();

  pont.OnNumberFocus();
  pont.OnNumberChanged("2");  // brings back the pass point kind, which the user changes
  EXPECT_EQ(pont.SelectedKind(), Kind::PassPoint);
  // Point 2 is stored as a pass point. With XZ chosen the deletion finds no such point of that
  // kind, and the message names the kind that was asked for.
  pont.OnKindBoxClicked(KindBox::kXZ, true);
  pont.OnDelete();
  EXPECT_EQ(shell.messages.messages,
            std::vector<std::string>{"指定された標定点は基準点XZに登録されていません！"});
  EXPECT_EQ(Stored("left.jpg").count, 4);

  shell.messages.messages.clear();
  pont.OnNumberChanged("9");
  pont.OnDelete();
  EXPECT_EQ(shell.messages.messages,
            std::vector<std::string>{"指定された標定点は登録されていません！"});

  shell.messages.messages.clear();
  // The point is deleted from the left photo. A higher count on the right window shows that the
  // repaint is not limited to the photo changed.
  const int repaints = shell.frame.WindowOf(right)->repaints;
  ChooseKind(Kind::PassPoint);
  pont.OnNumberChanged("2");
  pont.OnDelete();
  EXPECT_TRUE(shell.messages.messages.empty());
  EXPECT_GT(shell.frame.WindowOf(right)->repaints, repaints);  // all photos are repainted
  const Table table = Stored("left.jpg");
  ASSERT_EQ(table.count, 3);
  // With point 2 gone from position 1, point 3 moves from position 2 to 1 and point 4 from 3 to 2.
  // The kind lists hold positions and have to follow: the pass points go from {1, 3} to {2}.
  EXPECT_EQ(table.points[1].number, 3);
  EXPECT_EQ(table.lists[KindIndex(Kind::PlaneAndHeight)].indices[0], 0);
  EXPECT_EQ(table.lists[KindIndex(Kind::Height)].indices[0], 1);
  ASSERT_EQ(table.lists[KindIndex(Kind::PassPoint)].count, 1);
  EXPECT_EQ(table.lists[KindIndex(Kind::PassPoint)].indices[0], 2);
  EXPECT_EQ(pont.PointListText(),
            "    1,     1.000,     1.000,     1.000,      1,      1\r\n"
            "    3,  -999.999,  -999.999,     3.000,      3,      3\r\n"
            "    4,  -999.999,  -999.999,  -999.999,      4,      4\r\n");
}

TEST_F(DialogPontTest, ModeBoxesSwitchCaptionsAndOptions) {
  OpenTwoPhotos();
  EXPECT_STREQ(pont.ModeCaption(), "単写真標定");
  EXPECT_EQ(pont.ModeCaptionWidth(), 78);
  // Checked before the mode changes, so that the switch can be seen to clear the box and not just
  // hide it.
  pont.OnInternalClicked(true);
  pont.OnModeClicked();
  EXPECT_FALSE(pont.singlePhotoMode);
  EXPECT_STREQ(pont.ModeCaption(), "外部標定要素をすべて連立させた解析");
  EXPECT_EQ(pont.ModeCaptionWidth(), 222);
  EXPECT_FALSE(pont.InternalShown() || pont.InternalEnabled() || pont.InternalChecked());
  EXPECT_FALSE(pont.RelativeShown() || pont.RelativeEnabled() || pont.relativeMode);
  pont.OnModeClicked();
  EXPECT_TRUE(pont.singlePhotoMode);
  EXPECT_EQ(pont.ModeCaptionWidth(), 78);
  EXPECT_TRUE(pont.InternalShown() && pont.InternalEnabled() && pont.RelativeEnabled());

  // The relative mode locks the boxes for the mode and for the internal elements until it is left
  // again.
  pont.OnRelativeClicked(true);
  EXPECT_TRUE(pont.relativeMode);
  EXPECT_FALSE(pont.ModeEnabled());
  EXPECT_FALSE(pont.InternalEnabled());
  pont.OnRelativeClicked(false);
  EXPECT_TRUE(pont.ModeEnabled() && pont.InternalEnabled());

  // A new window starts in single-photo mode whatever the last one showed.
  pont.OnModeClicked();
  pont.OnReturn();
  EXPECT_FALSE(pont.IsWindowOpen());
  shell.state->OnCommand(kCmdPhotoOrientation);
  EXPECT_TRUE(pont.singlePhotoMode);
  EXPECT_STREQ(pont.ModeCaption(), "単写真標定");
}

TEST_F(DialogPontTest, AnalyseChecksFirstAndClosesTheAxisDisplay) {
  OpenTwoPhotos();
  shell.state->switches.showAxes = true;
  shell.OpenTool(ToolDialogKind::kAxisDisplay);
  Register("left.jpg", 1, 1, Kind::PlaneAndHeight, "1", "1", "1", "1");
  // Drops the entry for opening the axis display; what the log holds afterwards comes from the
  // analysis.
  shell.toolLog.clear();

  pont.OnAnalyse();
  EXPECT_EQ(shell.messages.messages,
            std::vector<std::string>{"平面標高基準点を３点以上設定してください！"});
  // The axis display is closed and its switch turned off although the analysis is then refused for
  // having one point instead of three.
  EXPECT_EQ(shell.toolLog, std::vector<std::string>{"AXIS:close"});
  EXPECT_FALSE(shell.state->switches.showAxes);
  EXPECT_TRUE(dialogs.shownTexts.empty());

  struct Case {
    const char* name;
    bool single;
    bool relative;
    const char* message;
  };
  // The other two analyses look at both photos. Neither has enough points, and the message names
  // "right.jpg", the one registered first.
  const Case cases[] = {
      {"Simultaneous",
       false,
       false,
       "「right.jpg」で標定点数が不足しています。以下のとおり設定してください！\r\n\r\n・平面標高基"
       "準点３点 以上\r\n・平面標高基準点２点＋その他の基準点２点以上\r\n\r\nなお、平面標高基準"
       "点以外は複数の写真で参照されている必要があります。"},
      {"Relative",
       true,
       true,
       "「right.jpg」でパスポイント数が不足しています。５点以上設定してください！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shell.messages.messages.clear();
    // The handler toggles, so it is called only when the mode differs. It comes before the
    // relative box, because checking that box disables the mode.
    if (pont.singlePhotoMode != c.single) {
      pont.OnModeClicked();
    }
    pont.OnRelativeClicked(c.relative);
    pont.OnAnalyse();
    EXPECT_EQ(shell.messages.messages, std::vector<std::string>{c.message});
  }

  // Without a current photo nothing is closed.
  CDialog_PONT fresh(shell.state.get(), &dialogs);
  shell.messages.messages.clear();
  shell.toolLog.clear();
  fresh.OnAnalyse();
  EXPECT_EQ(shell.messages.messages,
            std::vector<std::string>{"いずれかの写真を選択してください！"});
  EXPECT_TRUE(shell.toolLog.empty());
}

// A user's single-photo orientation: six points picked where the camera sees them, typed in,
// registered, analysed and confirmed; the stored orientation is the truth.
TEST_F(DialogPontTest, SinglePhotoOrientationFromRegisteredPointsFindsTheCamera) {
  const support::ScenePhoto scene = support::FacadePhoto("facade.jpg", 10.0, 15.0, 2.0);
  CMyTavrixDoc* document = shell.NewImage("/photos/facade.jpg");
  ASSERT_NE(document, nullptr);
  CData* store = shell.state->store();
  // The photo starts from the scene's approximate orientation. The true one is used just for
  // computing pixels and for the final comparison, so a match has to come from the analysis.
  ASSERT_EQ(store->AddPhoto("facade.jpg", scene.start), 1);
  store->ResetPhotoData("facade.jpg");
  // The photo was added to the store by hand, so the marks for a registered photo are set by hand
  // too.
  document->registered = 1;
  store->allRegistered = 1;
  shell.state->OnCommand(kCmdPhotoOrientation);
  ASSERT_EQ(pont.CurrentPhoto(), "facade.jpg");

  for (const support::GroundPoint& point : support::ObjectPoints(6, 1, Kind::PlaneAndHeight)) {
    int px = 0;
    int py = 0;
    // Gives the whole-number pixel at which the true camera sees the point. Together with
    // coordinates typed to three decimals this rounding is why the result is compared within
    // tolerances.
    ASSERT_TRUE(support::PixelOf(scene.truth, point.X, point.Y, point.Z, &px, &py));
    Register("facade.jpg",
             px,
             py,
             Kind::PlaneAndHeight,
             std::to_string(point.number),
             Format("%.3f", point.X),
             Format("%.3f", point.Y),
             Format("%.3f", point.Z));
  }
  ASSERT_TRUE(shell.messages.messages.empty());
  // The answer has to be queued before the analysis, which asks for it while OnAnalyse() is still
  // running.
  dialogs.resultAnswers.push_back(1);  // 登録
  pont.OnAnalyse();
  ASSERT_EQ(dialogs.shownTexts.size(), 1u);
  EXPECT_TRUE(shell.messages.messages.empty());
  PhotoEntry stored;
  std::string name = "facade.jpg";
  store->GetPhoto(-1, &name, &stored);
  EXPECT_NEAR(stored.X0, scene.truth.X0, 0.05);
  EXPECT_NEAR(stored.Y0, scene.truth.Y0, 0.05);
  EXPECT_NEAR(stored.Z0, scene.truth.Z0, 0.05);
  EXPECT_NEAR(stored.omega, scene.truth.omega, 0.2);
  EXPECT_NEAR(stored.kappa, scene.truth.kappa, 0.2);
  EXPECT_TRUE(pont.IsWindowOpen());

  // "登録" gave the photo the residuals of its six points; the next point registered drops them.
  auto overlay = std::make_unique<OverlayData>();
  ASSERT_EQ(store->GetOverlayData(-1, &name, overlay.get()), 1);
  EXPECT_EQ(overlay->residualCount, 6);
  // With the residuals displayed, dropping them changes what the window shows, so a repaint is
  // expected as well.
  shell.state->switches.showResiduals = true;
  const int repaints = shell.frame.WindowOf(document)->repaints;
  // Even a pass point, which brings no coordinates, changes the set of points that the residuals
  // were computed for.
  Register("facade.jpg", 1500, 1000, Kind::PassPoint, "7", "", "", "");
  ASSERT_EQ(store->GetOverlayData(-1, &name, overlay.get()), 1);
  EXPECT_EQ(overlay->residualCount, 0);
  EXPECT_GT(shell.frame.WindowOf(document)->repaints, repaints);
}

}  // namespace
}  // namespace tavrix

namespace tavrix {
namespace {

// 登録 and 削除 of orientation points and 登録 of an orientation result are steps of the undo
// history: undone and redone, the photos save the bytes they saved before and after, and the
// open dialog lists the restored points.
TEST_F(DialogPontTest, PointsAndOrientationResultsUndoAndRedoToTheSavedBytes) {
  const support::ScenePhoto scene = support::FacadePhoto("facade.jpg", 10.0, 15.0, 2.0);
  CMyTavrixDoc* document = shell.NewImage("/photos/facade.jpg");
  ASSERT_NE(document, nullptr);
  CData* store = shell.state->store();
  ASSERT_EQ(store->AddPhoto("facade.jpg", scene.start), 1);
  store->ResetPhotoData("facade.jpg");
  document->registered = 1;
  store->allRegistered = 1;
  shell.state->OnCommand(kCmdPhotoOrientation);

  // states[k] holds the saved bytes after k registrations, with states[0] the photo without
  // points. The undo loop at the end walks back through this list.
  std::vector<std::string> states = {support::SavedFiles(store)};
  for (const support::GroundPoint& point : support::ObjectPoints(6, 1, Kind::PlaneAndHeight)) {
    int px = 0;
    int py = 0;
    ASSERT_TRUE(support::PixelOf(scene.truth, point.X, point.Y, point.Z, &px, &py));
    Register("facade.jpg",
             px,
             py,
             Kind::PlaneAndHeight,
             std::to_string(point.number),
             Format("%.3f", point.X),
             Format("%.3f", point.Y),
             Format("%.3f", point.Z));
    states.push_back(support::SavedFiles(store));
  }
  // A refused 登録 (the number is registered with other coordinates) records nothing.
  Register("facade.jpg", 10, 10, Kind::PlaneAndHeight, "1", "99", "99", "99");
  EXPECT_EQ(shell.state->undo()->UndoCount(), 6);

  dialogs.resultAnswers.push_back(1);  // 登録
  pont.OnAnalyse();
  const std::string oriented = support::SavedFiles(store);
  // Makes sure that confirming the result changed the saved bytes; otherwise the undo check below
  // would pass without undoing anything.
  ASSERT_NE(oriented, states.back());
  EXPECT_EQ(shell.state->UndoMenuText(), "元に戻す：標定結果の登録");
  dialogs.resultAnswers.push_back(2);  // ｷｬﾝｾﾙ: nothing to undo
  pont.OnAnalyse();
  // Six registrations and one confirmed result; the cancelled analysis adds no step.
  EXPECT_EQ(shell.state->undo()->UndoCount(), 7);

  shell.state->OnCommand(kCmdEditUndo);
  // Undoing the result gives the bytes from after the sixth registration, so the points themselves
  // are untouched.
  EXPECT_EQ(support::SavedFiles(store), states.back());
  shell.state->OnCommand(kCmdEditRedo);
  EXPECT_EQ(support::SavedFiles(store), oriented);

  ChooseKind(Kind::PlaneAndHeight);
  // Typing the number of a registered point brings back its kind, which the deletion requires to
  // match.
  pont.OnNumberChanged("3");
  pont.OnDelete();
  const std::string deleted = support::SavedFiles(store);
  const std::string deletedList = pont.PointListText();
  EXPECT_EQ(shell.state->UndoMenuText(), "元に戻す：標定点の削除");
  shell.state->OnCommand(kCmdEditUndo);
  EXPECT_EQ(support::SavedFiles(store), oriented);
  EXPECT_NE(pont.PointListText(), deletedList);  // the open dialog lists point 3 again
  shell.state->OnCommand(kCmdEditRedo);
  EXPECT_EQ(support::SavedFiles(store), deleted);
  EXPECT_EQ(pont.PointListText(), deletedList);

  // Back through the result to each registration.
  shell.state->OnCommand(kCmdEditUndo);
  shell.state->OnCommand(kCmdEditUndo);
  // On entry to each round k registrations are in force: the bytes are compared first, then one
  // registration is undone. The round with k = 1 leaves the photo without points, as checked after
  // the loop.
  for (int k = 6; k > 0; --k) {
    EXPECT_EQ(support::SavedFiles(store), states[static_cast<std::size_t>(k)]);
    EXPECT_EQ(shell.state->UndoMenuText(), "元に戻す：標定点の登録");
    shell.state->OnCommand(kCmdEditUndo);
  }
  EXPECT_EQ(support::SavedFiles(store), states.front());
  EXPECT_FALSE(shell.state->undo()->CanUndo());
}

}  // namespace
}  // namespace tavrix
