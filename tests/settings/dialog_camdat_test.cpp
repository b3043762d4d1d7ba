/*
 * Drives the camera dialog without a window: recording ports stand in for the registry and the
 * message box, and the tests compare box texts, parsed values, messages and writes. A camera comes
 * from ReadRegistryDefaults or is built by hand, goes in through Open, is edited as text with
 * SetText and is read back through Values once a button has run. The OK and registry buttons both
 * check the focal length and sensor sides, derive the image centre and rewrite the texts; the
 * registry button then stores them. The defaults and EXIF buttons fill boxes and store nothing.
 */
#include "settings/dialog_camdat.h"

#include "store/records.h"
#include "support/recording_message_port.h"
#include "support/recording_settings_port.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrix {
namespace {

using support::RecordingMessagePort;
using support::RecordingSettingsPort;

// The texts of all eighteen values, in box order with cx0 and cy0 last.
std::vector<std::string> TextsOf(const CDialog_CAMDAT& dialog) {
  std::vector<std::string> texts;
  // Counts through the value numbers from 0, so a change in their order shows up as a mismatch in
  // the expected lists: cf, cw, ch, thirteen corrections from x0 to p6, then cx0 and cy0.
  for (int value = 0; value < CDialog_CAMDAT::kValueCount; ++value) {
    texts.push_back(dialog.Text(value));
  }
  return texts;
}

// The dialog is handed the addresses of both ports, so they are declared before it: members are
// built in declaration order and destroyed in reverse, which keeps the ports alive as long as the
// dialog.
struct CamdatFixture {
  CamdatFixture() : dialog(&registry, &messages) {}
  RecordingSettingsPort registry;
  RecordingMessagePort messages;
  CDialog_CAMDAT dialog;
};

// Sizes are shown with three decimals and corrections with six, both padded to nine characters.
// The expected centre is half of each sensor side: 7.066 / 2 = 3.533 and 5.3 / 2 = 2.650.
TEST(DialogCamdat, EmptyRegistryGivesTheDefaultCameraFormattedForTheBoxes) {
  CamdatFixture f;
  f.dialog.Open("a.jpg", CDialog_CAMDAT::ReadRegistryDefaults(&f.registry));
  EXPECT_EQ(f.dialog.Caption(), "カメラ諸元：a.jpg");
  const std::string zero = " 0.000000";
  EXPECT_EQ(TextsOf(f.dialog),
            (std::vector<std::string>{"    6.500",
                                      "    7.066",
                                      "    5.300",
                                      zero,
                                      zero,
                                      zero,
                                      zero,
                                      zero,
                                      zero,
                                      zero,
                                      zero,
                                      zero,
                                      zero,
                                      zero,
                                      zero,
                                      zero,
                                      "    3.533",
                                      "    2.650"}));
}

// A stored text counts by its leading number: blanks before it are skipped and anything after it
// is ignored, so " 1.5e-3xyz" gives 0.0015. "abc" holds no number, so cw falls back to 7.066, and
// ch, absent from the CAMDAT section, falls back to 5.3.
TEST(DialogCamdat, RegistryValuesAreReadWithCConversionsAndBadOnesFallBackToDefaults) {
  RecordingSettingsPort registry;
  registry.values[{"CAMDAT", "cf"}] = "   12.300";
  registry.values[{"CAMDAT", "cw"}] = "abc";
  registry.values[{"CAMDAT", "k1"}] = " 1.5e-3xyz";
  registry.values[{"LIN", "ch"}] = "9.0";  // another section: not read
  const CameraSpec camera = CDialog_CAMDAT::ReadRegistryDefaults(&registry);
  EXPECT_EQ(camera.cf, 12.3);
  EXPECT_EQ(camera.cw, 7.066);
  EXPECT_EQ(camera.ch, 5.3);
  EXPECT_EQ(camera.k1, 1.5e-3);
  // Nothing is stored for the centre here, and it still equals half of the sensor that was read.
  EXPECT_EQ(camera.cx0, 3.533);
  EXPECT_EQ(camera.cy0, 2.65);
}

TEST(DialogCamdat, OkReformatsTypedTextAndPutsTheImageCentreInTheMiddleOfTheSensor) {
  CamdatFixture f;
  CameraSpec camera;
  camera.cf = 6.5;
  camera.cw = 7.066;
  camera.ch = 5.3;
  camera.cx0 = 1.0;  // off-centre values are not kept
  camera.cy0 = 1.0;
  f.dialog.Open("a.jpg", camera);
  f.dialog.SetText(CDialog_CAMDAT::cf, "8");
  f.dialog.SetText(CDialog_CAMDAT::cw, "6.4 mm");
  f.dialog.SetText(CDialog_CAMDAT::ch, "  4.8");
  f.dialog.SetText(CDialog_CAMDAT::k1, "-1.25e-4");
  f.dialog.SetText(CDialog_CAMDAT::p6, "0.1234567");
  f.dialog.OnOkClicked();

  // The typed "8" gains its decimals, and the unit after 6.4 is dropped because parsing stops
  // where the number ends.
  EXPECT_EQ(f.dialog.Text(CDialog_CAMDAT::cf), "    8.000");
  EXPECT_EQ(f.dialog.Text(CDialog_CAMDAT::cw), "    6.400");
  EXPECT_EQ(f.dialog.Text(CDialog_CAMDAT::ch), "    4.800");
  EXPECT_EQ(f.dialog.Text(CDialog_CAMDAT::k1), "-0.000125");
  EXPECT_EQ(f.dialog.Text(CDialog_CAMDAT::p6), " 0.123457");
  // The opened centre of 1.0 gives way to half of the typed sides: 6.4 / 2 = 3.2 and 4.8 / 2 =
  // 2.4.
  EXPECT_EQ(f.dialog.Text(CDialog_CAMDAT::cx0), "    3.200");
  EXPECT_EQ(f.dialog.Text(CDialog_CAMDAT::cy0), "    2.400");
  // The values handed on are those of the texts, rounded as shown.
  const CameraSpec values = f.dialog.Values();
  // The seventh decimal of the typed 0.1234567 is lost in the value too, not just in the display.
  EXPECT_EQ(values.p6, 0.123457);
  EXPECT_EQ(values.cx0, 3.2);
  // An accepted OK is silent and stores nothing; only the registry button writes.
  EXPECT_TRUE(f.messages.messages.empty());
  EXPECT_TRUE(f.registry.writes.empty());
}

// An empty box and one that starts with a letter both lack a leading number. OK still goes
// through, because the kept 6.5 and 7.066 form a valid camera, and the kept values replace the
// typed texts.
TEST(DialogCamdat, TextWithoutNumberKeepsTheValueLastRead) {
  CamdatFixture f;
  CameraSpec camera;
  camera.cf = 6.5;
  camera.cw = 7.066;
  camera.ch = 5.3;
  f.dialog.Open("a.jpg", camera);
  f.dialog.SetText(CDialog_CAMDAT::cf, "");
  f.dialog.SetText(CDialog_CAMDAT::cw, "x7");
  f.dialog.OnOkClicked();
  EXPECT_EQ(f.dialog.Text(CDialog_CAMDAT::cf), "    6.500");
  EXPECT_EQ(f.dialog.Text(CDialog_CAMDAT::cw), "    7.066");
  // The centre follows the kept width, 7.066 / 2, so it cannot drift from the sensor shown.
  EXPECT_EQ(f.dialog.Text(CDialog_CAMDAT::cx0), "    3.533");
}

// A correction typed as "nan", "inf" or a number too large to compute with never reaches the
// camera: the box yields the value last read, as a box without a number does.
TEST(DialogCamdat, CorrectionsThatAreNotFiniteOrTooLargeKeepTheValueLastRead) {
  // The first two are not finite. The last two are ordinary doubles, refused for their size alone,
  // so a finiteness check would not be enough.
  const char* const unusable[] = {"nan", "-inf", "1e308", "2e15"};
  for (const char* text : unusable) {
    SCOPED_TRACE(text);
    CamdatFixture f;
    CameraSpec camera;
    camera.cf = 6.5;
    camera.cw = 7.066;
    camera.ch = 5.3;
    // A value other than 0 tells keeping the last value apart from resetting to 0; x0 and p6 start
    // at 0 and could not show the difference.
    camera.k1 = 0.25;
    f.dialog.Open("a.jpg", camera);
    // Covers the corrections only, and relies on their numbers running without a gap from x0 to
    // p6. The focal length and sensor boxes follow a stricter rule, tested further down.
    for (int value = CDialog_CAMDAT::x0; value <= CDialog_CAMDAT::p6; ++value) {
      f.dialog.SetText(value, text);
    }
    // An unusable correction does not block OK, whereas an unusable focal length or sensor side
    // does.
    ASSERT_TRUE(f.dialog.OnOkClicked());
    const CameraSpec values = f.dialog.Values();
    EXPECT_EQ(values.x0, 0.0);
    EXPECT_EQ(values.k1, 0.25);
    EXPECT_EQ(values.p6, 0.0);
    EXPECT_EQ(f.dialog.Text(CDialog_CAMDAT::k1), " 0.250000");
    EXPECT_TRUE(f.messages.messages.empty());
  }

  // Nor does a registry value.
  CamdatFixture f;
  // The fallback here is the default camera, as no earlier value exists: 0 for a correction and
  // 6.5 for the focal length.
  f.registry.values[{"CAMDAT", "k2"}] = "nan";
  f.registry.values[{"CAMDAT", "cf"}] = "1e308";
  const CameraSpec defaults = CDialog_CAMDAT::ReadRegistryDefaults(&f.registry);
  EXPECT_EQ(defaults.k2, 0.0);
  EXPECT_EQ(defaults.cf, 6.5);
}

// The stored order differs from the box order: cx0 and cy0 come directly after the sensor sides
// instead of last. The values are the formatted texts, padding included.
TEST(DialogCamdat, RegistryButtonWritesEighteenKeysInOrderAsShownAndStaysOpen) {
  CamdatFixture f;
  f.dialog.Open("a.jpg", CDialog_CAMDAT::ReadRegistryDefaults(&f.registry));
  // Changing only the width shows that the centre is derived before the write: cx0 is stored as
  // 6.4 / 2 = 3.200 while cy0 stays at 5.3 / 2 = 2.650.
  f.dialog.SetText(CDialog_CAMDAT::cw, "6.4");
  f.dialog.SetText(CDialog_CAMDAT::y0, "0.01");
  f.dialog.OnRegistryClicked();

  EXPECT_EQ(f.dialog.Text(CDialog_CAMDAT::cw), "    6.400");
  EXPECT_EQ(f.messages.messages, (std::vector<std::string>{"レジストリに記録しました！"}));
  std::vector<std::string> written;
  for (const RecordingSettingsPort::Write& write : f.registry.writes) {
    EXPECT_EQ(write.section, "CAMDAT");
    written.push_back(write.key + "=" + write.value);
  }
  EXPECT_EQ(written,
            (std::vector<std::string>{"cf=    6.500",
                                      "cw=    6.400",
                                      "ch=    5.300",
                                      "cx0=    3.200",
                                      "cy0=    2.650",
                                      "x0= 0.000000",
                                      "y0= 0.010000",
                                      "k1= 0.000000",
                                      "k2= 0.000000",
                                      "k3= 0.000000",
                                      "kp1= 0.000000",
                                      "kp2= 0.000000",
                                      "p1= 0.000000",
                                      "p2= 0.000000",
                                      "p3= 0.000000",
                                      "p4= 0.000000",
                                      "p5= 0.000000",
                                      "p6= 0.000000"}));
  // What was written reads back as the same camera.
  const CameraSpec reread = CDialog_CAMDAT::ReadRegistryDefaults(&f.registry);
  // The recording port serves its writes back on reading, so this checks that the padded texts
  // parse to the same numbers.
  EXPECT_EQ(reread.cw, 6.4);
  EXPECT_EQ(reread.cx0, 3.2);
  EXPECT_EQ(reread.y0, 0.01);
}

// A focal length or CCD side that is not above 0 describes no camera: neither 登　録 nor
// ﾚｼﾞｽﾄﾘに記録 takes it, and the texts stay as typed so the user can correct them.
TEST(DialogCamdat, ButtonsRefuseACameraWithoutASize) {
  // One box to spoil and the text typed into it; the other boxes keep the default camera, so a
  // refusal can only come from this one.
  struct Case {
    int value;
    const char* text;
  };
  const Case cases[] = {
      {CDialog_CAMDAT::cf, "0"},
      {CDialog_CAMDAT::cw, "-7.066"},
      {CDialog_CAMDAT::ch, "0.0"},
      {CDialog_CAMDAT::cf, "0.0004"},  // would be shown, and stored, as 0.000
      {CDialog_CAMDAT::cf, "inf"},
      {CDialog_CAMDAT::cw, "nan"},
      {CDialog_CAMDAT::ch, "1e308"},      // too large to compute with
      {CDialog_CAMDAT::cw, "10000.001"},  // beyond any camera
      {CDialog_CAMDAT::cf, "1e15"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A new fixture per case keeps the messages and writes of one case out of the next.
    CamdatFixture f;
    f.dialog.Open("a.jpg", CDialog_CAMDAT::ReadRegistryDefaults(&f.registry));
    // A valid but unformatted text: if a refused button rewrote the boxes, this would turn into "
    // 0.500000" and the comparison with the typed texts would fail.
    f.dialog.SetText(CDialog_CAMDAT::k1, "0.5");
    f.dialog.SetText(c.value, c.text);
    const std::vector<std::string> typed = TextsOf(f.dialog);

    // Both buttons are pressed on the same bad input, which is why the message is expected twice.
    EXPECT_FALSE(f.dialog.OnOkClicked());
    f.dialog.OnRegistryClicked();

    EXPECT_EQ(TextsOf(f.dialog), typed);
    EXPECT_TRUE(f.registry.writes.empty());
    const std::string message = "焦点距離とCCDサイズは0.001～10000の値を設定してください！";
    EXPECT_EQ(f.messages.messages, (std::vector<std::string>{message, message}));
  }

  // A registry that holds no camera is caught when the dialog is confirmed.
  CamdatFixture f;
  // "    0.000" is a readable number, so it does not fall back to the default as "abc" does.
  // Reading and opening let it through, and the range check at OK stops it.
  f.registry.values[{"CAMDAT", "cw"}] = "    0.000";
  f.dialog.Open("a.jpg", CDialog_CAMDAT::ReadRegistryDefaults(&f.registry));
  EXPECT_FALSE(f.dialog.OnOkClicked());
  // A refusal leaves the dialog usable: correcting the one box is enough for the next OK to pass.
  f.dialog.SetText(CDialog_CAMDAT::cw, "7.066");
  EXPECT_TRUE(f.dialog.OnOkClicked());
  EXPECT_EQ(f.dialog.Values().cw, 7.066);

  // Both ends of the range are cameras.
  f.dialog.SetText(CDialog_CAMDAT::cf, "10000");
  f.dialog.SetText(CDialog_CAMDAT::ch, "0.001");
  EXPECT_TRUE(f.dialog.OnOkClicked());
  EXPECT_EQ(f.dialog.Values().cf, 10000.0);
  EXPECT_EQ(f.dialog.Values().ch, 0.001);
}

// This button works on the corrections alone and does not parse or reformat the other boxes. The
// typed "35" therefore stays as it is, without decimals, and the centre keeps its opened values.
// x0, k3 and p6 start away from 0 so that their clearing is visible.
TEST(DialogCamdat, DefaultsZeroTheCorrectionsAndKeepFocalLengthAndSensor) {
  CamdatFixture f;
  CameraSpec camera;
  camera.cf = 6.5;
  camera.cw = 7.066;
  camera.ch = 5.3;
  camera.cx0 = 3.533;
  camera.cy0 = 2.65;
  camera.x0 = 0.1;
  camera.k3 = 2.0;
  camera.p6 = -1.0;
  f.dialog.Open("a.jpg", camera);
  f.dialog.SetText(CDialog_CAMDAT::cf, "35");  // typed, not yet read by a button
  f.dialog.OnDefaultsClicked();

  const std::string zero = " 0.000000";
  EXPECT_EQ(TextsOf(f.dialog),
            (std::vector<std::string>{"35",
                                      "    7.066",
                                      "    5.300",
                                      zero,
                                      zero,
                                      zero,
                                      zero,
                                      zero,
                                      zero,
                                      zero,
                                      zero,
                                      zero,
                                      zero,
                                      zero,
                                      zero,
                                      zero,
                                      "    3.533",
                                      "    2.650"}));
  EXPECT_TRUE(f.registry.writes.empty());
  EXPECT_TRUE(f.messages.messages.empty());
}

TEST(DialogCamdat, ExifButtonFillsTheBoxesOnlyWhenPressedAndNeedsASensorSize) {
  CamdatFixture f;
  f.dialog.Open("a.jpg", CDialog_CAMDAT::ReadRegistryDefaults(&f.registry));
  EXPECT_EQ(f.dialog.ExifLine(), "");  // no EXIF line until one is set
  ExifCamera camera;
  camera.source = ExifCameraSource::Equivalent35mm;
  camera.hasFocalLength = true;
  camera.focalLength = camera.cf = 4.25;
  camera.cw = 6.1234;
  camera.ch = 4.5678;
  // Typed so that the click has something to clear: the corrections go back to 0 together with the
  // new camera.
  f.dialog.SetText(CDialog_CAMDAT::x0, "0.01");
  f.dialog.SetExifCamera(camera);
  EXPECT_EQ(f.dialog.ExifLine(), "EXIF: f = 4.25 mm, CCD 6.123 × 4.568 mm（35mm換算から、概算）");
  EXPECT_EQ(f.dialog.Text(CDialog_CAMDAT::cf), "    6.500");
  ASSERT_TRUE(f.dialog.ExifButtonEnabled());
  f.dialog.OnExifClicked();
  const std::string zero = " 0.000000";
  // The centre is derived from the new sensor, 6.1234 / 2 = 3.0617 shown as 3.062, and 4.5678 / 2
  // = 2.2839 shown as 2.284.
  EXPECT_EQ(TextsOf(f.dialog),
            (std::vector<std::string>{"    4.250",
                                      "    6.123",
                                      "    4.568",
                                      zero,
                                      zero,
                                      zero,
                                      zero,
                                      zero,
                                      zero,
                                      zero,
                                      zero,
                                      zero,
                                      zero,
                                      zero,
                                      zero,
                                      zero,
                                      "    3.062",
                                      "    2.284"}));
  EXPECT_TRUE(f.registry.writes.empty());

  // A second fixture, for a photo whose EXIF data gives a focal length but no sensor size.
  CamdatFixture g;
  g.dialog.Open("b.jpg", CDialog_CAMDAT::ReadRegistryDefaults(&g.registry));
  ExifCamera focalOnly;
  focalOnly.hasFocalLength = true;
  focalOnly.focalLength = 35.0;
  g.dialog.SetExifCamera(focalOnly);
  EXPECT_FALSE(g.dialog.ExifButtonEnabled());
  // The handler is called although the button is disabled, to show that it checks for itself: the
  // box keeps 6.500 and does not take the 35.
  g.dialog.OnExifClicked();
  EXPECT_EQ(g.dialog.Text(CDialog_CAMDAT::cf), "    6.500");
}

}  // namespace
}  // namespace tavrix
