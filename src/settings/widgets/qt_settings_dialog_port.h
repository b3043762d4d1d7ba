#pragma once

#include "platform/settings_dialog_port.h"

class QWidget;

namespace tavrix {

// Runs each settings dialog in its Qt window, modal to `parent`.
class QtSettingsDialogPort final : public SettingsDialogPort {
 public:
  // `parent` (may be null) is not owned and outlives the port.
  explicit QtSettingsDialogPort(QWidget* parent);

  int RunCameraDialog(CDialog_CAMDAT* dialog) override;
  int RunExteriorOrientationDialog(CDialog_ExDAT* dialog) override;
  int RunLineDialog(CDialog_SetLINE* dialog) override;
  int RunDxfDialog(CDialog_SetDXF* dialog) override;

 private:
  QWidget* parent_;
};

}  // namespace tavrix
