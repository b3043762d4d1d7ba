#pragma once

#include "platform/color_port.h"
#include "platform/settings_dialog_port.h"

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace tavrix::support {

// Settings dialog fake: each Run call hands the dialog to the script set for it, which acts as
// the user (sets texts, presses buttons) and returns the closing button, 1 OK or 2 cancel. A
// dialog without a script is cancelled. Counts the runs.
class ScriptedSettingsDialogPort final : public SettingsDialogPort {
 public:
  int RunCameraDialog(CDialog_CAMDAT* dialog) override { return Run(camera, dialog); }
  int RunExteriorOrientationDialog(CDialog_ExDAT* dialog) override { return Run(exterior, dialog); }
  int RunLineDialog(CDialog_SetLINE* dialog) override { return Run(line, dialog); }
  int RunDxfDialog(CDialog_SetDXF* dialog) override { return Run(dxf, dialog); }

  std::function<int(CDialog_CAMDAT*)> camera;
  std::function<int(CDialog_ExDAT*)> exterior;
  std::function<int(CDialog_SetLINE*)> line;
  std::function<int(CDialog_SetDXF*)> dxf;
  int runs = 0;

 private:
  template <typename Dialog>
  int Run(const std::function<int(Dialog*)>& script, Dialog* dialog) {
    ++runs;
    return script ? script(dialog) : 2;
  }
};

// Colour chooser fake: answers from a queue (empty = cancel), counts the calls and keeps the
// colour each call opened on.
class ScriptedColorPort final : public ColorPort {
 public:
  std::optional<int> ChooseColor(int current) override {
    ++calls;
    openedOn.push_back(current);
    if (answers.empty()) {
      return std::nullopt;
    }
    const std::optional<int> answer = answers.front();
    answers.pop_front();
    return answer;
  }

  std::deque<std::optional<int>> answers;
  int calls = 0;
  std::vector<int> openedOn;
};

}  // namespace tavrix::support
