#pragma once

#include "settings/dialog_set_dxf.h"

#include <QDialog>

#include <array>

class QCheckBox;

namespace tavrix {

// The window of the DXF conversion settings dialog: three check boxes and the buttons 設定
// (default) and キャンセル. exec() returns Accepted for 設定.
class CDialog_SetDXFWindow final : public QDialog {
 public:
  // `dialog` is not owned and outlives the window.
  CDialog_SetDXFWindow(CDialog_SetDXF* dialog, QWidget* parent);

  // Copies the check marks of the logic into the boxes.
  void ShowState();

 private:
  void OnBoxClicked(int box);

  CDialog_SetDXF* dialog_;
  std::array<QCheckBox*, CDialog_SetDXF::kBoxCount> boxes_{};
};

}  // namespace tavrix
