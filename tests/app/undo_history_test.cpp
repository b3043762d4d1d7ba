// 元に戻す and やり直し through the main frame state, with the coordinate management dialog, the
// survey commands and the exterior orientation command run as a user runs them: every step
// undone and redone leaves the store saving exactly the bytes it saved before and after.
#include "app/undo_history.h"

#include "app/commands.h"
#include "app/main_frame_state.h"
#include "settings/dialog_camdat.h"
#include "settings/dialog_exdat.h"
#include "store/data.h"
#include "support/saved_files.h"
#include "support/scripted_settings_dialog_port.h"
#include "support/shell_fakes.h"
#include "support/temp_folder.h"
#include "tools/dialog_metry3.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tavrix {
namespace {

using Dialog = CDialog_METRY3;

// Two registered photos "left" and "right" in photo windows ("right" active) of a main frame
// state with the real coordinate management dialog, scripted settings dialogs and a clock the
// test steps.
class UndoTest : public ::testing::Test {
 protected:
  // Replaces the shell fixture's state with one that also has the scripted settings dialogs. The
  // frame has to be pointed at the new state before a photo is registered, since the two are set
  // separately here.
  UndoTest() {
    MainFramePorts ports;
    ports.messages = &shell_.messages;
    ports.fileDialogs = &shell_.files;
    ports.frame = &shell_.frame;
    ports.questions = &shell_.questions;
    ports.registry = &shell_.registry;
    ports.settingsDialogs = &settingsDialogs_;
    shell_.tools.clear();
    shell_.state = std::make_unique<CMainFrameState>(ports);
    shell_.frame.state = shell_.state.get();
    // The history reads nowMs_ instead of the real time, so time stands still until a test
    // advances it and the grouping of steps doesn't depend on how fast the test runs.
    shell_.state->undo()->SetClock([this] { return nowMs_; });
    shell_.RegisteredPhoto("left");
    shell_.RegisteredPhoto("right");
    // Made only after the state has been replaced, because the dialog is given the raw pointer of
    // the state it works on.
    dialog_ = std::make_unique<Dialog>(shell_.state.get());
    shell_.state->RegisterToolDialog(ToolDialogKind::kManagement, dialog_.get());
  }

  // dialog_ is declared after shell_ and so is destroyed first; unregistering it here keeps the
  // state from holding a dangling pointer while the members go away.
  ~UndoTest() override { shell_.state->RegisterToolDialog(ToolDialogKind::kManagement, nullptr); }

  CData* store() { return shell_.state->store(); }
  UndoHistory* history() { return shell_.state->undo(); }
  std::string Saved() { return support::SavedFiles(store()); }

  // Six points in a ring around a centre, each linked to the one before, stored on both photos.
  void StoreRing(const RecordedTransform& transform = RecordedTransform()) {
    // Held on the heap because the array has room for the largest permitted table, although only
    // the first six entries are filled.
    auto points = std::make_unique<std::array<RecordedPoint, StoreLimits::maxRecordedPoints>>();
    // X and Y of the points: the corners of a 4 by 3 rectangle, its centre, and a point 2 below
    // the middle of the lower side. Z rises by 0.25 a point, from 0 to 1.25.
    const double xy[6][2] = {{0, 0}, {4, 0}, {4, 3}, {0, 3}, {2, 1.5}, {2, -2}};
    for (int i = 0; i < 6; ++i) {
      RecordedPoint& p = (*points)[static_cast<std::size_t>(i)];
      p.X = xy[i][0];
      p.Y = xy[i][1];
      p.Z = 0.25 * i;
      // Links are zero-based indices and are entered on one side only: the sixth point (i = 5)
      // stores 4, which the dialog shows as point 5, while the fifth stores no link back.
      if (i > 0) p.links[static_cast<std::size_t>(p.linkCount++)] = i - 1;
    }
    // Both photos get the same table. A failed assertion leaves only this helper, not the test
    // that called it.
    for (const char* name : {"left", "right"}) {
      ASSERT_EQ(store()->SetRecordedPoints(name, transform, 6, points->data()), 1);
    }
  }

  void Open() { shell_.state->OnCommand(kCmdManagement); }
  void Undo() { shell_.state->OnCommand(kCmdEditUndo); }
  void Redo() { shell_.state->OnCommand(kCmdEditRedo); }

