#pragma once

#include "engine/orientation_precision.h"
#include "engine/orientation_residuals.h"

#include <string>

namespace tavrix {

class AnalysisDialogPort;

// Logic of the analysis result dialog (caption "解析結果"): shows a report, the residuals of the
// run on a second page and its precision on a third, and asks whether its results are to be stored.
// It knows nothing of photos or of the engine; an orientation run (tools/orientation_run.h) makes
// one per run, sets `text` to the engine's report and stores the results only when Run returns
// kRegister.
class CInfoDialog final {
 public:
  static constexpr int kResource = 134;      // the dialog resource
  static constexpr int kTextControl = 1000;  // the read-only multi-line field
  static constexpr int kRegister = 1;        // "登録" (the default button)
  static constexpr int kCancel = 2;          // "ｷｬﾝｾﾙ", Escape and the close box

  // Texts of the window's controls.
  static constexpr const char* kCaption = "解析結果";
  static constexpr const char* kRegisterButton = "登録";
  static constexpr const char* kCancelButton = "ｷｬﾝｾﾙ";
  // Captions of its two pages: the report and the residual table.
  static constexpr const char* kReportPage = "計算結果";
  static constexpr const char* kResidualPage = "残差一覧";
  // Caption of the third page: the precision of the run.
  static constexpr const char* kPrecisionPage = "精度";

  // The text shown, unchanged, in the read-only field; lines end in "\r\n". Empty at first.
  std::string text;

  // The residuals of the run, shown on the second page (ResidualText). Empty at first.
  ResidualTable residuals;

  // The second page's text (ResidualPageText of `residuals`).
  std::string ResidualText() const;

  // The precision of the run, shown on the third page (PrecisionText).
  OrientationPrecision precision;

  // The third page's text (PrecisionPageText of `precision`).
  std::string PrecisionText() const;

  // Runs the dialog modally through `port` and returns kRegister or kCancel. A null port, and any
  // answer other than kRegister, count as kCancel: nothing is stored without a confirmation.
  int Run(AnalysisDialogPort* port) const;
};

}  // namespace tavrix
