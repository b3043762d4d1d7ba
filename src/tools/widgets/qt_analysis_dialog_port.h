#pragma once

#include "platform/analysis_dialog_port.h"

#include <string>

class QWidget;

namespace tavrix {

class MessagePort;

// The orientation drivers' modal questions as windows: the analysis result dialog
// (CInfoDialogWindow) and the relative orientation's initial settings (CDialog_PONT2Window).
class QtAnalysisDialogPort final : public AnalysisDialogPort {
 public:
  // `parent` (may be null) and `messages` (the settings dialog's refusals) are not owned and
  // outlive the port.
  QtAnalysisDialogPort(QWidget* parent, MessagePort* messages);

  int ShowAnalysisResult(const CInfoDialog& dialog) override;
  int AskRelativeOrientationSettings(CDialog_PONT2* dialog) override;

 private:
  QWidget* parent_;
  MessagePort* messages_;
};

}  // namespace tavrix
