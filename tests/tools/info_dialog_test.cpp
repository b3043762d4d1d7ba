/*
 * Runs the dialog against a recording port that supplies a scripted answer, then checks the text
 * it was shown and the value handed back, with a null port as the last case.
 */
#include "tools/info_dialog.h"

#include "support/recording_analysis_dialog_port.h"

#include <gtest/gtest.h>

namespace tavrix {
namespace {

using support::RecordingAnalysisDialogPort;

TEST(InfoDialog, ShowsTheTextUnchangedAndReturnsTheButton) {
  struct Case {
    const char* name;
    const char* text;
    int answer;
    int expected;
  };
  const Case cases[] = {
      {"RegisterWithReport", "単写真標定（バンドル法）\r\nTOO BIG V\r\n\r\n", 1, 1},
      {"RegisterWithEmptyText", "", 1, 1},
      {"Cancel", "report\r\n", 2, 2},
      {"AnyOtherAnswerCancels", "report\r\n", 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingAnalysisDialogPort port;
    port.resultAnswers = {c.answer};
    CInfoDialog dialog;
    dialog.text = c.text;
    EXPECT_EQ(dialog.Run(&port), c.expected);
    // Stops here if nothing was shown, because the next line indexes the first entry.
    ASSERT_EQ(port.shownTexts.size(), 1u);
    EXPECT_EQ(port.shownTexts[0], c.text);
  }
}

TEST(InfoDialog, WithoutAPortNothingIsConfirmed) {
  CInfoDialog dialog;
  EXPECT_EQ(dialog.text, "");
  EXPECT_EQ(dialog.Run(nullptr), CInfoDialog::kCancel);
}

}  // namespace
}  // namespace tavrix
