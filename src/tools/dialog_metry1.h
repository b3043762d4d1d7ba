#pragma once

#include "app/tool_dialog.h"
#include "store/records.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavrix {

class CMainFrameState;
struct MeasuredPoint;
struct MeasurementPickTexts;
struct MeasurementPrecisionLine;

// The window side of the coordinate measurement dialog, implemented by its Qt window host; the
// logic runs without one (headless) and then only remembers whether the window would exist.
using Metry1WindowPort = ToolWindowPort;

// 座標計測 (dialog 136): the modeless tool that measures object points picked on two or more
// oriented photos. It holds 50 cameras x 2 read-only pick fields (camera c is photo slot c - 1)
// on ten tab pages of five cameras, the report text, the caption with the current photo and the
// enable states of its buttons. The points measured form the store's measurement sequence (at
// most maxMeasurementPoints), which 記録 appends to the recorded points.
//
// It reaches the store, the messages, the display switches, the other tool dialogs and the
// repainting of the photo windows through the main frame state; nothing else.
class CDialog_METRY1 final : public WindowedToolDialog {
 public:
  // Cameras of the dialog, pages of the tab control and cameras per page.
  static constexpr int kCameraCount = 50;
  static constexpr int kPageCount = 10;
  static constexpr int kCamerasPerPage = 5;

  // Control ids of the resource.
  static constexpr int kIdTab = 1048;
  static constexpr int kIdMeasure = 1018;   // 座標計測
  static constexpr int kIdDistance = 1022;  // 距離計測
  static constexpr int kIdArea = 1007;      // 面積計測
  static constexpr int kIdRecord = 1008;    // 記録
  static constexpr int kIdErase = 1009;     // 消去
  static constexpr int kIdClose = 2;        // 戻る
  static constexpr int kIdReport = 1006;

  // Texts of the window.
  static const char* const kTitle;  // "座標計測"
  static const char* const kPageLabels[kPageCount];
  static const char* const kMeasureButton;   // "座標計測"
  static const char* const kDistanceButton;  // "距離計測"
  static const char* const kAreaButton;      // "面積計測"
  static const char* const kRecordButton;    // "記録"
  static const char* const kEraseButton;     // "消去"
  static const char* const kCloseButton;     // "戻る"
  static const char* const kPixelXLabel;     // "写真座標(ﾋﾟｸｾﾙ)Ｘ"
  static const char* const kPixelYLabel;     // "Ｙ"
  static const char* const kCameraLabel;     // "カメラNo."
  // The first line of the report.
  static const char* const kReportHeader;
  // The first lines of the precision field beside the report.
  static const char* const kPrecisionHeader;

  // `frame` is not owned and outlives the dialog. The dialog starts in its opening state; the
  // store and the switches are touched only when the window is created.
  explicit CDialog_METRY1(CMainFrameState* frame);
  ~CDialog_METRY1() override;
  CDialog_METRY1(const CDialog_METRY1&) = delete;
  CDialog_METRY1& operator=(const CDialog_METRY1&) = delete;

  // ---- ToolDialog ----

  // Creating the window puts the dialog in its opening state: page "1～5", the report header,
  // an empty measurement sequence, 距離計測, 面積計測 and 記録 disabled, 消去 enabled; the main
  // frame shows the measurement points and hides the axes and the coordinate-setting figure, the
  // axis display and coordinate setting dialogs are closed, and the photos repainted. An
  // existing window is only activated.
  void OpenWindow() override;
  // Destroys the window as the main frame closes it; values and the store stay.
  // Caption "座標計測：ｶﾒﾗNo.%2i: " + name (slot + 1 of the photo) and the current photo.
  void OnOpened(const std::string& photoName) override;
  // A pick: caption and current photo as OnOpened; the camera of the photo's slot gets "%6i" of
  // x and y, or both its fields emptied when either is negative, and its page is shown. A
  // photo that is not registered changes no field.
  void OnPick(const std::string& photoName, int x, int y) override;
  // The pick fields follow the photos: those of the closed photo's camera go, every later
  // camera's move down one, so that no pick is measured with another photo's orientation. The
  // caption's camera number follows the current photo.
  void OnPhotoRemoved(int slot) override;
  // The pick fields of the moved photo's camera go with it to camera `toSlot` + 1, those between
  // move one camera towards it; the caption follows the current photo (a current photo that was
  // renamed by the move is the moved one).
  void OnPhotoMoved(int fromSlot, int toSlot) override;

