#pragma once

#include "app/tool_dialog.h"
#include "store/records.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavrix {

class CMainFrameState;

// The window side of the coordinate management dialog, implemented by its Qt window host; the
// logic runs without one (headless) and then only remembers whether the window would exist.
using Metry3WindowPort = ToolWindowPort;

// 座標管理 (dialog 138): lists the recorded points, pages through them, inserts, deletes and
// changes a point with its connections, erases all connections or connects the points by a
// triangulated network, steps the display transform of the recorded points and converts it into
// their coordinates. Every change is stored once per registered photo, so that each photo
// projects the points anew, and all photo windows are repainted. It reaches the store, the
// messages, the display switches and the repainting through the main frame state.
//
// The texts of the edit controls are kept by control id (Text, SetText). Numbers typed into them
// are read as the C conversions read them: No. and the connections "%li", values "%lf" through
// ParseTypedDouble, so a field without a usable number counts as empty.
class CDialog_METRY3 final : public WindowedToolDialog {
 public:
  // Transform modes: the three check boxes, which behave as a group.
  static constexpr int kIdShiftBox = 1019;   // 平行移動（ｍ）
  static constexpr int kIdRotateBox = 1020;  // 回転変換（度）
  static constexpr int kIdScaleBox = 1024;   // 縮率変換（％）
  // X, Y, Z of the selected mode, and the increment of the step buttons.
  static constexpr std::array<int, 3> kValueIds = {1000, 1001, 1002};
  static constexpr int kIdIncrement = 1003;
  // The 増 and 減 button of X, Y and Z.
  static constexpr std::array<std::array<int, 2>, 3> kStepIds = {
      {{1018, 1022}, {1007, 1008}, {1009, 1010}}};
  static constexpr int kIdUpdate = 1011;   // 更新
  static constexpr int kIdConvert = 1012;  // 変換
  static constexpr int kIdList = 1005;     // the list of all recorded points (read-only)
  static constexpr int kIdPrevious = 1026;
  static constexpr int kIdNext = 1027;
  static constexpr int kIdNumber = 1006;  // No.
  // X, Y, Z of the current point, its number of connections N (read-only) and the 18
  // connection edits n1 ... n18.
  static constexpr std::array<int, 3> kPointIds = {1035, 1036, 1037};
  static constexpr int kIdLinkCount = 1038;
  static constexpr int kLinkEditCount = 18;
  static constexpr std::array<int, kLinkEditCount> kLinkIds = {1039,
                                                               1040,
                                                               1041,
                                                               1042,
                                                               1043,
                                                               1004,
                                                               1014,
                                                               1015,
                                                               1016,
                                                               1017,
                                                               1045,
                                                               1049,
                                                               1050,
                                                               1051,
                                                               1052,
                                                               1053,
                                                               1054,
                                                               1055};
  // The tab control and its pages of six connection edits each.
  static constexpr int kIdTabs = 1048;
  static constexpr int kTabPageCount = 3;
  static constexpr int kLinksPerPage = 6;
  static constexpr int kIdInsert = 1028;
  static constexpr int kIdDelete = 1030;
  static constexpr int kIdChange = 1031;
  static constexpr int kIdNetwork = 1013;
  static constexpr int kIdEraseLines = 1025;
  static constexpr int kIdClearLinks = 1060;  // our own button: empties n1 ... n18
  static constexpr int kIdNumbers = 1021;
  static constexpr int kIdCircles = 1023;
  static constexpr int kIdClose = 2;

  // Texts of the window.
  static constexpr const char* kTitle = "座標管理";
  static constexpr const char* kShiftBox = "平行移動（ｍ）";
  static constexpr const char* kRotateBox = "回転変換（度）";
  static constexpr const char* kScaleBox = "縮率変換（％）";
  static constexpr const char* kIncrementLabel = "増分";
  static constexpr const char* kIncreaseButton = "増";
  static constexpr const char* kDecreaseButton = "減";
  static constexpr const char* kUpdateButton = "更新";
  static constexpr const char* kConvertButton = "変換";
  static constexpr const char* kPreviousButton = "戻る";
  static constexpr const char* kNextButton = "進む";
  static constexpr const char* kNumberLabel = "No.";
  static constexpr const char* kLinkCountLabel = "N";
  static constexpr std::array<const char*, kTabPageCount> kTabPages = {
      "n1～n6", "n7～n12", "n13～n18"};
  static constexpr const char* kInsertButton = "挿入";
  static constexpr const char* kDeleteButton = "削除";
  static constexpr const char* kChangeButton = "変更";
  static constexpr const char* kNetworkButton = "三角網結線";
  static constexpr const char* kEraseLinesButton = "線消去";
  static constexpr const char* kClearLinksButton = "結線クリア";
  static constexpr const char* kNumbersBox = "点番号表示";
  static constexpr const char* kCirclesBox = "点位置「○」表示";
  static constexpr const char* kCloseButton = "戻る";