  support::ShellFixture shell_;
  support::ScriptedSettingsDialogPort settingsDialogs_;
  std::unique_ptr<Dialog> dialog_;
  // In milliseconds; tests only move it forward, by a short amount to stay within a burst and by a
  // long one to end it.
  std::int64_t nowMs_ = 0;
};

// One button press of the management dialog. The name must match the menu text exactly, as it is
// compared after the prefix of the undo and redo items.
struct ManagementStepCase {
  const char* name;  // the step's name in the menu
  std::function<void(Dialog*)> press;
};

TEST_F(UndoTest, EveryManagementStepUndoesAndRedoesToTheSavedBytes) {
  // A transform other than the default, so that the cases run on a table that carries a shift and
  // a rotation which undo must bring back too.
  RecordedTransform shifted;
  shifted.shiftX = 2.5;
  shifted.rotateZ = 30.0;
  const ManagementStepCase cases[] = {
      {"挿入",
       [](Dialog* d) {
         d->SetText(Dialog::kIdNumber, "3");
         d->SetText(Dialog::kPointIds[0], "9");
         d->SetText(Dialog::kPointIds[1], "9");
         d->SetText(Dialog::kPointIds[2], "9");
         d->OnInsertClicked();
       }},
      {"削除",
       [](Dialog* d) {
         d->SetText(Dialog::kIdNumber, "2");
         d->OnDeleteClicked();
       }},
      {"変更",
       [](Dialog* d) {
         // In the ring, point 4 is linked to point 3, so this changes a coordinate and the link
         // target in a single step.
         d->SetText(Dialog::kIdNumber, "4");
         d->SetText(Dialog::kPointIds[2], "7.5");
         d->SetText(Dialog::kLinkIds[0], "1");
         d->OnChangeClicked();
       }},
      {"線消去", [](Dialog* d) { d->OnEraseLinesClicked(); }},
      {"三角網結線", [](Dialog* d) { d->OnNetworkClicked(); }},
      {"更新",
       [](Dialog* d) {
         d->SetText(Dialog::kValueIds[1], "-4.25");
         d->OnUpdateClicked();
       }},
      {"変換", [](Dialog* d) { d->OnConvertClicked(); }},
      {"座標変換値の増減", [](Dialog* d) { d->OnStepClicked(Dialog::kStepIds[2][1]); }},
  };
  for (const ManagementStepCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case with an empty history, so the count of 1 below belongs to this press alone.
    // It also shows that storing the ring and opening the dialog record no step.
    history()->Clear();
    StoreRing(shifted);
    Open();
    // Taken after the dialog is open, so that only the effect of the press lies between the two
    // snapshots.
    const std::string before = Saved();
    c.press(dialog_.get());
    const std::string after = Saved();
    // Without a real change the comparisons after undo and redo would hold trivially, so a press
    // that does nothing stops the test here.
    ASSERT_NE(after, before);
    EXPECT_EQ(history()->UndoCount(), 1);
    EXPECT_EQ(shell_.state->UndoMenuText(), std::string("元に戻す：") + c.name);
    EXPECT_TRUE(shell_.state->QueryCommand(kCmdEditUndo).enabled);
    EXPECT_FALSE(shell_.state->QueryCommand(kCmdEditRedo).enabled);

    Undo();
    EXPECT_EQ(Saved(), before);
    EXPECT_EQ(shell_.state->UndoMenuText(), "元に戻す");
    EXPECT_EQ(shell_.state->RedoMenuText(), std::string("やり直し：") + c.name);
    Redo();
    EXPECT_EQ(Saved(), after);
    // A second undo checks that redo put the step back on the undo side in a usable form.
    Undo();
    EXPECT_EQ(Saved(), before);
  }
  EXPECT_TRUE(shell_.messages.messages.empty());
}

TEST_F(UndoTest, UndoRepaintsThePhotosAndRefreshesTheOpenDialog) {
  StoreRing();
  Open();
  ASSERT_TRUE(dialog_->OnNetworkClicked());
  const std::string connected = dialog_->Text(Dialog::kIdList);
  // Read after the network step, so that only repaints caused by the undo count. The number of
  // repaints is left open; there must be at least one more.
  const int repaints = shell_.frame.windows.front()->port.repaints;
  // Selects the point whose fields are checked after the undo; the network gave way to the plain
  // ring by then, so its link count is 1.
  dialog_->SetText(Dialog::kIdNumber, "6");
  Undo();
  EXPECT_GT(shell_.frame.windows.front()->port.repaints, repaints);
  EXPECT_NE(dialog_->Text(Dialog::kIdList), connected);
  // The fields show the restored point 6, linked only to 5.
  EXPECT_EQ(dialog_->Text(Dialog::kIdLinkCount), " 1");
  // Index 4 in the store, shown one-based.
  EXPECT_EQ(dialog_->Text(Dialog::kLinkIds[0]), " 5");
  Redo();
  EXPECT_EQ(dialog_->Text(Dialog::kIdList), connected);
}

TEST_F(UndoTest, ABurstOfTransformStepsUndoesAsOneStep) {
  StoreRing();
  Open();
  const std::string before = Saved();
  // Four presses 150 ms apart are close enough to merge, so the history holds one step that spans
  // from before the first press to after the last.
  for (int k = 0; k < 4; ++k) {
    nowMs_ += 150;  // key repeat
    ASSERT_TRUE(dialog_->OnKey(Dialog::StepKey::kPageDown));
  }
  const std::string burst = Saved();
  EXPECT_EQ(history()->UndoCount(), 1);

  // A pause ends the burst; another step starts a step of its own.
  nowMs_ += 5000;
  ASSERT_TRUE(dialog_->OnKey(Dialog::StepKey::kRight));
  EXPECT_EQ(history()->UndoCount(), 2);
  // So does any other step in between.
  nowMs_ += 100;
  // Now the third step. The key press that follows comes only 100 ms later, yet it can't join the
  // earlier burst across this step and becomes the fourth.
  dialog_->OnEraseLinesClicked();
  nowMs_ += 100;
  ASSERT_TRUE(dialog_->OnKey(Dialog::StepKey::kRight));
  EXPECT_EQ(history()->UndoCount(), 4);

  // Takes back the last key press, the line erasure and the key press after the pause, which leads
  // back to the end of the burst. One more undo removes its four presses together.
  Undo();
  Undo();
  Undo();
  EXPECT_EQ(Saved(), burst);
  Undo();
  EXPECT_EQ(Saved(), before);
  EXPECT_FALSE(history()->CanUndo());
}

TEST_F(UndoTest, ABurstThatComesBackWhereItStartedLeavesNoStep) {
  StoreRing();
  Open();
  ASSERT_TRUE(dialog_->OnKey(Dialog::StepKey::kUp));
  nowMs_ += 100;
  // The opposite step within the same burst restores the starting content, so the step recorded
  // for the first press has to disappear rather than stay as an undo without effect.
  ASSERT_TRUE(dialog_->OnKey(Dialog::StepKey::kDown));
  EXPECT_FALSE(history()->CanUndo());
}

TEST_F(UndoTest, AHundredStepsDeepTheOldestGoesFirst) {
  StoreRing();
  Open();
  // states[k] is the content after k steps, with the starting content at index 0.
  std::vector<std::string> states = {Saved()};
  for (int k = 0; k < UndoHistory::kDepth + 5; ++k) {
    // Long enough to end a burst; with shorter gaps the clicks would merge and the depth limit
    // would never be reached.
    nowMs_ += 2000;  // each its own step
    ASSERT_TRUE(dialog_->OnStepClicked(Dialog::kStepIds[0][0]));
    states.push_back(Saved());
  }
  EXPECT_EQ(history()->UndoCount(), UndoHistory::kDepth);
  for (int k = 0; k < UndoHistory::kDepth; ++k) Undo();
  EXPECT_FALSE(history()->CanUndo());
  // Five steps more than the depth were made, so the five oldest are gone. With a depth of 100,
  // 105 steps give states 0 to 105, and 100 undos from state 105 end at state 5.
  EXPECT_EQ(Saved(), states[5]);
  for (int k = 0; k < UndoHistory::kDepth; ++k) Redo();
  EXPECT_EQ(Saved(), states.back());
}

TEST_F(UndoTest, RefusedStepsAreNotRecordedAndKeepTheRedoSide) {
  StoreRing();
  Open();
  dialog_->SetText(Dialog::kIdNumber, "2");
  // Two deletions bring the six points down to four, and the undone line erasure then provides a
  // redo step that the refused steps below must not discard.
  ASSERT_TRUE(dialog_->OnDeleteClicked());
  ASSERT_TRUE(dialog_->OnDeleteClicked());
  ASSERT_TRUE(dialog_->OnEraseLinesClicked());
  Undo();
  ASSERT_TRUE(history()->CanRedo());
  // The two deletions, which are still on the undo side.
  const int steps = history()->UndoCount();
  // Four points are too few for the network, and a No. beyond the list changes nothing.
  EXPECT_FALSE(dialog_->OnNetworkClicked());
  EXPECT_EQ(shell_.messages.messages.back(), "記録座標点数が規定数に達していません。！");
  dialog_->SetText(Dialog::kIdNumber, "99");
  EXPECT_FALSE(dialog_->OnDeleteClicked());
  EXPECT_EQ(history()->UndoCount(), steps);
  EXPECT_TRUE(history()->CanRedo());
  EXPECT_EQ(shell_.state->RedoMenuText(), "やり直し：線消去");
}

TEST_F(UndoTest, SurveyOpenAndCloseUndoAndTheSavePromptFollowsTheContent) {
  support::TempFolder folder;
  StoreRing();
  const std::string ring = Saved();
  // Closing the survey result empties the recorded points and is itself a step, so the ring can be
  // brought back.
  ASSERT_TRUE(shell_.state->OnCommand(kCmdSurveyClose));
  const std::string empty = Saved();
  ASSERT_NE(empty, ring);
  EXPECT_EQ(shell_.state->UndoMenuText(), "元に戻す：測量結果を閉じる");
  Undo();
  EXPECT_EQ(Saved(), ring);
  Redo();
  EXPECT_EQ(Saved(), empty);

  // Open a file into the empty table: saved as read.
  auto points = std::make_unique<std::array<RecordedPoint, StoreLimits::maxRecordedPoints>>();
  (*points)[0].X = 1.0;
  (*points)[1].X = 2.0;
  (*points)[1].links[0] = 0;
  (*points)[1].linkCount = 1;
  folder.Write("two.csv", SurveyResultText(2, points->data()));
  // The answer has to be queued before the command runs, because the scripted file dialog takes
  // the path from there.
  shell_.files.answers.push_back(folder.File("two.csv"));
  ASSERT_TRUE(shell_.state->OnCommand(kCmdSurveyOpen));
  const std::string opened = Saved();
  ASSERT_NE(opened, empty);
  EXPECT_EQ(shell_.state->UndoMenuText(), "元に戻す：測量結果を開く");
  EXPECT_FALSE(shell_.state->HasUnsavedRecordedPoints());

  Open();
  ASSERT_TRUE(dialog_->OnEraseLinesClicked());
  // The prompt depends on whether the content equals the file last read, not on whether steps were
  // made: undoing the erasure clears it, and redoing raises it again.
  EXPECT_TRUE(shell_.state->HasUnsavedRecordedPoints());
  Undo();
  EXPECT_FALSE(shell_.state->HasUnsavedRecordedPoints());  // back to the file: no prompt
  Redo();
  EXPECT_TRUE(shell_.state->HasUnsavedRecordedPoints());
  // The first undo takes back the erasure, the second the opening of the file, which leaves the
  // empty table from after the close.
  Undo();
  Undo();
  EXPECT_EQ(Saved(), empty);
  Redo();
  EXPECT_EQ(Saved(), opened);
}

TEST_F(UndoTest, ExteriorOrientationUndoesAndThePhotoIsUnmodifiedAgain) {
  CMyTavrixDoc* right = shell_.frame.windows.back()->document.get();
  // Sets the present content as the saved one, so that the modified state below can come only from
  // the orientation command.
  right->MarkSaved();
  ASSERT_FALSE(right->IsModified());
  const std::string before = Saved();
  // Stands in for the user: it fills two fields and returns 1, on which the command stores the
  // values. The later script returns 2, the result of a cancelled dialog.
  settingsDialogs_.exterior = [](CDialog_ExDAT* dialog) {
    dialog->SetText(CDialog_ExDAT::X0, "12.5");
    dialog->SetText(CDialog_ExDAT::kappa, "3.25");
    return 1;
  };
  ASSERT_TRUE(shell_.state->OnCommand(kCmdExteriorOrientation));
  const std::string after = Saved();
  ASSERT_NE(after, before);
  EXPECT_TRUE(right->IsModified());
  EXPECT_EQ(shell_.state->UndoMenuText(), "元に戻す：外部標定要素");
  Undo();
  EXPECT_EQ(Saved(), before);
  EXPECT_FALSE(right->IsModified());
  Redo();
  EXPECT_EQ(Saved(), after);

  // キャンセル records nothing.
  settingsDialogs_.exterior = [](CDialog_ExDAT*) { return 2; };
  ASSERT_TRUE(shell_.state->OnCommand(kCmdExteriorOrientation));
  // Still the one step from the first run, which the redo put back on the undo side.
  EXPECT_EQ(history()->UndoCount(), 1);
}

TEST_F(UndoTest, CameraSpecificationOfARegisteredPhotoUndoesButRegisteringOneIsNoStep) {
  const std::string before = Saved();
  settingsDialogs_.camera = [](CDialog_CAMDAT* dialog) {
    dialog->SetText(CDialog_CAMDAT::cf, "13");
    dialog->SetText(CDialog_CAMDAT::k1, "0.5");
    dialog->OnOkClicked();
    return 1;
  };
  ASSERT_TRUE(shell_.state->OnCommand(kCmdCameraSpec));
  const std::string after = Saved();
  ASSERT_NE(after, before);
  EXPECT_EQ(shell_.state->UndoMenuText(), "元に戻す：ｶﾒﾗ諸元");
  Undo();
  EXPECT_EQ(Saved(), before);
  Redo();
  EXPECT_EQ(Saved(), after);

  // A new image registered by ｶﾒﾗ諸元 opens a photo: nothing to undo.
  ASSERT_NE(shell_.NewImage("/photos/third"), nullptr);
  // Counted after the new image is opened, so only the camera command, which runs with the same
  // script as before, could add a step.
  const int steps = history()->UndoCount();
  ASSERT_TRUE(shell_.state->OnCommand(kCmdCameraSpec));
  EXPECT_EQ(store()->PhotoNames().size(), 3u);
  EXPECT_EQ(history()->UndoCount(), steps);
}

TEST_F(UndoTest, StepsFollowAPhotoSavedUnderANewName) {
  support::TempFolder folder;
  const std::string before = Saved();
  settingsDialogs_.exterior = [](CDialog_ExDAT* dialog) {
    dialog->SetText(CDialog_ExDAT::Z0, "4.5");
    return 1;
  };
  ASSERT_TRUE(shell_.state->OnCommand(kCmdExteriorOrientation));
  // The document is held by pointer, since its title changes with the save below.
  CMyTavrixDoc* right = shell_.frame.windows.back()->document.get();
  folder.Write("right.jpg", "image");  // copied beside the new file
  right->imagePath = folder.File("right.jpg");
  // Saving under another name renames the photo in the store as well. The orientation step was
  // recorded while the photo was still called "right" and has to find it under the new name.
  ASSERT_TRUE(right->SaveShootingInfoTo(folder.File("renamed.txt")))
      << (shell_.messages.messages.empty() ? "" : shell_.messages.messages.back());
  ASSERT_EQ(right->title(), "renamed.txt");
  const std::string saved = Saved();
  Undo();
  // The renamed photo (now in the last slot) has its old orientation back.
  PhotoEntry values;
  std::string name = "renamed.txt";
  // The photo is looked up by name, as its slot has changed.
  ASSERT_EQ(store()->GetPhoto(-1, &name, &values), 1);
  EXPECT_EQ(values.Z0, 1.5);
  // The file was written with Z0 = 4.5, so going back to 1.5 makes the photo differ from it; redo
  // brings back 4.5 and with it the unmodified state.
  EXPECT_TRUE(right->IsModified());
  Redo();
  EXPECT_EQ(Saved(), saved);
  EXPECT_FALSE(right->IsModified());
  EXPECT_NE(saved, before);
}

TEST_F(UndoTest, ClosingTheLastPhotoClearsTheHistory) {
  StoreRing();
  Open();
  ASSERT_TRUE(dialog_->OnEraseLinesClicked());
  // Closes "right" first. The last window is looked up again for the second close, where it is
  // "left".
  shell_.frame.ClosePhotoWindow(shell_.frame.windows.back()->document.get());
  EXPECT_TRUE(history()->CanUndo());  // one photo is still open
  shell_.frame.ClosePhotoWindow(shell_.frame.windows.back()->document.get());
  EXPECT_FALSE(history()->CanUndo());
  EXPECT_FALSE(shell_.state->QueryCommand(kCmdEditUndo).enabled);
}

}  // namespace
}  // namespace tavrix
