// The CCD size correction dialog driven as a user drives it: opened by the main frame, picks
// arriving through it, boxes typed and buttons pressed; the texts, messages, store and registry
// are checked.
#include "settings/dialog_ccd.h"

#include "app/main_frame_state.h"
#include "app/my_tavrix_doc.h"
#include "store/data.h"
#include "support/saved_files.h"
#include "support/shell_fakes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tavrix {
namespace {

// The window side without a toolkit: counts what the logic asks of it.
class CountingWindow final : public CcdWindowPort {
 public:
  void Create() override { ++created; }
  void Destroy() override { ++destroyed; }
  void Activate() override { ++activated; }
  void ShowState() override { ++shown; }

  int created = 0;
  int destroyed = 0;
  int activated = 0;
  int shown = 0;
};

struct Pixel {
  int x;
  int y;
};

// One registered 3000 x 2000 photo "staff.jpg" (f 6.5, CCD 7.066 x 5.3) in a photo window of the
// main frame state, with the CCD dialog registered in place of the recording fake.
class DialogCcdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(shell_.RegisteredPhoto("staff.jpg"), nullptr);
    dialog_ = std::make_unique<CDialog_CCD>(shell_.state.get());
    dialog_->AttachWindow(&window_);
    shell_.state->RegisterToolDialog(ToolDialogKind::kCcdCorrection, dialog_.get());
  }

  void TearDown() override {
    shell_.state->RegisterToolDialog(ToolDialogKind::kCcdCorrection, nullptr);
  }

  void Open() { shell_.state->OnCommand(kCmdCcdCorrection); }

  // Picks the top end and locks it, then picks the bottom end.
  void PickStaff(Pixel top, Pixel bottom) {
    shell_.state->DispatchPick("staff.jpg", top.x, top.y);
    dialog_->OnLockClicked(CDialog_CCD::kTop);
    shell_.state->DispatchPick("staff.jpg", bottom.x, bottom.y);
  }

  PhotoEntry Photo() {
    PhotoEntry values;
    std::string name = "staff.jpg";
    EXPECT_EQ(shell_.state->store()->GetPhoto(-1, &name, &values), 1);
    return values;
  }

  std::vector<std::string>& Messages() { return shell_.messages.messages; }

  support::ShellFixture shell_;
  CountingWindow window_;
  std::unique_ptr<CDialog_CCD> dialog_;
};

TEST_F(DialogCcdTest, OpeningClosesTheOtherToolsAndShowsThePhotosCamera) {
  shell_.OpenTool(ToolDialogKind::kPhotoOrientation);
  shell_.OpenTool(ToolDialogKind::kManagement);
  shell_.state->switches.showAxes = true;
  shell_.state->switches.showSettingFigure = true;

  Open();

  EXPECT_EQ(shell_.toolLog, (std::vector<std::string>{"PONT:close", "METRY3:close"}));
  EXPECT_FALSE(shell_.state->switches.showAxes);
  EXPECT_FALSE(shell_.state->switches.showSettingFigure);
  EXPECT_TRUE(dialog_->IsWindowOpen());
  EXPECT_EQ(window_.created, 1);
  EXPECT_EQ(dialog_->Caption(), "ＣＣＤサイズ補正：staff.jpg");
  EXPECT_EQ(dialog_->PhotoName(), "staff.jpg");
  EXPECT_EQ(dialog_->Text(CDialog_CCD::kFocal), "    6.500");
  EXPECT_EQ(dialog_->Text(CDialog_CCD::kWidth), "    7.066");
  EXPECT_EQ(dialog_->Text(CDialog_CCD::kHeight), "    5.300");
  EXPECT_EQ(dialog_->LockLabel(CDialog_CCD::kTop), "記録");
  EXPECT_EQ(dialog_->LockLabel(CDialog_CCD::kBottom), "記録");

  // The command again only activates the window.
  Open();
  EXPECT_EQ(window_.created, 1);
  EXPECT_EQ(window_.activated, 1);
}

