#pragma once

#include "app/tool_dialog.h"
#include "store/records.h"

#include <array>
#include <memory>
#include <string>

namespace tavrix {

class CMainFrameState;

// The window side of the coordinate setting dialog, implemented by its Qt window host; the
// logic runs without one (headless) and then only remembers whether the window would exist.
using Metry2WindowPort = ToolWindowPort;

// A corner of the coordinate-setting figure and its edges to earlier corners.
struct FigureCorner {
  double X = 0.0;  // m
  double Y = 0.0;
  double Z = 0.0;
  int linkCount = 0;
  std::array<int, 3> links{};  // 0-based indices of earlier corners
};

// The corners of the figure of `setting` (its nine values): a point (all extents 0), a line
// (only extent X not 0), a rectangle (extent Z 0) or a box, each corner rotated about the origin
// by the setting's rotation. Returns the corner count (1, 2, 4 or 8).
int FigureCorners(const CoordinateSetting& setting, std::array<FigureCorner, 8>* corners);

// 座標設定 (dialog 137): places a point, line, rectangle or box by origin, extents and rotation,
// projects it onto every registered photo, steps it and records its corners as recorded points
// with its edges as links. It reaches the store, the engine, the messages, the display switches,
// the other tool dialogs and the repainting of the photo windows through the main frame state.
class CDialog_METRY2 final : public WindowedToolDialog {
 public:
  // The nine value fields.
  enum Field : int {
    kOriginX,
    kOriginY,
    kOriginZ,
    kExtentX,
    kExtentY,
    kExtentZ,
    kRotationX,
    kRotationY,
    kRotationZ,
  };
  static constexpr int kFieldCount = 9;
  // The three rows, each with one increment field.
  enum Row : int { kOriginRow, kExtentRow, kRotationRow };
  static constexpr int kRowCount = 3;

  // Control ids of the resource.
  static constexpr std::array<int, kFieldCount> kFieldIds = {
      1000, 1001, 1002, 1004, 1015, 1016, 1005, 1006, 1035};
  static constexpr std::array<int, kRowCount> kIncrementIds = {1003, 1017, 1036};
  // The 増 and 減 button of each field.
  static constexpr std::array<std::array<int, 2>, kFieldCount> kStepIds = {{{1018, 1022},
                                                                            {1007, 1008},
                                                                            {1009, 1010},
                                                                            {1019, 1023},
                                                                            {1011, 1012},
                                                                            {1013, 1014},
                                                                            {1021, 1024},
                                                                            {1025, 1026},
                                                                            {1027, 1028}}};
  static constexpr int kIdDraw = 1030;
  static constexpr int kIdRecord = 1031;
  static constexpr int kIdErase = 1032;
  static constexpr int kIdNumbers = 1033;
  static constexpr int kIdCircles = 1034;
  static constexpr int kIdClose = 2;

  // Texts of the window.
  static constexpr const char* kTitle = "座標設定";
  static constexpr std::array<const char*, kRowCount> kRowLabels = {
      "原点位置（ｍ）", "軸延長（ｍ）", "回転変換（度）"};
  static constexpr const char* kIncrementLabel = "増分";
  static constexpr const char* kIncreaseButton = "増";
  static constexpr const char* kDecreaseButton = "減";
  static constexpr const char* kDrawButton = "描画";
  static constexpr const char* kRecordButton = "記録";
  static constexpr const char* kEraseButton = "消去";
  static constexpr const char* kNumbersBox = "点番号表示";
  static constexpr const char* kCirclesBox = "点位置「○」表示";
  static constexpr const char* kCloseButton = "戻る";

  static constexpr const char* kTooManyMessage = "記録座標が規定数を超過します！";

  // Keys that step the origin while the dialog has the focus.
  enum class StepKey { kRight, kLeft, kUp, kDown, kPageUp, kPageDown };

  // `frame` is not owned and outlives the dialog.
  explicit CDialog_METRY2(CMainFrameState* frame);
  ~CDialog_METRY2() override;
  CDialog_METRY2(const CDialog_METRY2&) = delete;
  CDialog_METRY2& operator=(const CDialog_METRY2&) = delete;

  // ---- ToolDialog ----

  // Creating the window: the value fields emptied, the increments 1, 0.5 and 10, 記録 and 消去
  // disabled, both display boxes checked; the figure, point-number and point-circle layers shown,
  // the axes and measurement hidden, the axis display and measurement dialogs closed; every photo
  // refreshed in turn as the current one. An existing window is only activated.
  void OpenWindow() override;
  // Caption "座標設定：" + name, the current photo := name, Refresh.
  void OnOpened(const std::string& photoName) override;
  // As OnOpened; the position picked is not used.
  void OnPick(const std::string& photoName, int x, int y) override;
  // Shows the current photo's nine values and copies its figure, projected, to every photo.
  void Refresh() override;

  // ---- User events ----

  void SetFieldText(int field, const std::string& text);
  void SetIncrementText(int row, const std::string& text);

  // One of the 18 step buttons (kStepIds). Returns false for an id that is none of them.
  bool OnStepClicked(int id);
  // A key while the dialog has the focus: the arrows and Page Up/Down step the origin. Returns
  // true when the key was used.
  bool OnKey(StepKey key);
  // 描画: stores the typed values (a field without a number keeps its value) and shows the figure.
  void OnDrawClicked();
  // 記録: appends the figure's corners to the recorded points with its edges as links.
  bool OnRecordClicked();
  // 消去: hides the figure and disables 記録, the step buttons and the display boxes.
  void OnEraseClicked();
  // 点番号表示 and 点位置「○」表示.
  void OnNumbersToggled(bool checked);
  void OnCirclesToggled(bool checked);
  // 戻る or the close box: hides the figure, repaints and destroys the window.
  void OnCloseClicked();

  // ---- State shown by the window ----

  const std::string& Caption() const { return caption_; }
  const std::string& CurrentPhoto() const { return currentPhoto_; }
  const std::string& FieldText(int field) const { return fields_[static_cast<size_t>(field)]; }
  const std::string& IncrementText(int row) const { return increments_[static_cast<size_t>(row)]; }
  // Enable state of a button or box id (steps, kIdDraw, kIdRecord, kIdErase, kIdNumbers,
  // kIdCircles, kIdClose).
  bool IsEnabled(int id) const;
  bool IsChecked(int id) const;

 private:
  void SetCaption(const std::string& photoName);
  void Show();

  CMainFrameState* frame_;

  std::string caption_ = kTitle;
  std::string currentPhoto_;
  std::array<std::string, kFieldCount> fields_;
  std::array<std::string, kRowCount> increments_;
  bool recordEnabled_ = false;
  bool eraseEnabled_ = false;
  bool stepsEnabled_ = true;
  bool boxesEnabled_ = true;

  // Work tables, allocated once.
  std::unique_ptr<CoordinateSetting> setting_;
  std::unique_ptr<std::array<RecordedPoint, StoreLimits::maxRecordedPoints>> recorded_;
};

}  // namespace tavrix
