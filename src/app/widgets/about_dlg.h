#pragma once

#include <QDialog>

namespace tavrix {

// The about box: the application icon, the version text and the button 戻る.
class CAboutDlg final : public QDialog {
 public:
  explicit CAboutDlg(QWidget* parent);
};

}  // namespace tavrix