TEST_F(DialogCcdTest, StaffExampleComputesAndRegistersTheCamera) {
  Open();
  PickStaff({100, 50}, {340, 370});
  EXPECT_EQ(dialog_->Text(CDialog_CCD::kTopX), "   100");
  EXPECT_EQ(dialog_->Text(CDialog_CCD::kTopY), "    50");
  EXPECT_EQ(dialog_->Text(CDialog_CCD::kBottomX), "   340");
  EXPECT_EQ(dialog_->Text(CDialog_CCD::kBottomY), "   370");
  dialog_->SetText(CDialog_CCD::kStaffLength, "2.0");
  dialog_->SetText(CDialog_CCD::kDistance, "10.0065");

  ASSERT_TRUE(dialog_->OnCalculateClicked());
  EXPECT_EQ(dialog_->Text(CDialog_CCD::kWidth), "    9.750");
  EXPECT_EQ(dialog_->Text(CDialog_CCD::kHeight), "    6.500");
  EXPECT_TRUE(Messages().empty());
  EXPECT_DOUBLE_EQ(Photo().cw, 7.066);  // 計算 stores nothing
  EXPECT_TRUE(shell_.registry.writes.empty());

  // ﾚｼﾞｽﾄﾘに記録 with other tools open and their switches set.
  shell_.OpenTool(ToolDialogKind::kAxisDisplay);
  shell_.OpenTool(ToolDialogKind::kMeasurement);
  shell_.state->switches.showMeasurement = true;
  shell_.state->switches.showAxes = true;
  shell_.toolLog.clear();
  const int repaints = shell_.frame.windows.front()->port.repaints;

  ASSERT_TRUE(dialog_->OnRegistryClicked());
  const PhotoEntry photo = Photo();
  EXPECT_DOUBLE_EQ(photo.cf, 6.5);
  EXPECT_NEAR(photo.cw, 9.75, 1e-12);
  EXPECT_NEAR(photo.ch, 6.5, 1e-12);
  EXPECT_NEAR(photo.cx0, 4.875, 1e-12);
  EXPECT_NEAR(photo.cy0, 3.25, 1e-12);
  EXPECT_DOUBLE_EQ(photo.Y0, -15.0);  // the exterior orientation stays
  EXPECT_DOUBLE_EQ(photo.omega, -90.0);
  ASSERT_EQ(shell_.registry.writes.size(), 5u);
  const char* const keys[] = {"cf", "cw", "ch", "cx0", "cy0"};
  const char* const values[] = {"    6.500", "    9.750", "    6.500", "    4.875", "    3.250"};
  for (size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(shell_.registry.writes[k].section, "CAMDAT");
    EXPECT_EQ(shell_.registry.writes[k].key, keys[k]);
    EXPECT_EQ(shell_.registry.writes[k].value, values[k]);
  }
  EXPECT_EQ(Messages(), (std::vector<std::string>{"レジストリに記録しました！"}));
  EXPECT_EQ(shell_.toolLog, (std::vector<std::string>{"AXIS:close", "METRY1:close"}));
  EXPECT_FALSE(shell_.state->switches.showMeasurement);
  EXPECT_FALSE(shell_.state->switches.showAxes);
  EXPECT_FALSE(shell_.state->switches.showSettingFigure);
  EXPECT_TRUE(dialog_->IsWindowOpen());  // the dialog stays
  EXPECT_GT(shell_.frame.windows.front()->port.repaints, repaints);
}

