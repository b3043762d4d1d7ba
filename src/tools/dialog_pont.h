#pragma once

#include "app/tool_dialog.h"
#include "store/records.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace tavrix {

class AnalysisDialogPort;
class CDialog_PONT;
class CMainFrameState;

// The window side of the photo orientation dialog, implemented by the Qt CDialog_PONTWindow.
class PhotoOrientationWindowPort {
 public:
  virtual ~PhotoOrientationWindowPort() = default;

  // Copies the dialog's caption, texts, check, enable and visibility states into the widgets.
  virtual void ShowState() = 0;

  // Brings the window to the front.
  virtual void Activate() = 0;

  // Closes the window and lets it be deleted once its events are done; the dialog drops the port.
  virtual void Destroy() = 0;
};

// Makes the window of `dialog` and shows it; the window belongs to the toolkit.
using PhotoOrientationWindowFactory =
    std::function<PhotoOrientationWindowPort*(CDialog_PONT* dialog)>;

// The six kind check boxes, in the order in which the window lays them out.
enum class KindBox : int {
  kPlane = 0,      // "①平面基準点(X,Y)" (1019)
  kHeight = 1,     // "②標高基準点(Z)" (1020)
  kXZ = 2,         // "③基準点(X,Z)" (1034)
  kXOnly = 3,      // "④基準点(X)" (1033)
  kYZ = 4,         // "⑤基準点(Y,Z)" (1044)
  kPassPoint = 5,  // "⑥パスポイント" (1021)
};
inline constexpr int kKindBoxCount = 6;

// Logic of the modeless photo orientation dialog (写真標定): registers and deletes the orientation
// points of the current photo and starts the single-photo, simultaneous or relative orientation.
// Texts are held as the fields show them; handlers read them with "%li" and "%lf", refuse with the
// dialog's messages and change the store only when every check passed. The main frame reaches it
// as a ToolDialog (opening, picks, closing); without a window factory the window is only a flag,
// so the whole dialog runs headless.
class CDialog_PONT final : public ToolDialog {
 public:
  static constexpr int kResource = 133;

  // Texts of the window's controls.
  static constexpr const char* kCaption = "写真標定";
  static constexpr const char* kCaptionPrefix = "写真標定：";
  static constexpr const char* kKindBoxTexts[kKindBoxCount] = {"①平面基準点(X,Y)",
                                                               "②標高基準点(Z)",
                                                               "③基準点(X,Z)",
                                                               "④基準点(X)",
                                                               "⑤基準点(Y,Z)",
                                                               "⑥パスポイント"};
  static constexpr const char* kNumberLabel = "点番号";
  static constexpr const char* kGroundLabel = "測地座標（ｍ）";
  static constexpr const char* kXLabel = "X";
  static constexpr const char* kYLabel = "Y";
  static constexpr const char* kZLabel = "Z";
  static constexpr const char* kImageLabel = "写真座標(ﾋﾟｸｾﾙ)";
  static constexpr const char* kImageXLabel = "横";
  static constexpr const char* kImageYLabel = "縦";
  static constexpr const char* kRegisterButton = "登録";
  static constexpr const char* kDeleteButton = "削除";
  static constexpr const char* kSinglePhotoCaption = "単写真標定";
  static constexpr const char* kSimultaneousCaption = "外部標定要素をすべて連立させた解析";
  static constexpr int kSinglePhotoCaptionWidth = 78;    // pixels
  static constexpr int kSimultaneousCaptionWidth = 222;  // pixels
  static constexpr const char* kInternalBox = "内部標定";
  static constexpr const char* kRelativeBox = "相互標定";
  static constexpr const char* kAnalyseButton = "解析";
  static constexpr const char* kReturnButton = "戻る";

  // Characters the fields accept.
  static constexpr int kMaxNumberLength = 4;
  static constexpr int kMaxCoordinateLength = 12;
  // Lines of the point list in view; a refresh scrolls its last lines into view.
  static constexpr int kListVisibleLines = 6;

  // `frame` gives the store, the engine, the message and wait cursor ports, the other tool
  // dialogs and the repaints; `dialogs` runs the result and relative settings dialogs. Neither is
  // owned; both outlive the dialog.
  CDialog_PONT(CMainFrameState* frame, AnalysisDialogPort* dialogs);

  // Makes the window on OpenWindow; without one the window exists only as a flag (headless).
  void SetWindowFactory(PhotoOrientationWindowFactory factory);

  // ---- ToolDialog ----

