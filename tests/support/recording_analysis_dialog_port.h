#pragma once

#include "platform/analysis_dialog_port.h"
#include "tools/dialog_pont2.h"
#include "tools/info_dialog.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace tavrix {
class MessagePort;
}

namespace tavrix::support {

// One scripted answer of the relative orientation's settings dialog: the texts the user types
// and the button pressed. With "OK" (1) the dialog's OnOK runs; when it refuses, the next script
// entry acts as the user's next try.
struct RelativeSettingsAnswer {
  std::string baseDistance;
  std::string elevation;
  int button = CDialog_PONT2::kOk;
};

// Analysis dialog fake: answers the result dialog from a queue (empty: "ｷｬﾝｾﾙ") and the settings
// dialog from a script (empty: "キャンセル"); keeps every text shown and counts the runs.
class RecordingAnalysisDialogPort final : public AnalysisDialogPort {
 public:
  explicit RecordingAnalysisDialogPort(MessagePort* messages = nullptr) : messages_(messages) {}

  int ShowAnalysisResult(const CInfoDialog& dialog) override {
    shownTexts.push_back(dialog.text);
    shownResiduals.push_back(dialog.residuals);
    if (onShow) {
      onShow();
    }
    if (resultAnswers.empty()) {
      return 2;
    }
    const int answer = resultAnswers.front();
    resultAnswers.pop_front();
    return answer;
  }

  int AskRelativeOrientationSettings(CDialog_PONT2* dialog) override {
    ++settingsRuns;
    openingTexts.push_back({dialog->BaseDistanceText(), dialog->ElevationText(), 0});
    while (!settingsAnswers.empty()) {
      const RelativeSettingsAnswer answer = settingsAnswers.front();
      settingsAnswers.pop_front();
      if (answer.button != CDialog_PONT2::kOk) {
        return CDialog_PONT2::kCancel;
      }
      dialog->SetBaseDistanceText(answer.baseDistance);
      dialog->SetElevationText(answer.elevation);
      if (dialog->OnOK(messages_)) {
        return CDialog_PONT2::kOk;
      }
    }
    return CDialog_PONT2::kCancel;
  }

  std::function<void()> onShow;  // runs while the result dialog is open
  std::deque<int> resultAnswers;
  std::deque<RelativeSettingsAnswer> settingsAnswers;
  std::vector<std::string> shownTexts;
  std::vector<ResidualTable> shownResiduals;         // the residuals of every result shown
  std::vector<RelativeSettingsAnswer> openingTexts;  // the field texts each run opened with
  int settingsRuns = 0;

 private:
  MessagePort* messages_;
};

}  // namespace tavrix::support