// Staff ends and typed values that the dialog accepts or refuses. Every case starts from f 6.5,
// L 2.0 and D 10.0065; each accepted staff is 400 pixels long, as in the example.
TEST_F(DialogCcdTest, AcceptsAnyStaffWithLengthAndRefusesInputThatGivesNoCamera) {
  struct Case {
    const char* what;
    Pixel top;
    Pixel bottom;
    int box;  // typed box, or -1
    const char* text;
    bool accepted;
    const char* width;  // when accepted
  };
  const Case cases[] = {
      {"vertical staff", {100, 50}, {100, 450}, -1, "", true, "    9.750"},
      {"horizontal staff", {100, 50}, {500, 50}, -1, "", true, "    9.750"},
      {"ends at pixel 0", {0, 0}, {240, 320}, -1, "", true, "    9.750"},
      {"both ends one pixel", {100, 50}, {100, 50}, -1, "", false, nullptr},
      {"distance inside the focal length",
       {100, 50},
       {340, 370},
       CDialog_CCD::kDistance,
       "0.005",
       false,
       nullptr},
      {"distance equal to the focal length",
       {100, 50},
       {340, 370},
       CDialog_CCD::kDistance,
       "0.0065",
       false,
       nullptr},
      {"empty staff length", {100, 50}, {340, 370}, CDialog_CCD::kStaffLength, "", false, nullptr},
      {"distance not a number",
       {100, 50},
       {340, 370},
       CDialog_CCD::kDistance,
       "abc",
       false,
       nullptr},
      {"negative staff length",
       {100, 50},
       {340, 370},
       CDialog_CCD::kStaffLength,
       "-2",
       false,
       nullptr},
      {"focal length 0", {100, 50}, {340, 370}, CDialog_CCD::kFocal, "0", false, nullptr},
      {"focal length nan", {100, 50}, {340, 370}, CDialog_CCD::kFocal, "nan", false, nullptr},
      {"focal length inf", {100, 50}, {340, 370}, CDialog_CCD::kFocal, "inf", false, nullptr},
      {"distance 1e308", {100, 50}, {340, 370}, CDialog_CCD::kDistance, "1e308", false, nullptr},
      // g = 1e-17 m: a size of 1.02e19 mm, no camera's.
      {"distance a hair beyond the focal length",
       {100, 50},
       {340, 370},
       CDialog_CCD::kDistance,
       "0.00650000000000001",
       false,
       nullptr},
      {"focal length beyond 10000 mm",
       {100, 50},
       {340, 370},
       CDialog_CCD::kFocal,
       "10000.5",
       false,
       nullptr},
      {"size below 0.001 mm",
       {100, 50},
       {340, 370},
       CDialog_CCD::kStaffLength,
       "1e-7",
       false,
       nullptr},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (dialog_->IsLocked(CDialog_CCD::kTop)) {
      dialog_->OnLockClicked(CDialog_CCD::kTop);
    }
    PickStaff(c.top, c.bottom);
    dialog_->SetText(CDialog_CCD::kStaffLength, "2.0");
    dialog_->SetText(CDialog_CCD::kDistance, "10.0065");
    if (c.box >= 0) {
      dialog_->SetText(c.box, c.text);
    }
    Messages().clear();

    EXPECT_EQ(dialog_->OnCalculateClicked(), c.accepted);
    if (c.accepted) {
      EXPECT_TRUE(Messages().empty());
      EXPECT_EQ(dialog_->Text(CDialog_CCD::kWidth), c.width);
    } else {
      EXPECT_EQ(Messages(), (std::vector<std::string>{"入力データーに誤りがあります！"}));
      EXPECT_EQ(dialog_->Text(CDialog_CCD::kWidth), "    7.066");
      EXPECT_FALSE(dialog_->OnRegistryClicked());
      EXPECT_DOUBLE_EQ(Photo().cw, 7.066);
      EXPECT_TRUE(shell_.registry.writes.empty());
    }
  }
}

