/*
 * Runs each settings dialog by building its window around the caller's logic object and blocking
 * in exec() until it closes. The window lives on the stack and goes away on return; the entered
 * values stay in the logic object, where the caller reads them after checking the result, 1 for
 * accepted and 2 for cancelled.
 */
#include "settings/widgets/qt_settings_dialog_port.h"

#include "settings/widgets/dialog_camdat_window.h"
#include "settings/widgets/dialog_exdat_window.h"
#include "settings/widgets/dialog_set_dxf_window.h"
#include "settings/widgets/dialog_set_line_window.h"

namespace tavrix {
namespace {

// 1 for the OK button, 2 for cancel, Escape and the close box.
int Run(QDialog* window) { return window->exec() == QDialog::Accepted ? 1 : 2; }

}  // namespace

QtSettingsDialogPort::QtSettingsDialogPort(QWidget* parent) : parent_(parent) {}

int QtSettingsDialogPort::RunCameraDialog(CDialog_CAMDAT* dialog) {
  CDialog_CAMDATWindow window(dialog, parent_);
  return Run(&window);
}

int QtSettingsDialogPort::RunExteriorOrientationDialog(CDialog_ExDAT* dialog) {
  CDialog_ExDATWindow window(dialog, parent_);
  return Run(&window);
}

int QtSettingsDialogPort::RunLineDialog(CDialog_SetLINE* dialog) {
  CDialog_SetLINEWindow window(dialog, parent_);
  return Run(&window);
}

int QtSettingsDialogPort::RunDxfDialog(CDialog_SetDXF* dialog) {
  CDialog_SetDXFWindow window(dialog, parent_);
  return Run(&window);
}

}  // namespace tavrix