  static constexpr const char* kNotStoredMessage = "記録座標点データを登録できませんでした！";
  static constexpr const char* kTooFewMessage = "記録座標点数が規定数に達していません。！";
  static constexpr const char* kTooManyMessage = "記録座標点数が設定値を超過します！";
  // 変換 refused: a converted coordinate overflows (it is not finite), so no survey result file
  // could hold it.
  static constexpr const char* kConvertOverflowMessage =
      "変換後の座標が数値として求まらないため変換できませんでした！";

  // Keys that step the selected transform while the dialog has the focus.
  enum class StepKey { kRight, kLeft, kUp, kDown, kPageUp, kPageDown };

  // `frame` is not owned and outlives the dialog.
  explicit CDialog_METRY3(CMainFrameState* frame);
  ~CDialog_METRY3() override;
  CDialog_METRY3(const CDialog_METRY3&) = delete;
  CDialog_METRY3& operator=(const CDialog_METRY3&) = delete;

  // ---- ToolDialog ----

  // Creating the window: translation mode, increment 1.000, No. 1, the first tab page; both
  // display boxes checked and the recorded-point layer with its numbers and circles shown; all
  // photo windows repainted. An existing window is only activated.
  void OpenWindow() override;
  // Caption "座標管理：" + name, photo := name, Refresh.
  void OnOpened(const std::string& photoName) override;
  // As OnOpened; the position picked is not used.
  void OnPick(const std::string& photoName, int x, int y) override;
  // Reads the recorded points of the photo (nothing when it is not registered), shows the values
  // of the selected mode ("%9.3f"), the list and the current point No. (clamped to the point
  // count), and repaints all photo windows.
  void Refresh() override;
  // Photo := name and caption; with `cleared` No. := 1; Refresh.
  void OnRecordedPointsReplaced(const std::string& photoName, bool cleared) override;

  // ---- User events ----

  // Text typed into the edit control `id` (values, increment, No., the current point's X, Y, Z
  // and connections). Ids of read-only or unknown controls are ignored.
  void SetText(int id, const std::string& text);

  // A click on a mode box: it changes its check state and the group follows (unchecking one
  // selects a neighbour); the increment becomes 1.000, 10.000 or 5.000 for translation,
  // rotation or scale. Returns false for an id that is no mode box.
  bool OnModeClicked(int id);
  // One of the six step buttons: the selected mode's X, Y or Z value +/- the increment, stored.
  // Returns false for an id that is none of them.
  bool OnStepClicked(int id);
  // The arrows and Page Up/Down act as the step buttons. Returns true when the key was used.
  bool OnKey(StepKey key);

