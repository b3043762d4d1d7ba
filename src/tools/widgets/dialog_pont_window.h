#pragma once

#include "tools/dialog_pont.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tavrix {

class CMainFrame;

// The modeless window of the photo orientation dialog: the six kind boxes, the point number,
// X, Y, Z and image position fields, 登録 and 削除, the read-only point list, the mode boxes and
// 解析 (default) and 戻る. Each user event goes to one handler of the CDialog_PONT logic, which
// calls ShowState() back; Escape and the close box are 戻る.
class CDialog_PONTWindow final : public QDialog, public PhotoOrientationWindowPort {
 public:
  // `dialog` is not owned and outlives the window.
  CDialog_PONTWindow(CDialog_PONT* dialog, QWidget* parent);

  // PhotoOrientationWindowPort.
  void ShowState() override;
  void Activate() override;
  void Destroy() override;

  // 戻る: the logic closes the window.
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CDialog_PONT* dialog_;
  std::array<QCheckBox*, kKindBoxCount> kindBoxes_{};
  QLineEdit* number_ = nullptr;
  std::array<QLineEdit*, 3> coordinates_{};
  QLineEdit* imageX_ = nullptr;
  QLineEdit* imageY_ = nullptr;
  QPlainTextEdit* pointList_ = nullptr;
  QCheckBox* mode_ = nullptr;
  QCheckBox* internal_ = nullptr;
  QCheckBox* relative_ = nullptr;
};

// Creates the photo orientation dialog of `frame`, with its analysis and relative settings
// dialogs as windows, and registers it with the frame's state; it lives as long as the frame.
void InstallPhotoOrientationDialog(CMainFrame* frame);

}  // namespace tavrix
