/*
 * Checks how line widths and colours are built from registry text. An empty registry has to give
 * the built-in pens for each layer and medium, and stored text replaces a default where it
 * converts to an integer. Each test fills a fake registry, loads the settings once and compares
 * the resulting styles.
 */
#include "settings/line_settings.h"

#include "support/recording_settings_port.h"

#include <gtest/gtest.h>

namespace tavrix {
namespace {

using support::RecordingSettingsPort;

TEST(LineSettings, EmptyRegistryGivesOnePixelScreenAndFivePixelPrintPensRedAndGreen) {
  const RecordingSettingsPort registry;
  const LineSettings settings = LoadLineSettings(registry);
  for (int row = 0; row < LineSettings::kLayerCount; ++row) {
    SCOPED_TRACE(row);
    const LineLayer layer = static_cast<LineLayer>(row);
    // A colour keeps red in its low byte, so 255 is red and 65280, which is 255 * 256, is green.
    const int color = row == 4 ? 65280 : 255;
    EXPECT_EQ(settings.Style(layer, LineMedium::Screen).width, 1);
    EXPECT_EQ(settings.Style(layer, LineMedium::Screen).color, color);
    EXPECT_EQ(settings.Style(layer, LineMedium::Print).width, 5);
    EXPECT_EQ(settings.Style(layer, LineMedium::Print).color, color);
  }
}

TEST(LineSettings, ValuesAreReadWithTheIntegerConversionUnderRowAndMediumKeys) {
  RecordingSettingsPort registry;
  registry.values[{"LIN", "Col11"}] = "       16711680";
  // In a key the first digit counts layers from one and the second is the medium, 1 for screen and
  // 2 for print. Pt12 is therefore the print width of the first layer.
  registry.values[{"LIN", "Pt11"}] = "   3";
  registry.values[{"LIN", "Pt12"}] = "010";  // octal, as the C conversion reads it
  registry.values[{"LIN", "Col32"}] = "0xff00";
  registry.values[{"LIN", "Pt41"}] = "wide";  // not a number: the default stays
  registry.values[{"LIN", "Col52"}] = "";
  registry.values[{"CAMDAT", "Pt51"}] = "9";  // another section
  const LineSettings settings = LoadLineSettings(registry);
  EXPECT_EQ(settings.Style(LineLayer::ControlPoints, LineMedium::Screen).color, 16711680);
  EXPECT_EQ(settings.Style(LineLayer::ControlPoints, LineMedium::Screen).width, 3);
  EXPECT_EQ(settings.Style(LineLayer::ControlPoints, LineMedium::Print).width, 8);
  EXPECT_EQ(settings.Style(LineLayer::MeasurementPoints, LineMedium::Print).color, 65280);
  EXPECT_EQ(settings.Style(LineLayer::SettingPoints, LineMedium::Screen).width, 1);
  EXPECT_EQ(settings.Style(LineLayer::RecordedPoints, LineMedium::Print).color, 65280);
  EXPECT_EQ(settings.Style(LineLayer::RecordedPoints, LineMedium::Screen).width, 1);
}

}  // namespace
}  // namespace tavrix
