#pragma once

#include "settings/dialog_camdat.h"

#include <QDialog>

#include <array>

class QLineEdit;

namespace tavrix {

// The window of the camera specification dialog: sixteen boxes with their labels and the buttons
// ﾚｼﾞｽﾄﾘに記録, 初期設定, 登　録 (default) and ｷｬﾝｾﾙ. exec() returns Accepted for 登　録.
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

  CDialog_CAMDAT* dialog_;
  std::array<QLineEdit*, CDialog_CAMDAT::kBoxCount> boxes_{};
};

}  // namespace tavrix
