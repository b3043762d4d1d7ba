#pragma once

#include "settings/dialog_exdat.h"

#include <QDialog>

#include <array>

class QLineEdit;

namespace tavrix {

// The window of the exterior orientation dialog: the projection centre X, Y, Z and the corrected
// rotation angles ω, φ, κ, and the buttons 初期設定, 登　録 (default) and ｷｬﾝｾﾙ. exec() returns
// Accepted for 登　録.
class CDialog_ExDATWindow final : public QDialog {
 public:
  // `dialog` is not owned and outlives the window.
  CDialog_ExDATWindow(CDialog_ExDAT* dialog, QWidget* parent);

  // Copies the caption and the texts of the logic into the widgets.
  void ShowState();

 private:
  void OnDefaultsClicked();

  CDialog_ExDAT* dialog_;
  std::array<QLineEdit*, CDialog_ExDAT::kValueCount> boxes_{};
};

}  // namespace tavrix
