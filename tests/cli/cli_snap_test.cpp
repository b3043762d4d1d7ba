// tavrix-cli snap on photos of targets the test draws and saves as JPEG of quality 70.
#include "engine/target_centre.h"
#include "support/target_drawing.h"
#include "support/temp_folder.h"

#include <QImage>
#include <QImageWriter>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace tavrix {
namespace {

struct SnapRun {
  int status = -1;
  std::string out;
  std::string err;
};

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class CliSnap : public ::testing::Test {
 protected:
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

  support::TempFolder folder_;
};

TEST_F(CliSnap, PrintsTheWholePixelAndTheCentreOfEveryTargetOfAJpegPhoto) {
  const std::vector<support::DrawnTarget> targets = {
      {60.37, 70.81, 4.0, 0.0, 25.0},     // an 8-pixel dark disc
      {180.62, 64.15, 10.0, 6.0, 20.0},   // a 20-pixel ring
      {330.45, 90.25, 30.0, 0.0, 250.0},   // a 60-pixel bright disc... on the dark patch below
      {120.08, 230.7, 55.0, 35.0, 15.0},  // a 110-pixel ring
      {300.81, 250.33, 20.0, 0.0, 30.0},  // a 40-pixel disc
  };
  std::vector<support::DrawnTarget> drawn = {{330.45, 90.25, 45.0, 0.0, 60.0}};
  drawn.insert(drawn.end(), targets.begin(), targets.end());
  const std::string photo =
      WriteJpeg(support::DrawTargets(400, 320, 190.0, drawn, 1.0, 3.0, 28), "targets.jpg");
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
    ASSERT_EQ(std::sscanf(run.out.c_str(), "%d,%d,%lf,%lf%c", &imageX, &imageY, &subX, &subY, &end),
              5)
        << run.out;
    EXPECT_EQ(end, '\n');
    char expected[64];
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
