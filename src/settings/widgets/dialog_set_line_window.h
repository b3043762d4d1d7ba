#pragma once

#include "settings/dialog_set_line.h"

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;

namespace tavrix {

// The window of the line settings dialog: per layer row a width box, a colour swatch and a 選択
// button for the screen and for printing, and the buttons 初期化, レジストリに記録, 設定 (default)
// and ｷｬﾝｾﾙ. exec() returns Accepted for 設定.
class CDialog_SetLINEWindow final : public QDialog {
 public:
  // `dialog` is not owned and outlives the window.
  CDialog_SetLINEWindow(CDialog_SetLINE* dialog, QWidget* parent);

  // Copies the caption, the width texts and the swatch colours of the logic into the widgets.
  void ShowState();

 private:
  void OnSelectClicked(int style);
  void OnResetClicked();
  void OnRegistryClicked();

  CDialog_SetLINE* dialog_;
  std::array<QLineEdit*, CDialog_SetLINE::kStyleCount> widthBoxes_{};
  std::array<QLabel*, CDialog_SetLINE::kStyleCount> swatches_{};
};

}  // namespace tavrix
