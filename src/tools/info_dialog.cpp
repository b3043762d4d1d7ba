/*
 * Passes an analysis result to the dialog port and reduces the answer to register or cancel; the
 * page texts are built from the stored results on request.
 */
#include "tools/info_dialog.h"

#include "platform/analysis_dialog_port.h"
#include "tools/precision_page.h"
#include "tools/residual_page.h"

namespace tavrix {

int CInfoDialog::Run(AnalysisDialogPort* port) const {
  if (port == nullptr) {
    return kCancel;
  }
  return port->ShowAnalysisResult(*this) == kRegister ? kRegister : kCancel;
}

std::string CInfoDialog::ResidualText() const { return ResidualPageText(residuals); }

std::string CInfoDialog::PrecisionText() const { return PrecisionPageText(precision); }

}  // namespace tavrix
