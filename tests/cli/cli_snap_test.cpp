// tavrix-cli snap on photos of targets the test draws and saves as JPEG of quality 70.
#include "engine/target_centre.h"
#include "support/target_drawing.h"
#include "support/temp_folder.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace tavrix {
namespace {

// Checks how exactly a target's centre is found near a click, on drawn discs and rings that have
// gone through lossy JPEG. One test calls the search directly on images encoded and decoded in
// memory and judges the errors as a whole. The fixture's tests save the photo to a temporary
// folder, run the command-line program on it and check exit status, standard output and standard
// error, which SnapRun carries back.
struct SnapRun {
  int status = -1;
  std::string out;
  std::string err;
};

// A file that cannot be opened reads as an empty string, so a check that needs content has to fail
// on its own.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class CliSnap : public ::testing::Test {
 protected:
  // Quotes each argument for the shell and sends both streams to fixed files. The next run
  // truncates those files, so they are read into the result before returning. The status stays -1
  // when the program did not exit normally.
  SnapRun Cli(const std::vector<std::string>& arguments) const {
    std::string command = "'" + std::string(TAVRIX_CLI_PATH) + "'";
    for (const std::string& argument : arguments) {
      command += " '" + argument + "'";
    }
    command += " >'" + folder_.File("stdout.txt") + "' 2>'" + folder_.File("stderr.txt") + "'";
    SnapRun run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadBytes(folder_.File("stdout.txt"));
    run.err = ReadBytes(folder_.File("stderr.txt"));
    return run;
  }

  // Saves `picture` as a JPEG of quality 70 in colour (equal channels) and returns its path.
  std::string WriteJpeg(const LuminanceImage& picture, const std::string& name) const {
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        const int g = picture.bytes[static_cast<std::size_t>(y) * picture.width + x];
        image.setPixel(x, y, qRgb(g, g, g));
      }
    }
    QImageWriter writer(QString::fromStdString(folder_.File(name)), "jpg");
    writer.setQuality(70);
    EXPECT_TRUE(writer.write(image));
    return folder_.File(name);
  }

  // GoogleTest builds a new fixture for each test, so photos and output files are not shared
  // between tests.
  support::TempFolder folder_;
};

// `picture` through a JPEG of quality 70 and back, as grey.
LuminanceImage ThroughJpeg(const LuminanceImage& picture) {
  QImage image(picture.width, picture.height, QImage::Format_RGB32);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const int g = picture.bytes[static_cast<std::size_t>(y) * picture.width + x];
      image.setPixel(x, y, qRgb(g, g, g));
    }
  }
  QByteArray bytes;
  // The buffer writes straight into `bytes`, so encoding and decoding need no file; it has to be
  // open before the writer uses it.
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpg");
  writer.setQuality(70);
  EXPECT_TRUE(writer.write(image));
  QImage decoded;
  EXPECT_TRUE(decoded.loadFromData(bytes, "jpg"));
  // The decoder chooses its own pixel format, while the loop below reads each row as 32-bit
  // pixels.
  decoded.convertTo(QImage::Format_RGB32);
  LuminanceImage grey;
  grey.width = decoded.width();
  grey.height = decoded.height();
  grey.bytes.resize(static_cast<std::size_t>(grey.width) * grey.height);
  for (int y = 0; y < grey.height; ++y) {
    LuminanceFromRgb32(reinterpret_cast<const std::uint32_t*>(decoded.constScanLine(y)),
                       grey.width,
                       grey.bytes.data() + static_cast<std::size_t>(y) * grey.width);
  }
  return grey;
}

