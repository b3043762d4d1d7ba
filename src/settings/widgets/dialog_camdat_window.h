#pragma once

#include "settings/dialog_camdat.h"

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tavrix {

// The window of the camera specification dialog: sixteen boxes with their labels and the buttons
// ﾚｼﾞｽﾄﾘに記録, 初期設定, 登　録 (default) and ｷｬﾝｾﾙ, and for a new photo the EXIF line with the
// button EXIFの値を使う. exec() returns Accepted for 登　録.
class CDialog_CAMDATWindow final : public QDialog {
 public:
  // `dialog` is not owned and outlives the window.
  CDialog_CAMDATWindow(CDialog_CAMDAT* dialog, QWidget* parent);

  // Copies the caption and the texts of the logic into the widgets.
  void ShowState();

 private:
  void OnRegistryClicked();
  void OnDefaultsClicked();
  void OnOkClicked();
  void OnExifClicked();

  CDialog_CAMDAT* dialog_;
  std::array<QLineEdit*, CDialog_CAMDAT::kBoxCount> boxes_{};
  QLabel* exifLine_ = nullptr;
  QPushButton* exifButton_ = nullptr;
};

}  // namespace tavrix
