/*
 * Exercises a small input dialog without a window: texts are set on its two fields, OnOK() is
 * called with a recording message port, and the returned flag, the messages and the two public
 * numbers are checked. OnOK() takes over both numbers or neither, so a single bad field leaves
 * both values as they were and gives one message. The field texts are limited when they are set,
 * the numbers are judged when OK is pressed.
 */
#include "tools/dialog_pont2.h"

#include "support/recording_message_port.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrix {
namespace {

using support::RecordingMessagePort;

TEST(DialogPont2, OpensWithOneMetreAndAHorizontalLineOfSight) {
  CDialog_PONT2 dialog;
  EXPECT_EQ(dialog.BaseDistanceText(), "     1.000\r\n");
  EXPECT_EQ(dialog.ElevationText(), "  0.000000\r\n");
  RecordingMessagePort messages;
  // The initial texts end in a line break and are accepted unedited.
  ASSERT_TRUE(dialog.OnOK(&messages));
  EXPECT_EQ(dialog.baseDistance, 1.0);
  EXPECT_EQ(dialog.elevationAngle, 0.0);
  EXPECT_TRUE(messages.messages.empty());
}

TEST(DialogPont2, OkReadsEachFieldAsTheLeadingNumber) {
  struct Case {
    const char* base;
    const char* elevation;
    double expectedBase;
    double expectedElevation;
  };
  // Reading stops where the number ends, so units are ignored. Exponents, signs and hexadecimal
  // work: "1e1" is 10 and "0x10" is 16. A base distance of 0 is accepted.
  const Case cases[] = {
      {"2.5", "10", 2.5, 10.0},
      {"  0.75m", "-12.5°", 0.75, -12.5},
      {"1e1", "+3", 10.0, 3.0},
      {"0", "0x10", 0.0, 16.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    CDialog_PONT2 dialog;
    dialog.SetBaseDistanceText(c.base);
    dialog.SetElevationText(c.elevation);
    RecordingMessagePort messages;
    ASSERT_TRUE(dialog.OnOK(&messages));
    EXPECT_EQ(dialog.baseDistance, c.expectedBase);
    EXPECT_EQ(dialog.elevationAngle, c.expectedElevation);
  }
}

TEST(DialogPont2, AFieldWithoutANumberIsRefusedAndKeepsTheValues) {
  // One bad field is enough to refuse, and with two bad fields there is still just one message.
  const char* const notNumbers[][2] = {{"abc", "0"}, {"1", ""}, {"", ""}, {".", "5"}};
  for (const auto& texts : notNumbers) {
    SCOPED_TRACE(std::string(texts[0]) + "|" + texts[1]);
    CDialog_PONT2 dialog;
    // 7 and 8 differ from the initial 1 and 0 and from the typed numbers, so any overwriting would
    // show.
    dialog.baseDistance = 7.0;
    dialog.elevationAngle = 8.0;
    dialog.SetBaseDistanceText(texts[0]);
    dialog.SetElevationText(texts[1]);
    RecordingMessagePort messages;
    EXPECT_FALSE(dialog.OnOK(&messages));
    EXPECT_EQ(messages.messages, std::vector<std::string>{"数値を入力してください！"});
    EXPECT_EQ(dialog.baseDistance, 7.0);
    EXPECT_EQ(dialog.elevationAngle, 8.0);
  }
}

// A value that is not finite, or so large that the right camera's position or the angles
// computed from it overflow, would reach the store and every measurement: refused as no number.
TEST(DialogPont2, AFieldThatIsNotFiniteOrTooLargeIsRefusedAndKeepsTheValues) {
  // "-1e400" is beyond the range of a double, while 2e15 is an ordinary number just above the
  // accepted limit of 1e15. The sign makes no difference to the limit.
  const char* const unusable[][2] = {{"nan", "0"},
                                     {"1", "inf"},
                                     {"1e308", "0"},
                                     {"1", "-1e308"},
                                     {"-1e400", "0"},
                                     {"1", "INFINITY"},
                                     {"2e15", "0"}};
  for (const auto& texts : unusable) {
    SCOPED_TRACE(std::string(texts[0]) + "|" + texts[1]);
    CDialog_PONT2 dialog;
    dialog.baseDistance = 7.0;
    dialog.elevationAngle = 8.0;
    dialog.SetBaseDistanceText(texts[0]);
    dialog.SetElevationText(texts[1]);
    RecordingMessagePort messages;
    EXPECT_FALSE(dialog.OnOK(&messages));
    EXPECT_EQ(messages.messages, std::vector<std::string>{"数値を入力してください！"});
    EXPECT_EQ(dialog.baseDistance, 7.0);
    EXPECT_EQ(dialog.elevationAngle, 8.0);
  }
  // The largest usable magnitude is still a number.
  CDialog_PONT2 dialog;
  dialog.SetBaseDistanceText("1e15");
  dialog.SetElevationText("-1e15");
  RecordingMessagePort messages;
  ASSERT_TRUE(dialog.OnOK(&messages));
  EXPECT_EQ(dialog.baseDistance, 1e15);
  EXPECT_EQ(dialog.elevationAngle, -1e15);
}

TEST(DialogPont2, FieldsKeepAtMostTwentyCharacters) {
  CDialog_PONT2 dialog;
  // 24 digits are cut to the first 20.
  dialog.SetBaseDistanceText("123456789012345678901234");
  EXPECT_EQ(dialog.BaseDistanceText(), "12345678901234567890");
  // 21 full-width digits are cut to 20 as well: characters are counted, not bytes, so none is
  // split in the middle.
  dialog.SetElevationText("１２３４５６７８９０１２３４５６７８９０１");  // full-width digits
  EXPECT_EQ(dialog.ElevationText(), "１２３４５６７８９０１２３４５６７８９０");
  dialog.SetElevationText("-5");
  EXPECT_EQ(dialog.ElevationText(), "-5");
}

}  // namespace
}  // namespace tavrix
