#pragma once

#include <string>

namespace tavrix {

class CDialog_PONT2;
class CInfoDialog;

// The modal questions of an orientation run (tools/orientation_run.h); the engine asks none.
class AnalysisDialogPort {
 public:
  virtual ~AnalysisDialogPort() = default;

  // Runs the analysis result dialog (caption "解析結果") with the report and residuals of
  // `dialog` and returns the button that closed it: 1 for "登録", 2 for "ｷｬﾝｾﾙ" (also Escape and
  // the close box).
  virtual int ShowAnalysisResult(const CInfoDialog& dialog) = 0;

  // Runs the relative orientation's initial settings dialog modally on `dialog` (its logic object
  // holds the field texts) and returns 1 for "OK" or 2 for "キャンセル".
  virtual int AskRelativeOrientationSettings(CDialog_PONT2* dialog) = 0;
};

}  // namespace tavrix