  bool IsWindowOpen() const override { return windowOpen_; }
  // Creates the window in its initial state (① and ② checked, single-photo mode, 内部標定
  // unchecked and enabled, 相互標定 unchecked); activates it when it exists.
  void OpenWindow() override;
  void CloseWindow() override;
  void ActivateWindow() override;
  // Caption "写真標定：" + name, current photo := name, image position texts emptied, point list
  // refreshed.
  void OnOpened(const std::string& photoName) override;
  // Caption and current photo as OnOpened; each image position text := "%6i" of its value, or
  // empty when the value is negative; point list refreshed.
  void OnPick(const std::string& photoName, int x, int y) override;
  void Refresh() override;

  // ---- State shown by the window ----

  const std::string& Caption() const { return caption_; }
  const std::string& CurrentPhoto() const { return currentPhoto_; }
  const std::string& NumberText() const { return numberText_; }
  const std::string& XText() const { return xText_; }
  const std::string& YText() const { return yText_; }
  const std::string& ZText() const { return zText_; }
  const std::string& ImageXText() const { return imageXText_; }
  const std::string& ImageYText() const { return imageYText_; }
  // One line "%5i,%10.3f,%10.3f,%10.3f,%7i,%7i\r\n" per point of the current photo.
  const std::string& PointListText() const { return pointListText_; }
  // First line of the point list in view (0: the top).
  int PointListTopLine() const { return pointListTopLine_; }

  ControlPointKind SelectedKind() const { return kind_; }
  bool KindBoxChecked(KindBox box) const;
  bool XEnabled() const;
  bool YEnabled() const;
  bool ZEnabled() const;

  // The mode check box "単写真標定" (1023): always checked; its caption names the mode.
  const char* ModeCaption() const;
  int ModeCaptionWidth() const;
  bool ModeEnabled() const { return !relativeMode; }
  // "内部標定" (1024) and "相互標定" (1047): shown only in single-photo mode.
  bool InternalShown() const { return singlePhotoMode; }
  bool InternalEnabled() const { return singlePhotoMode && !relativeMode; }
  bool InternalChecked() const { return internalChecked_; }
  bool RelativeShown() const { return singlePhotoMode; }
  bool RelativeEnabled() const { return singlePhotoMode; }

  bool singlePhotoMode = true;  // single-photo analysis; false: all photos together
  bool relativeMode = false;    // "相互標定" checked
  // The kind selected while the first digit of a number was typed; none at start.
  std::optional<ControlPointKind> rememberedKind;

  // ---- User events ----

  // A kind check box was clicked and now shows `checked`: couples the boxes, selects the
  // resulting kind, empties X, Y and Z and enables the coordinates of that kind.
  void OnKindBoxClicked(KindBox box, bool checked);
  // "単写真標定" was clicked: toggles between single-photo and simultaneous mode.
  void OnModeClicked();
  // "内部標定" now shows `checked`.
  void OnInternalClicked(bool checked);
  // "相互標定" now shows `checked`.
  void OnRelativeClicked(bool checked);
  // The point number field received the focus: number, X, Y and Z are emptied.
  void OnNumberFocus();
  // The user changed the point number: keeps or restores the kind chosen before the number and
  // brings back the coordinates and kind of a number registered on any photo.
  void OnNumberChanged(const std::string& text);
  // The user changed X, Y or Z. A value that differs from a registered point of the same number
  // is refused with "登録済みの標定点データと異なります！" and the stored value is put back.
  void OnXChanged(const std::string& text);
  void OnYChanged(const std::string& text);
  void OnZChanged(const std::string& text);
  // "登録": appends the point to the current photo after every check passed. A full table or
  // kind list refuses with "標定点数が設定値を超過しました！"; a table the store refuses
  // (SetControlPoints) with "標定点データを登録できませんでした！", and nothing changes.
  void OnRegister();
  // "削除": removes the point of that number and the selected kind from the current photo; a
  // table the store refuses shows "標定点データを登録できませんでした！" and nothing changes.
  void OnDelete();
  // "解析": checks the points and runs the orientation the mode boxes select; repaints all
  // photos after it ran.
  void OnAnalyse();
  // "戻る" (also Escape and the close box): the window goes, the dialog's values stay.
  void OnReturn();

 private:
  void OnCoordinateChanged(int axis, const std::string& text);
  void SelectKind(ControlPointKind kind);
  void ClearCoordinates();
  void RefreshPointList();
  void RepaintActivePhoto();
  void ShowState();

  CMainFrameState* frame_;
  AnalysisDialogPort* dialogs_;
  PhotoOrientationWindowFactory factory_;
  PhotoOrientationWindowPort* window_ = nullptr;
  bool windowOpen_ = false;

  std::string caption_ = kCaption;
  std::string currentPhoto_;
  std::string numberText_;
  std::string xText_;
  std::string yText_;
  std::string zText_;
  std::string imageXText_;
  std::string imageYText_;
  std::string pointListText_;
  int pointListTopLine_ = 0;
  ControlPointKind kind_ = ControlPointKind::PlaneAndHeight;
  bool internalChecked_ = false;
};

}  // namespace tavrix