  // ---- User events ----

  // The tab control selected page `page` (0..9).
  void OnTabChanged(int page);
  // 座標計測: starts a new sequence with the point picked now. Returns true when measured.
  bool OnMeasureClicked();
  // 距離計測: the next point of the sequence and its distance from the previous one.
  bool OnDistanceClicked();
  // 面積計測: the point that closes the sequence, and the plan area of all its points.
  bool OnAreaClicked();
  // 記録: appends the sequence to the recorded points, connected as on the current photo.
  bool OnRecordClicked();
  // 消去: clears the report, the pick fields and the sequence.
  void OnEraseClicked();
  // 戻る or the window's close box: empties the sequence, hides the measurement points,
  // repaints and destroys the window.
  void OnCloseClicked();

  // ---- State shown by the window ----

  const std::string& Caption() const { return caption_; }
  const std::string& CurrentPhoto() const { return currentPhoto_; }
  const std::string& ReportText() const { return report_; }
  // The precision of every point measured since the window opened or 消去, one line per report
  // line: sigma X, Y, Z and of the distance (mm) and of the area (m^2), and the image
  // measurement precision used (pixels) with where it came from.
  const std::string& PrecisionText() const { return precisionText_; }
  const std::vector<MeasurementPrecisionLine>& PrecisionLines() const;

  // The image measurement precision (pixels) of the points measured from now on; none (the
  // default): the sigma0 of the last orientation run of the point's photos that had redundancy,
  // or kDefaultPixelSigma without one.
  void SetPixelSigma(std::optional<double> sigma) { givenPixelSigma_ = sigma; }
  // The pick fields of camera `camera` (1..50).
  const std::string& PickX(int camera) const;
  const std::string& PickY(int camera) const;
  // The selected tab page, 0 for "1～5".
  int CurrentPage() const { return currentPage_; }
  // Enable state of button `id` (kIdMeasure, kIdDistance, kIdArea, kIdRecord, kIdErase,
  // kIdClose).
  bool IsEnabled(int id) const;

  // Control ids of the X and Y pick fields of camera `camera` (1..50).
  static int PickXId(int camera);
  static int PickYId(int camera);
  // The number shown above camera `camera`'s fields.
  static std::string CameraNumberText(int camera);

 private:
  // Which of the three measurement buttons runs.
  enum class Mode { kPoint, kDistance, kArea };

  bool Measure(Mode mode);
  void StoreMarks(Mode mode, int g, const MeasuredPoint& measured);
  void AppendReportLine(Mode mode, int g);
  void AppendPrecisionLine(Mode mode, int g, const MeasuredPoint& measured);
  void ClearPrecision();
  void ClearPicks();
  void SetCaption(const std::string& photoName);
  void FollowCurrentPhoto(int movedToSlot);
  void Show();

  CMainFrameState* frame_;

  std::string caption_;
  std::string currentPhoto_;
  std::string report_;
  std::string precisionText_;
  std::optional<double> givenPixelSigma_;
  std::unique_ptr<std::vector<MeasurementPrecisionLine>> precisionLines_;
  // Covariance (m^2, row-major 3 x 3) of every point of the sequence; not a number when none.
  std::unique_ptr<std::array<std::array<double, 9>, StoreLimits::maxMeasurementPoints>>
      covariances_;
  std::unique_ptr<std::array<MeasurementPickTexts, kCameraCount>> picks_;  // camera c at c - 1
  int currentPage_ = 0;
  bool distanceEnabled_ = false;
  bool areaEnabled_ = false;
  bool recordEnabled_ = false;
  bool eraseEnabled_ = true;

  // Work tables, allocated once: the sequence as read from the store and the recorded points.
  std::unique_ptr<std::array<MeasurementPoint, StoreLimits::maxMeasurementPoints>> sequence_;
  std::unique_ptr<std::array<RecordedPoint, StoreLimits::maxRecordedPoints>> recorded_;
};

}  // namespace tavrix
