// tavrix-cli camera on photos with known EXIF, made by the tests.
#include "support/exif_jpeg.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

namespace tavrix {
namespace {

// Writes small JPEGs with chosen EXIF fields into a temporary folder, runs the command-line
// program on them through the shell and compares its exit status and printed line with exact
// values. Each run overwrites the same output file, so RunCamera reads it back into the result
// before the next run starts.
struct CameraRun {
  int status = -1;
  std::string out;
};

// Runs `tavrix-cli camera IMAGE` on `image` in `folder`.
CameraRun RunCamera(const support::TempFolder& folder, const std::string& image) {
  const std::string command = "XDG_CONFIG_HOME='" + folder.File("config") + "' '" +
                              std::string(TAVRIX_CLI_PATH) + "' camera '" + folder.File(image) +
                              "' >'" + folder.File("out.txt") + "' 2>/dev/null";
  const int raw = std::system(command.c_str());
  CameraRun run;
  // A program ended by a signal has no exit status; -1 keeps a crash from passing as 0 or 1.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream in(folder.File("out.txt"), std::ios::binary);
  run.out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return run;
}

TEST(CliCamera, PrintsTheCameraOfTheExifWithItsSource) {
  support::ExifFixture focalPlane;
  focalPlane.make = "Tavrix";
  focalPlane.focalLength = {425, 100};
  focalPlane.focalPlaneXResolution = {640 * 25400, 5645};  // 640 pixels on 5.645 mm, per inch
  focalPlane.focalPlaneYResolution = {480 * 25400, 4234};
  focalPlane.focalPlaneResolutionUnit = 2;
  // Neither this value nor the rotated orientation may change the result: the width stays 640 /
  // (640 * 25400 / 5645) inches * 25.4 = 5.645 mm, and width and height are not swapped.
  focalPlane.focalLengthIn35mmFilm = 26;
  focalPlane.orientation = 6;
  support::ExifFixture only35mm;
  only35mm.focalLength = {425, 100};
  // The 36 x 24 mm frame has a diagonal of 43.27 mm, so 43.27 * 4.25 / 37 = 4.970 mm here, which
  // the 4:3 image splits into 3.976 and 2.982.
  only35mm.focalLengthIn35mmFilm = 37;
  support::ExifFixture focalOnly;
  focalOnly.focalLength = {35, 1};
  struct Case {
    const char* name;
    std::string bytes;
    const char* expected;
  } cases[] = {
      {"FocalPlane",
       support::GreyJpeg(640, 480, support::ExifBlock(focalPlane)),
       "    4.250,    5.645,    4.234,focal-plane\n"},
      {"Only35mm",
       support::GreyJpeg(640, 480, support::ExifBlock(only35mm)),
       "    4.250,    3.976,    2.982,35mm\n"},
      {"FocalLengthOnly",
       support::GreyJpeg(640, 480, support::ExifBlock(focalOnly)),
       "    0.000,    0.000,    0.000,none\n"},
      {"NoExif", support::GreyJpeg(640, 480), "    0.000,    0.000,    0.000,none\n"},
  };
  support::TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    folder.Write("photo.jpg", c.bytes);
    const CameraRun run = RunCamera(folder, "photo.jpg");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, c.expected);
  }
}

TEST(CliCamera, AnUndecodableImageExitsWithOne) {
  support::TempFolder folder;
  folder.Write("broken.jpg", "not an image at all");
  EXPECT_EQ(RunCamera(folder, "broken.jpg").status, 1);
  EXPECT_EQ(RunCamera(folder, "missing.jpg").status, 1);
}

}  // namespace
}  // namespace tavrix
