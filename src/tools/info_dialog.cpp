#include "tools/info_dialog.h"

#include "platform/analysis_dialog_port.h"

namespace tavrix {

int CInfoDialog::Run(AnalysisDialogPort* port) const {
  if (port == nullptr) {
    return kCancel;
  }
  return port->ShowAnalysisResult(text) == kRegister ? kRegister : kCancel;
}

}  // namespace tavrix