TEST_F(DialogCcdTest, UnlockedPairsFollowPicksAndTheLockButtonCycles) {
  Open();
  shell_.state->DispatchPick("staff.jpg", 100, 50);
  // One pick fills both unlocked pairs: a staff of one pixel.
  EXPECT_EQ(dialog_->Text(CDialog_CCD::kTopX), "   100");
  EXPECT_EQ(dialog_->Text(CDialog_CCD::kBottomX), "   100");
  EXPECT_EQ(dialog_->Text(CDialog_CCD::kBottomY), "    50");
  dialog_->SetText(CDialog_CCD::kStaffLength, "2.0");
  dialog_->SetText(CDialog_CCD::kDistance, "10.0065");
  EXPECT_FALSE(dialog_->OnCalculateClicked());
  EXPECT_EQ(Messages(), (std::vector<std::string>{"入力データーに誤りがあります！"}));

  dialog_->OnLockClicked(CDialog_CCD::kTop);
  EXPECT_TRUE(dialog_->IsLocked(CDialog_CCD::kTop));
  EXPECT_EQ(dialog_->LockLabel(CDialog_CCD::kTop), "削除");
  // A pick without a position empties only the unlocked pair.
  shell_.state->DispatchPick("staff.jpg", -1, -1);
  EXPECT_EQ(dialog_->Text(CDialog_CCD::kTopX), "   100");
  EXPECT_EQ(dialog_->Text(CDialog_CCD::kBottomX), "");
  EXPECT_EQ(dialog_->Text(CDialog_CCD::kBottomY), "");

  // Unlocking empties the pair; the next press locks it again.
  dialog_->OnLockClicked(CDialog_CCD::kTop);
  EXPECT_FALSE(dialog_->IsLocked(CDialog_CCD::kTop));
  EXPECT_EQ(dialog_->LockLabel(CDialog_CCD::kTop), "登録");
  EXPECT_EQ(dialog_->Text(CDialog_CCD::kTopX), "");
  EXPECT_EQ(dialog_->Text(CDialog_CCD::kTopY), "");
  dialog_->OnLockClicked(CDialog_CCD::kTop);
  EXPECT_EQ(dialog_->LockLabel(CDialog_CCD::kTop), "削除");

  // A pick returns the focal length box to the photo's value.
  dialog_->SetText(CDialog_CCD::kFocal, "8");
  shell_.state->DispatchPick("staff.jpg", 7, 9);
  EXPECT_EQ(dialog_->Text(CDialog_CCD::kFocal), "    6.500");
  EXPECT_EQ(dialog_->Text(CDialog_CCD::kBottomX), "     7");

  // Values and locks survive the window; a new window labels the locked pair 削除.
  dialog_->OnCloseClicked();
  EXPECT_FALSE(dialog_->IsWindowOpen());
  EXPECT_EQ(window_.destroyed, 1);
  Open();
  EXPECT_TRUE(dialog_->IsLocked(CDialog_CCD::kTop));
  EXPECT_EQ(dialog_->LockLabel(CDialog_CCD::kTop), "削除");
  EXPECT_EQ(dialog_->LockLabel(CDialog_CCD::kBottom), "記録");
  EXPECT_EQ(dialog_->Text(CDialog_CCD::kBottomY), "     9");
}

TEST_F(DialogCcdTest, RegisteredCameraUndoesInTheStoreWhileTheRegistryStaysWritten) {
  Open();
  PickStaff({100, 50}, {340, 370});
  dialog_->SetText(CDialog_CCD::kStaffLength, "2.0");
  dialog_->SetText(CDialog_CCD::kDistance, "10.0065");
  CData* store = shell_.state->store();
  const std::string before = support::SavedFiles(store);
  ASSERT_TRUE(dialog_->OnRegistryClicked());
  const std::string after = support::SavedFiles(store);
  ASSERT_NE(after, before);
  const std::size_t writes = shell_.registry.writes.size();
  EXPECT_GT(writes, 0u);
  EXPECT_EQ(shell_.state->UndoMenuText(), "元に戻す：ＣＣＤサイズ補正");

  shell_.state->OnCommand(kCmdEditUndo);
  EXPECT_EQ(support::SavedFiles(store), before);
  EXPECT_EQ(dialog_->Text(CDialog_CCD::kWidth), "    7.066");  // the open dialog shows it
  EXPECT_EQ(shell_.registry.writes.size(), writes);
  shell_.state->OnCommand(kCmdEditRedo);
  EXPECT_EQ(support::SavedFiles(store), after);
  EXPECT_EQ(dialog_->Text(CDialog_CCD::kWidth), "    9.750");
}

}  // namespace
}  // namespace tavrix
