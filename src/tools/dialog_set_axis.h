#pragma once

#include "app/tool_dialog.h"
#include "store/records.h"

#include <array>
#include <memory>
#include <string>

namespace tavrix {

class CMainFrameState;

// The window side of the coordinate axis display dialog, implemented by its Qt window host; the
// logic runs without one (headless) and then only remembers whether the window would exist.
using SetAxisWindowPort = ToolWindowPort;

// 座標軸表示 (dialog 135): shows a coordinate axis (an origin and three axis segments) projected
// onto every registered photo and lets the user step the axis, or the camera of the current
// photo, while watching the photos; records the axis origin as a recorded point (simple
// surveying). In the camera and angle modes the linkage keeps the origin's place on the current
// photo by re-solving the other half of the exterior orientation. It reaches the store, the
// engine, the messages, the display switches, the other tool dialogs and the repainting of the
// photo windows through the main frame state.
class CDialog_SetAXIS final : public WindowedToolDialog {
 public:
  // The five modes; each decides which three values the fields and the steps work on.
  enum class Mode {
    kOrigin,     // axis origin X, Y, Z (m)
    kExtension,  // lengths of the X, Y and Z axis segments (m)
    kRotation,   // axis rotation about X, Y, Z (degrees), held by the dialog only
    kCamera,     // camera position X0, Y0, Z0 of the current photo (m)
    kAngles,     // corrected rotation angles omega, phi, kappa of the current photo (degrees)
  };
  // What the three-state 座標軸回転 box shows.
  enum class BoxState { kUnchecked, kChecked, kIndeterminate };
  // Keys taken by the dialog before its controls see them.
  enum class Key { kEnter, kPageUp, kPageDown, kLeft, kUp, kRight, kDown };

  // Control ids of the resource.
  static constexpr int kIdOriginBox = 1019;
  static constexpr int kIdExtensionBox = 1020;
  static constexpr int kIdRotationBox = 1033;
  static constexpr int kIdCameraBox = 1021;
  static constexpr int kIdAnglesBox = 1023;
  static constexpr int kIdLinkageBox = 1024;
  static constexpr int kIdConnectBox = 1034;
  static constexpr std::array<int, 3> kFieldIds = {1000, 1001, 1002};
  static constexpr int kIdIncrement = 1003;
  // The 増 and 減 button under each field.
  static constexpr std::array<std::array<int, 2>, 3> kStepIds = {
      {{1018, 1022}, {1007, 1008}, {1009, 1010}}};
  static constexpr int kIdUpdate = 1011;
  static constexpr int kIdMove = 1012;
  static constexpr int kIdRecord = 1013;
  static constexpr int kIdClose = 2;

  // Texts of the window.
  static constexpr const char* kTitle = "座標軸表示";
  static constexpr const char* kOriginBox = "座標軸原点";
  static constexpr const char* kExtensionBox = "座標軸延長";
  static constexpr const char* kRotationBox = "座標軸回転";
  static constexpr const char* kCameraBox = "カメラ位置";
  static constexpr const char* kAnglesBox = "修正回転角";
  static constexpr const char* kLinkageBox = "カメラ位置/修正回転角連動";
  static constexpr const char* kConnectBox = "結線";
  static constexpr const char* kIncrementLabel = "増分";
  static constexpr const char* kIncreaseButton = "増";
  static constexpr const char* kDecreaseButton = "減";
  static constexpr const char* kUpdateButton = "更新";
  static constexpr const char* kMoveButton = "移動";
  static constexpr const char* kRecordButton = "記録";
  static constexpr const char* kCloseButton = "戻る";

  static constexpr const char* kSolveFailedMessage = "計算エラー！（設定値を元に戻します）";
  static constexpr const char* kTooManyMessage = "記録座標点数が設定値を超過します！";

  // `frame` is not owned and outlives the dialog.
  explicit CDialog_SetAXIS(CMainFrameState* frame);
  ~CDialog_SetAXIS() override;
  CDialog_SetAXIS(const CDialog_SetAXIS&) = delete;
  CDialog_SetAXIS& operator=(const CDialog_SetAXIS&) = delete;

  // ---- ToolDialog ----

  // Creating the window: fields empty, increment "   0.500", origin mode, the axis rotation 0;
  // the measurement and figure layers and the 結線 option cleared, the measurement and setting
  // dialogs closed; every photo refreshed in turn as the current one, so each carries an axis.
  // An existing window is only activated.
  void OpenWindow() override;
  // Caption "座標軸表示：" + name, the current photo := name, Refresh.
  void OnOpened(const std::string& photoName) override;
  // As OnOpened; the position picked is not used.
  void OnPick(const std::string& photoName, int x, int y) override;
  // Shows the current mode's three values ("%8.3f") and copies the current photo's axis to every
  // photo with its projection there (origin, then the X, Y and Z ends); re-projects the recorded
  // points on every photo, since a camera may have moved since the last refresh. Nothing happens
  // when the current photo is not registered.
  void Refresh() override;

