#pragma once

namespace tavrix {

class CDialog_CAMDAT;
class CDialog_ExDAT;
class CDialog_SetDXF;
class CDialog_SetLINE;

// Runs the modal settings dialogs. Each call shows the dialog's window on the given logic object,
// which holds every text and check of the dialog while it runs and afterwards, and returns the
// button that closed it: 1 for OK ("登　録", "設定"), 2 for cancel (also Escape and the close box).
class SettingsDialogPort {
 public:
  virtual ~SettingsDialogPort() = default;

  virtual int RunCameraDialog(CDialog_CAMDAT* dialog) = 0;
  virtual int RunExteriorOrientationDialog(CDialog_ExDAT* dialog) = 0;
  virtual int RunLineDialog(CDialog_SetLINE* dialog) = 0;
  virtual int RunDxfDialog(CDialog_SetDXF* dialog) = 0;
};

}  // namespace tavrix
