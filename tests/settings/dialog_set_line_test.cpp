/*
 * Checks the line style dialog, which edits the width and colour of ten pens. Open fills it from a
 * LineSettings, widths are typed as text, colours come from a scripted chooser, and ApplyTo parses
 * the widths and passes both on to a LineSettings. The registry button writes the current state
 * directly, and LoadLineSettings then reads it back.
 */
#include "settings/dialog_set_line.h"

#include "settings/line_settings.h"
#include "support/recording_message_port.h"
#include "support/recording_settings_port.h"
#include "support/scripted_settings_dialog_port.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrix {
namespace {

using support::RecordingMessagePort;
using support::RecordingSettingsPort;
using support::ScriptedColorPort;

// The dialog receives pointers to the three ports, so they are declared first and outlive it.
struct LineDialogFixture {
  LineDialogFixture() : dialog(&registry, &messages, &colors) {}
  RecordingSettingsPort registry;
  RecordingMessagePort messages;
  ScriptedColorPort colors;
  CDialog_SetLINE dialog;
};

std::vector<std::string> WidthTextsOf(const CDialog_SetLINE& dialog) {
  std::vector<std::string> texts;
  for (int style = 0; style < CDialog_SetLINE::kStyleCount; ++style) {
    texts.push_back(dialog.WidthText(style));
  }
  return texts;
}

std::vector<int> ColorsOf(const CDialog_SetLINE& dialog) {
  std::vector<int> colors;
  for (int style = 0; style < CDialog_SetLINE::kStyleCount; ++style) {
    colors.push_back(dialog.Color(style));
  }
  return colors;
}

// Widths are padded to four characters, but a longer number such as 12345 is shown whole. By
// default the pens alternate between widths 1 and 5.
TEST(DialogSetLine, OpenShowsWidthsInFourColumnsAndCopiesColours) {
  LineDialogFixture f;
  LineSettings settings;
  settings.styles[3] = {12345, 16711680};
  f.dialog.Open("a.jpg", settings);
  EXPECT_EQ(f.dialog.Caption(), "線種設定：a.jpg");
  EXPECT_EQ(WidthTextsOf(f.dialog),
            (std::vector<std::string>{
                "   1", "   5", "   1", "12345", "   1", "   5", "   1", "   5", "   1", "   5"}));
  EXPECT_EQ(ColorsOf(f.dialog),
            (std::vector<int>{255, 255, 255, 16711680, 255, 255, 255, 255, 65280, 65280}));
}

TEST(DialogSetLine, SelectTakesTheChosenColourAndIgnoresACancel) {
  LineDialogFixture f;
  f.dialog.Open("a.jpg", LineSettings());
  // The answers are used in order, and std::nullopt stands for a cancelled chooser: pen 9 takes
  // the new colour and pen 0 keeps its 255.
  f.colors.answers = {16711680, std::nullopt};
  f.dialog.OnSelectClicked(9);
  f.dialog.OnSelectClicked(0);
  EXPECT_EQ(f.colors.calls, 2);
  EXPECT_EQ(f.dialog.Color(9), 16711680);
  EXPECT_EQ(f.dialog.Color(0), 255);
}

// The second click on pen 9 must open on 16711680, chosen a moment earlier, and not on the 65280
// it had when the dialog opened.
TEST(DialogSetLine, ChooserOpensOnTheSwatchColour) {
  LineDialogFixture f;
  f.dialog.Open("a.jpg", LineSettings());
  f.colors.answers = {16711680, std::nullopt};
  f.dialog.OnSelectClicked(9);  // the recorded points' green, then blue chosen
  f.dialog.OnSelectClicked(9);
  f.dialog.OnSelectClicked(0);
  EXPECT_EQ(f.colors.openedOn, (std::vector<int>{65280, 16711680, 255}));
}

// Widths are read with C integer rules: "  7px" gives 7, and the leading 0 of "012" makes it
// octal, 1 × 8 + 2 = 10. Texts without a number leave the width as it was.
TEST(DialogSetLine, ApplyParsesWidthsAndKeepsThoseThatDoNotBeginWithANumber) {
  LineDialogFixture f;
  LineSettings settings;
  // Differs from this pen's default of 1, so that keeping the width is distinguishable from
  // falling back to the default.
  settings.styles[2].width = 4;
  f.dialog.Open("a.jpg", settings);
  f.colors.answers = {123456};
  f.dialog.OnSelectClicked(1);
  f.dialog.SetWidthText(0, "  7px");
  f.dialog.SetWidthText(1, "012");  // octal
  f.dialog.SetWidthText(2, "thick");
  f.dialog.SetWidthText(3, "");
  f.dialog.ApplyTo(&settings);
  EXPECT_EQ(settings.styles[0].width, 7);
  EXPECT_EQ(settings.styles[1].width, 10);
  EXPECT_EQ(settings.styles[1].color, 123456);
  EXPECT_EQ(settings.styles[2].width, 4);
  EXPECT_EQ(settings.styles[3].width, 5);
}

TEST(DialogSetLine, ResetRestoresTheDefaultPensInTheDialogOnly) {
  LineDialogFixture f;
  LineSettings settings;
  // Gives each pen a width and colour that no default has, so a pen missed by the reset would
  // show.
  for (LineStyle& style : settings.styles) {
    style = {9, 0};
  }
  f.dialog.Open("a.jpg", settings);
  f.dialog.OnResetClicked();
  // The reset writes the widths without padding, "1" where Open shows "   1"; both parse to the
  // same number.
  EXPECT_EQ(WidthTextsOf(f.dialog),
            (std::vector<std::string>{"1", "5", "1", "5", "1", "5", "1", "5", "1", "5"}));
  EXPECT_EQ(ColorsOf(f.dialog),
            (std::vector<int>{255, 255, 255, 255, 255, 255, 255, 255, 65280, 65280}));
  EXPECT_TRUE(f.registry.writes.empty());
  // The defaults reach the settings through ApplyTo, as typed changes do.
  f.dialog.ApplyTo(&settings);
  EXPECT_EQ(settings.styles[0].width, 1);
  EXPECT_EQ(settings.styles[9].width, 5);
  EXPECT_EQ(settings.styles[9].color, 65280);
}

// Pen numbers map to keys in pairs: 2 is written as 21 and 3 as 22, up to 9 as 52. Colours are
// padded to fifteen characters, while a width is stored exactly as its box reads, so the typed " 2
// " keeps its blanks.
TEST(DialogSetLine, RegistryButtonWritesColourThenWidthPerPenAndReadsBackAtStartUp) {
  LineDialogFixture f;
  f.dialog.Open("a.jpg", LineSettings());
  f.dialog.SetWidthText(2, " 2 ");
  f.colors.answers = {16711680};
  f.dialog.OnSelectClicked(3);
  f.dialog.OnRegistryClicked();

  std::vector<std::string> written;
  for (const RecordingSettingsPort::Write& write : f.registry.writes) {
    EXPECT_EQ(write.section, "LIN");
    written.push_back(write.key + "=" + write.value);
  }
  EXPECT_EQ(written,
            (std::vector<std::string>{
                "Col11=            255", "Pt11=   1", "Col12=            255", "Pt12=   5",
                "Col21=            255", "Pt21= 2 ",  "Col22=       16711680", "Pt22=   5",
                "Col31=            255", "Pt31=   1", "Col32=            255", "Pt32=   5",
                "Col41=            255", "Pt41=   1", "Col42=            255", "Pt42=   5",
                "Col51=          65280", "Pt51=   1", "Col52=          65280", "Pt52=   5"}));
  EXPECT_EQ(f.messages.messages, (std::vector<std::string>{"レジストリに記録しました！"}));

  const LineSettings loaded = LoadLineSettings(f.registry);
  // Pens 2 and 3 are the screen and print pens of the axes. The blanks stored around the 2 do not
  // disturb reading it back.
  EXPECT_EQ(loaded.Style(LineLayer::Axes, LineMedium::Screen).width, 2);
  EXPECT_EQ(loaded.Style(LineLayer::Axes, LineMedium::Print).color, 16711680);
}

}  // namespace
}  // namespace tavrix