  // ---- User events ----

  void SetFieldText(int field, const std::string& text);
  void SetIncrementText(const std::string& text);

  // One of the six step buttons (kStepIds): the mode's value of that field plus or minus the
  // increment, rounded to 0.001, with the mode's front check and linkage. Returns false for an
  // id that is none of them.
  bool OnStepClicked(int id);
  // A key while the dialog has the focus: Enter records, the arrows and Page Up/Down step, also
  // where the matching button is disabled.
  void OnKey(Key key);
  // 更新: the three typed values replace the mode's values (a field without a number keeps its
  // value), with the mode's checks and linkage.
  void OnUpdateClicked();
  // 移動: the origin moves to the far corner of the axis (the extensions, rotated).
  void OnMoveClicked();
  // 記録: appends the axis origin to the recorded points, linked to the previous one when 結線
  // is on. Returns true when the points were stored.
  bool OnRecordClicked();
  // One of the four plain mode boxes (origin, extension, camera, angles), clicked.
  void OnModeBoxClicked(int id);
  // The three-state 座標軸回転 box, clicked: shown checked it turns to origin mode, otherwise
  // to rotation mode.
  void OnRotationBoxClicked();
  // カメラ位置/修正回転角連動 set to `checked`.
  void OnLinkageToggled(bool checked);
  // 結線 set to `checked`: the main frame's connect option follows.
  void OnConnectToggled(bool checked);
  // 戻る or the close box: hides the axes, repaints and destroys the window.
  void OnCloseClicked();

  // ---- State shown by the window ----

  const std::string& Caption() const { return caption_; }
  const std::string& CurrentPhoto() const { return currentPhoto_; }
  Mode CurrentMode() const { return mode_; }
  const std::string& FieldText(int field) const { return fields_[static_cast<size_t>(field)]; }
  const std::string& IncrementText() const { return increment_; }
  // The axis rotation (degrees) about X, Y and Z.
  const std::array<double, 3>& AxisRotation() const { return rotation_; }
  // Enable state of a control id (boxes, steps, fields, kIdUpdate, kIdMove, kIdRecord, kIdClose).
  bool IsEnabled(int id) const;
  // Check state of a two-state box (the four plain mode boxes, linkage, 結線).
  bool IsChecked(int id) const;
  BoxState RotationBoxState() const;

 private:
  // Which photos' recorded points a redisplay projects anew: the dialog's own handlers move at
  // most the current photo's camera, and the store keeps every other projection up to date.
  enum class Reprojection { kNone, kCurrentPhoto, kEveryPhoto };
  // Refresh, re-projecting the recorded points only as `reprojection` says.
  void Redisplay(Reprojection reprojection);
  // Reads the current photo's values and axis; false when the photo is not registered.
  bool ReadCurrent(PhotoEntry* photo, AxisSettings* axis) const;
  // Warns once for each of the four axis points (origin and the unrotated X, Y, Z ends) that is
  // not in front of the camera of `photo`.
  void CheckAxisPoints(const AxisSettings& axis, const PhotoEntry& photo) const;
  // Linkage in camera mode: turns the camera now at the position of *photo, which stood at
  // `before`, so that the origin keeps its direction in the camera frame. False when the solve
  // failed (*photo unchanged).
  bool FollowWithAngles(const std::array<double, 3>& before,
                        const AxisSettings& axis,
                        PhotoEntry* photo) const;
  // Linkage in angle mode: moves the camera turned from `before` (degrees) to the angles of
  // *photo so that the origin keeps its camera-frame coordinates. False when the solve gave no
  // usable position (*photo unchanged).
  bool FollowWithPosition(const std::array<double, 3>& before,
                          const AxisSettings& axis,
                          PhotoEntry* photo) const;
  // Gives the mode's three values of *photo, *axis and the axis rotation the new `values`, with
  // the mode's front checks and linkage, then stores them and refreshes. `steppedField` is the
  // field a step changed (only that axis end is checked in extension mode), or -1 for 更新.
  void ApplyValues(PhotoEntry* photo,
                   AxisSettings* axis,
                   const std::array<double, 3>& values,
                   int steppedField);
  // The mode's three values as they stand.
  std::array<double, 3> ModeValues(const PhotoEntry& photo, const AxisSettings& axis) const;
  void EnterMode(Mode mode);
  void SetCaption(const std::string& photoName);
  void Show();

  CMainFrameState* frame_;

  std::string caption_ = kTitle;
  std::string currentPhoto_;
  Mode mode_ = Mode::kOrigin;
  bool linkage_ = false;
  std::array<double, 3> rotation_{};
  std::array<std::string, 3> fields_;
  std::string increment_;

  // Work table, allocated once.
  std::unique_ptr<std::array<RecordedPoint, StoreLimits::maxRecordedPoints>> recorded_;
};

}  // namespace tavrix
