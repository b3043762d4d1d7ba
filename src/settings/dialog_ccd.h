#pragma once

#include "app/tool_dialog.h"

#include <array>
#include <string>

namespace tavrix {

class CMainFrameState;

// The window side of the CCD size correction dialog, implemented by its Qt window host; the
// logic runs without one (headless) and then only remembers whether the window would exist.
using CcdWindowPort = ToolWindowPort;

// ＣＣＤサイズ補正 (dialog 139): the modeless tool that derives the CCD width and height of a
// photo's camera from a levelling staff of known length photographed at a known distance. The
// user picks the staff's two ends on the photo (two pairs of read-only boxes, each of which can
// be locked so that later picks leave it), types the focal length, the staff length and the
// distance, and presses 計算 or ﾚｼﾞｽﾄﾘに記録. Values are held as the boxes' texts and survive the
// window.
//
// It reaches the store, the messages, the registry, the other tool dialogs and the repainting of
// the photo windows through the main frame state; nothing else.
class CDialog_CCD final : public WindowedToolDialog {
 public:
  // The boxes in resource order.
  enum Box : int {
    kFocal,        // ②焦点距離（ｍｍ）
    kTopX,         // 上端ｘ
    kTopY,         // ｙ
    kBottomX,      // 下端ｘ
    kBottomY,      // ｙ
    kStaffLength,  // ③標尺の長さ（ｍ）
    kDistance,     // ④標尺とカメラ（撮像面）の距離（ｍ）
    kWidth,        // CCDサイズ(mm)　横
    kHeight,       // 縦
  };
  static constexpr int kBoxCount = 9;

  // The two pick pairs.
  enum Pair : int { kTop, kBottom };

  // Control ids of the resource.
  static constexpr std::array<int, kBoxCount> kBoxIds = {
      1000, 1001, 1002, 1003, 1004, 1014, 1015, 1016, 1017};
  static constexpr int kIdTopLock = 1018;
  static constexpr int kIdBottomLock = 1022;
  static constexpr int kIdCalculate = 1007;
  static constexpr int kIdOk = 1;      // ﾚｼﾞｽﾄﾘに記録
  static constexpr int kIdCancel = 2;  // 戻る

  // Texts of the window.
  static constexpr const char* kTitle = "ＣＣＤサイズ補正";
  static constexpr const char* kInstruction =
      "①標尺上端と下端をクリックして記録ボタンをクリックください。";
  static constexpr std::array<const char*, kBoxCount> kBoxLabels = {
      "②焦点距離（ｍｍ）",
      "上端ｘ",
      "ｙ",
      "下端ｘ",
      "ｙ",
      "③標尺の長さ（ｍ）",
      "④標尺とカメラ（撮像面）の距離（ｍ）",
      "CCDサイズ(mm)　横",
      "縦",
  };
  static constexpr const char* kCalculateButton = "計算";
  static constexpr const char* kRegistryButton = "ﾚｼﾞｽﾄﾘに記録";
  static constexpr const char* kCloseButton = "戻る";
  // The lock buttons' labels: before the first press, while locked, after unlocking.
  static constexpr const char* kLockLabel = "記録";
  static constexpr const char* kUnlockLabel = "削除";
  static constexpr const char* kRelockLabel = "登録";

  // Shown when the input cannot give a camera size.
  static constexpr const char* kInvalidInputMessage = "入力データーに誤りがあります！";
  static constexpr const char* kRegisteredMessage = "レジストリに記録しました！";

  // `frame` is not owned and outlives the dialog. Both pairs start unlocked.
  explicit CDialog_CCD(CMainFrameState* frame);

  // ---- ToolDialog ----

  // Creates the window (an existing one is only activated). A new window labels each lock
  // button after its pair's state: "削除" while locked, "記録" otherwise.
  void OpenWindow() override;
  // Caption "ＣＣＤサイズ補正：" + name, the photo := name, Refresh.
  void OnOpened(const std::string& photoName) override;
  // As OnOpened, then x goes into the x box of every unlocked pair ("%6i", emptied when
  // negative) and y into the y boxes likewise.
  void OnPick(const std::string& photoName, int x, int y) override;
  // Shows the photo's focal length and CCD size ("%9.3f"); an unknown photo changes nothing.
  void Refresh() override;

  // ---- User events ----

  // The user changed the text of box `box` (the editable ones: focal length, staff length and
  // distance).
  void SetText(int box, const std::string& text) { texts_[static_cast<size_t>(box)] = text; }

  // 記録 / 削除 / 登録 of pair `pair`: locks an unlocked pair; empties and unlocks a locked one.
  void OnLockClicked(int pair);

  // 計算: shows the CCD size computed from the boxes. Refused with kInvalidInputMessage when a
  // value is missing or out of range, the staff's ends are the same pixel, or the size is not a
  // valid camera length; nothing changes then. Nothing is stored.
  bool OnCalculateClicked();

  // ﾚｼﾞｽﾄﾘに記録: as 計算, then stores f, the size and its centre in the photo's camera, writes
  // them as the default camera to registry section "CAMDAT", shows kRegisteredMessage, closes
  // the other five tool dialogs, reprojects the recorded points onto the photo and repaints.
  // The dialog stays open. Returns true when the photo was updated.
  bool OnRegistryClicked();

  // 戻る or the close box: destroys the window; values and lock states stay.
  void OnCloseClicked();

  // ---- State shown by the window ----

  const std::string& Caption() const { return caption_; }
  const std::string& PhotoName() const { return photoName_; }
  const std::string& Text(int box) const { return texts_[static_cast<size_t>(box)]; }
  bool IsLocked(int pair) const { return locked_[static_cast<size_t>(pair)]; }
  const std::string& LockLabel(int pair) const { return lockLabels_[static_cast<size_t>(pair)]; }

 private:
  struct Result {
    double f = 0.0;
    double width = 0.0;
    double height = 0.0;
  };

  // Computes the CCD size from the boxes and the photo's image size; false when refused (the
  // message is shown).
  bool Compute(Result* result);
  void ShowSize(const Result& result);
  void SetPhoto(const std::string& photoName);
  void Show();

  CMainFrameState* frame_;

  std::string caption_ = kTitle;
  std::string photoName_;
  std::array<std::string, kBoxCount> texts_;
  std::array<bool, 2> locked_{};
  std::array<std::string, 2> lockLabels_ = {kLockLabel, kLockLabel};
};

}  // namespace tavrix
