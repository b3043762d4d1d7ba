/*
 * Checks how the exterior orientation dialog turns six numbers into box texts and back. Open shows
 * an orientation, SetText stands for typing, and Values parses the texts again, falling back per
 * box to the opened number when a text is unusable. As untouched boxes are parsed too, they yield
 * the rounded number on display.
 */
#include "settings/dialog_exdat.h"

#include "store/records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrix {
namespace {

std::vector<std::string> TextsOf(const CDialog_ExDAT& dialog) {
  std::vector<std::string> texts;
  for (int value = 0; value < CDialog_ExDAT::kValueCount; ++value) {
    texts.push_back(dialog.Text(value));
  }
  return texts;
}

// Most of these numbers have more decimals than the boxes show, so a test can tell an opened value
// from a displayed one: 12.3456 is shown as 12.346 and -89.99996 as -90.0000.
ExteriorOrientation SomeOrientation() {
  ExteriorOrientation exterior;
  exterior.X0 = 12.3456;
  exterior.Y0 = -1234.5;
  exterior.Z0 = 0.0005;
  exterior.omega = -89.99996;
  exterior.phi = 1.23456;
  exterior.kappa = 180.0;
  return exterior;
}

TEST(DialogExdat, OpenShowsPositionsWithThreeAndAnglesWithFourDecimals) {
  CDialog_ExDAT dialog;
  dialog.Open("b.jpg", SomeOrientation());
  EXPECT_EQ(dialog.Caption(), "外部標定要素：b.jpg");
  EXPECT_EQ(dialog.PhotoName(), "b.jpg");
  EXPECT_EQ(TextsOf(dialog),
            (std::vector<std::string>{
                "   12.346", "-1234.500", "    0.001", " -90.0000", "   1.2346", " 180.0000"}));
}

// The typed 5 is overwritten along with the opened values; unlike the camera dialog's button, this
// one resets each box.
TEST(DialogExdat, DefaultsShowTheInitialOrientation) {
  CDialog_ExDAT dialog;
  dialog.Open("b.jpg", SomeOrientation());
  dialog.SetText(CDialog_ExDAT::X0, "5");
  dialog.OnDefaultsClicked();
  EXPECT_EQ(TextsOf(dialog),
            (std::vector<std::string>{
                "    0.000", "  -15.000", "    1.500", " -90.0000", "   0.0000", "   0.0000"}));
}

// A lone minus sign is no number, so Y0 falls back, while "  7.25m" gives 7.25 and "1e1" gives 10.
// The untouched omega reads as -90.0 rather than the opened -89.99996.
TEST(DialogExdat, ValuesParseTheTextsAndKeepTheOpenedValueWhereNoNumberIsTyped) {
  CDialog_ExDAT dialog;
  dialog.Open("b.jpg", SomeOrientation());
  dialog.SetText(CDialog_ExDAT::X0, "  7.25m");
  dialog.SetText(CDialog_ExDAT::Y0, "-");
  dialog.SetText(CDialog_ExDAT::kappa, "1e1");
  const ExteriorOrientation values = dialog.Values();
  EXPECT_EQ(values.X0, 7.25);
  EXPECT_EQ(values.Y0, -1234.5);  // as opened, not as shown
  EXPECT_EQ(values.Z0, 0.001);    // as shown
  EXPECT_EQ(values.omega, -90.0);
  EXPECT_EQ(values.phi, 1.2346);
  EXPECT_EQ(values.kappa, 10.0);
}

// "nan", "inf" or a number too large to compute with never becomes a camera position or angle:
// the box yields the opened value as a box without a number does.
TEST(DialogExdat, ValuesKeepTheOpenedValueWhereTheTextIsNotFiniteOrTooLarge) {
  const ExteriorOrientation opened = SomeOrientation();
  // "-1e400" is beyond the range of a double, while "1e308" and "2e15" are finite and refused for
  // their size.
  const char* const unusable[] = {"nan", "inf", "-Infinity", "1e308", "-1e400", "2e15"};
  for (const char* text : unusable) {
    SCOPED_TRACE(text);
    CDialog_ExDAT dialog;
    dialog.Open("b.jpg", opened);
    for (int value = 0; value < CDialog_ExDAT::kValueCount; ++value) {
      dialog.SetText(value, text);
    }
    const ExteriorOrientation values = dialog.Values();
    // The fallback is the unrounded number: 12.3456 is expected here, not the 12.346 that Open
    // displayed.
    EXPECT_EQ(values.X0, opened.X0);
    EXPECT_EQ(values.Y0, opened.Y0);
    EXPECT_EQ(values.Z0, opened.Z0);
    EXPECT_EQ(values.omega, opened.omega);
    EXPECT_EQ(values.phi, opened.phi);
    EXPECT_EQ(values.kappa, opened.kappa);
  }
}

}  // namespace
}  // namespace tavrix