  // Keys that move through the list while it has the focus.
  enum class ListKey { kUp, kDown, kPageUp, kPageDown, kHome, kEnd };
  // Moves the current point (No.) one line, `pageLines` lines, or to the first or last point,
  // staying inside the list (a No. that names no point starts from point 1); the dialog
  // refreshes. The transform is not touched. Returns false when the list is empty.
  bool OnListKey(ListKey key, int pageLines);
  // A click on line `line` of the list (0: the header): that point becomes the current one.
  void OnListLineClicked(int line);
  // The point No. names, from 0, or -1 when it names none of the listed points. Its line in the
  // list is CurrentPoint() + 1.
  int CurrentPoint() const;
  // 更新: the typed X, Y, Z become the selected mode's values (a field without a number keeps
  // its value); the recorded-point layer is shown.
  void OnUpdateClicked();
  // 変換: every point moves to the position the photos show it at, and the transform becomes
  // neutral (shifts 0, rotations 0, scales 100). When a converted coordinate would not be finite
  // (the transform or the points overflow the range of a double), shows
  // kConvertOverflowMessage and changes nothing: points and transform stay as they were.
  // Returns false when refused or when the photo is not registered.
  bool OnConvertClicked();
  // 戻る / 進む in the list.
  void OnPreviousClicked();
  void OnNextClicked();
  // 挿入: a new point from the form before point No., connected to the typed numbers (in the
  // numbering before the insertion). Refused with kTooManyMessage when the store already holds
  // maxRecordedPoints points. Returns true when the points were stored.
  bool OnInsertClicked();
  // 削除: point No. and its connections go; later points move down one number.
  bool OnDeleteClicked();
  // 変更: point No. takes the form's X, Y, Z and exactly the typed connections; connections
  // beyond the kLinkEditCount the form shows are kept.
  bool OnChangeClicked();
  // 結線クリア: empties the connection edits n1 ... n18 (before 挿入 of an unconnected point).
  void OnClearLinksClicked();
  // 線消去: every connection goes; No. := 1.
  bool OnEraseLinesClicked();
  // 三角網結線: connections := the edges of the plan Delaunay triangulation
  // (ConnectTriangulatedNetwork); with fewer than five points kTooFewMessage and no change.
  // Points left unconnected by the 0.01 m match are named in the status bar (NetworkNote; an
  // empty note clears the bar).
  bool OnNetworkClicked();
  // The status text of the last successful 三角網結線 (ShadowedPointsNote), empty for none.
  const std::string& NetworkNote() const { return networkNote_; }
  // 点番号表示 and 点位置「○」表示.
  void OnNumbersToggled(bool checked);
  void OnCirclesToggled(bool checked);
  // A tab page (0: n1～n6, 1: n7～n12, 2: n13～n18) was selected.
  void OnTabSelected(int page);
  // 戻る or the close box: destroys the window; switches and points stay.
  void OnCloseClicked();

  // ---- State shown by the window ----

  const std::string& Caption() const { return caption_; }
  const std::string& Photo() const { return photo_; }
  // Text of an edit control, or of the list (kIdList); empty for an unknown id.
  const std::string& Text(int id) const;
  // Check state of a mode box or display box.
  bool IsChecked(int id) const;
  int TabPage() const { return tabPage_; }

 private:
  enum class Mode { kNone, kShift, kRotate, kScale };

  void SetCaption(const std::string& photoName);
  void SetNumber(long number);
  long TypedNumber() const;
  // The point the No. field names (from 0); none when it names no point, and then No. goes back
  // to 1 and the dialog refreshes.
  std::optional<int> TypedPoint();
  // Reads the store into the working copy (links in the stored form) and the transform.
  bool ReadStore();
  // Every point's neighbours, ascending, from the working copy.
  void BuildNeighbours();
  int NeighbourCount(int point) const;
  // The typed connection numbers the rule accepts, 1-based, distinct, ascending.
  std::vector<int> AcceptedConnections() const;
  // Stores the working copy and transform for every registered photo; refuses with
  // kNotStoredMessage, before the first write, when the store would not take them.
  bool StoreForEveryPhoto();
  // After an edit of the working copy: the links closed, StoreForEveryPhoto, then No. set to
  // `number` (when given), every photo redrawn and the dialog refreshed. False when not stored.
  bool StoreEdit(std::optional<long> number);
  void BuildList();
  void ShowCurrentPoint();
  Mode SelectedMode() const;
  double* ModeValue(int axis);
  void Show();

  CMainFrameState* frame_;

  std::string caption_ = kTitle;
  std::string photo_;
  std::string networkNote_;
  std::map<int, std::string> texts_;
  bool shiftChecked_ = true;
  bool rotateChecked_ = false;
  bool scaleChecked_ = false;
  int tabPage_ = 0;

  // Working copy, refilled from the store at the start of every operation.
  RecordedTransform transform_;
  int count_ = 0;
  std::unique_ptr<std::array<RecordedPoint, StoreLimits::maxRecordedPoints>> points_;
  // Neighbours of point i: neighbours_[neighbourStart_[i] .. neighbourStart_[i + 1]).
  std::vector<int> neighbourStart_;
  std::vector<int> neighbours_;
  // What the list text was last made from: the coordinates (3 per point) and the neighbours. A
  // transform step leaves both, so the list is not formatted again.
  std::vector<double> listCoordinates_;
  std::vector<int> listNeighbourStart_;
  std::vector<int> listNeighbours_;
};

}  // namespace tavrix