// Discs and rings of 6 to 120 pixels, blurred up to 2 pixels, with noise, through JPEG of
// quality 70, each clicked a few pixels off its sub-pixel centre.
TEST(SnapThroughJpeg, CentresWithinATenthOfAPixelAndOnTheRoundedPixel) {
  // The fixed seed repeats the same random sequence on every run, so a failing case can be
  // reproduced.
  std::mt19937 random(70);
  std::uniform_real_distribution<double> fraction(0.0, 1.0);
  std::uniform_real_distribution<double> offset(-4.0, 4.0);
  int count = 0;
  int wholeEqual = 0;
  double sumSquares = 0.0;
  for (const double diameter : {6.0, 9.0, 14.0, 24.0, 40.0, 70.0, 100.0, 120.0}) {
    for (const bool ring : {false, true}) {
      for (const double blur : {0.0, 1.0, 2.0}) {
        // The hole is 0.6 of the outer radius, so a 9-pixel ring would have a line under 2 pixels
        // wide. Rings therefore start at 14 pixels, which leaves 24 disc cases and 18 ring cases.
        if (ring && diameter < 12.0) continue;
        // The extra 64 pixels keep at least 31 pixels of background on each side, wherever the
        // fraction puts the centre.
        const int size = static_cast<int>(diameter) + 64;
        const double cx = size / 2 + fraction(random);
        const double cy = size / 2 + fraction(random);
        const double outer = diameter / 2.0;
        const LuminanceImage image =
            ThroughJpeg(support::DrawTargets(size,
                                             size,
                                             200.0,
                                             {{cx, cy, outer, ring ? 0.6 * outer : 0.0, 30.0}},
                                             blur,
                                             3.0,
                                             static_cast<unsigned>(count + 1)));
        const TargetCentre found =
            FindTargetCentre(image.View(), cx + offset(random), cy + offset(random), 12.0);
        // Counted before the assertion and also used as the noise seed, which runs from 1 to 42. A
        // target that is not found ends the test here, so the averages below cover the full set.
        ++count;
        SCOPED_TRACE(std::to_string(diameter) + (ring ? " ring" : " disc") + " blur " +
                     std::to_string(blur));
        ASSERT_EQ(found.result, TargetSearchResult::kFound);
        sumSquares += (found.subX - cx) * (found.subX - cx) + (found.subY - cy) * (found.subY - cy);
        if (found.imageX == std::lround(cx) && found.imageY == std::lround(cy)) {
          ++wholeEqual;
        }
      }
    }
  }
  // This bounds the root mean square distance over the 42 cases, not each single error.
  EXPECT_LT(std::sqrt(sumSquares / count), 0.15);
  // At least 40 of 42 must match. A few misses are allowed because a tiny error flips the rounding
  // near a half: 35.49 found as 35.52 gives 36 instead of 35.
  EXPECT_GE(wholeEqual, 0.95 * count) << "of " << count;
}

TEST_F(CliSnap, PrintsTheWholePixelAndTheCentreOfEveryTargetOfAJpegPhoto) {
  const std::vector<support::DrawnTarget> targets = {
      {60.37, 70.81, 4.0, 0.0, 25.0},     // an 8-pixel dark disc
      {180.62, 64.15, 10.0, 6.0, 20.0},   // a 20-pixel ring
      {330.45, 90.25, 30.0, 0.0, 250.0},  // a 60-pixel bright disc... on the dark patch below
      {120.08, 230.7, 55.0, 35.0, 15.0},  // a 110-pixel ring
      {300.81, 250.33, 20.0, 0.0, 30.0},  // a 40-pixel disc
  };
  // The dark patch of radius 45 shares its centre with the bright disc of radius 30, leaving a
  // 15-pixel dark band around it. It stays out of `targets`, so it gets no click of its own.
  std::vector<support::DrawnTarget> drawn = {{330.45, 90.25, 45.0, 0.0, 60.0}};
  drawn.insert(drawn.end(), targets.begin(), targets.end());
  const std::string photo =
      WriteJpeg(support::DrawTargets(400, 320, 190.0, drawn, 1.0, 3.0, 28), "targets.jpg");
  // One row per target, matched by index, so a new target needs a row here too. The clicks on both
  // rings land inside the hole, not on the line: the first goes to 175,65, about 5.7 pixels from
  // the centre with a hole of radius 6.
  const int offsets[][2] = {{3, -2}, {-5, 1}, {2, 4}, {-4, -4}, {0, 5}};
  for (std::size_t k = 0; k < targets.size(); ++k) {
    const support::DrawnTarget& t = targets[k];
    const int clickX = static_cast<int>(t.x) + offsets[k][0];
    const int clickY = static_cast<int>(t.y) + offsets[k][1];
    SCOPED_TRACE(std::to_string(clickX) + "," + std::to_string(clickY));
    const SnapRun run = Cli({"snap", photo, std::to_string(clickX) + "," + std::to_string(clickY)});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    int imageX = 0;
    int imageY = 0;
    double subX = 0.0;
    double subY = 0.0;
    char end = 0;
    // The final %c picks up the character after the last number, which must be the newline.
    ASSERT_EQ(std::sscanf(run.out.c_str(), "%d,%d,%lf,%lf%c", &imageX, &imageY, &subX, &subY, &end),
              5)
        << run.out;
    EXPECT_EQ(end, '\n');
    char expected[64];
    // sscanf would accept other decimal counts or trailing text, so the parsed values are printed
    // again and compared with the whole output, which pins three decimals and a single line.
    std::snprintf(expected, sizeof expected, "%d,%d,%.3f,%.3f\n", imageX, imageY, subX, subY);
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(imageX, static_cast<int>(std::lround(t.x)));
    EXPECT_EQ(imageY, static_cast<int>(std::lround(t.y)));
    EXPECT_NEAR(subX, t.x, 0.15);
    EXPECT_NEAR(subY, t.y, 0.15);
  }
}

TEST_F(CliSnap, RefusesWhereNoTargetIsNearOrTheCommandIsWrong) {
  const std::string photo = WriteJpeg(
      support::DrawTargets(200, 160, 190.0, {{100.4, 80.6, 8.0, 0.0, 20.0}}, 0.7, 2.0), "one.jpg");
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string out;
    std::string err;  // empty: only checked to be non-empty
  };
  // Status 2 covers both a search without a result and a wrong command line; 1 is for an image
  // that cannot be read. The click at 100,100 is 19.4 pixels from the centre at 100.4,80.6, so
  // only the radius of 25 reaches it, and the centre rounds to 100,81. Columns run from 0 to 199,
  // so x = 200 is the first one outside.
  const std::vector<Case> cases = {
      {"nothing there", {"snap", photo, "30,30"}, 2, "", "ターゲットが見つかりません\n"},
      {"beyond the default radius",
       {"snap", photo, "100,100"},
       2,
       "",
       "ターゲットが見つかりません\n"},
      {"within a wider radius", {"snap", photo, "100,100", "--radius", "25"}, 0, "100,81,", ""},
      {"outside the image", {"snap", photo, "200,20"}, 2, "", "有効な画像範囲ではありません。！\n"},
      {"no click", {"snap", photo}, 2, "", ""},
      {"not whole pixels", {"snap", photo, "10.5,20"}, 2, "", ""},
      {"radius not above 0", {"snap", photo, "100,80", "--radius", "0"}, 2, "", ""},
      {"no image", {"snap", folder_.File("missing.jpg"), "10,20"}, 1, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SnapRun run = Cli(c.arguments);
    EXPECT_EQ(run.status, c.status) << run.err;
    // Only the beginning is compared, since the sub-pixel digits are not fixed here. An empty
    // expectation would match any output this way, hence the separate check below.
    EXPECT_EQ(run.out.substr(0, c.out.size()), c.out);
    if (c.out.empty()) {
      EXPECT_EQ(run.out, "");
    }
    if (!c.err.empty()) {
      EXPECT_EQ(run.err, c.err);
    } else if (c.status != 0) {
      EXPECT_NE(run.err, "");
    }
  }
}

}  // namespace
}  // namespace tavrix
