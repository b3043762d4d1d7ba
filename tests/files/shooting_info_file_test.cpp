/*
 * Checks the text file that stores a photo's image name, camera values and control points, from
 * formatting and parsing up to loading into and saving from the store. One example text serves
 * throughout: tests replace or cut a line of it and compare the exact error or the exact bytes.
 * Loading parses the text, finds the image, has it decoded and registers the photo under the name
 * of the text file. Saving copies the image beside the new file, writes the text and renames the
 * photo in the store. The tests with files run in a temporary folder, with ports that record
 * images and messages.
 */
#include "files/shooting_info_file.h"

#include "files/atomic_file.h"
#include "files/line_reader.h"
#include "store/data.h"
#include "store/records.h"
#include "support/recording_image_port.h"
#include "support/recording_message_port.h"
#include "support/store_fixtures.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace tavrix {
namespace {

namespace fs = std::filesystem;

using support::RecordingImagePort;
using support::StoreWithEngine;

// The example file of a new photo with three control points: No. 1 a plane-and-height point,
// No. 2 a plane point, No. 10 a pass point.
constexpr char kExampleText[] =
    "IMG_0001.jpg\r\n"
    "     6.500,     7.066,     5.300,     3.533,     2.650\r\n"
    "     0.000,   -15.000,     1.500,  -90.0000,    0.0000,    0.0000\r\n"
    "  0.000000,  0.000000,  0.000000,  0.000000,  0.000000,  0.000000,  0.000000\r\n"
    "  0.000000,  0.000000,  0.000000,  0.000000,  0.000000,  0.000000\r\n"
    "         3,         1,         1,         0,         0,         0,         0,         1\r\n"
    "         1,       812,       604,     1.000,     2.000,     0.500\r\n"
    "         2,      1500,       640,     3.000,     2.000,  -999.999\r\n"
    "        10,       900,       300,  -999.999,  -999.999,  -999.999\r\n"
    "         0\r\n"
    "         1\r\n"
    "         2\r\n";

// Binary mode keeps the CRLF line ends for byte comparisons. A file that cannot be opened gives an
// empty string.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates the parent folders first, so tests can write into subfolders directly. An existing file
// is replaced, and the bytes are flushed when the stream goes out of scope.
void WriteBytes(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string DataFile(const std::string& name) {
  return std::string(TAVRIX_FILES_TEST_DATA) + "/shooting_info/" + name;
}

ControlPoint Point(int number, int imageX, int imageY, double X, double Y, double Z) {
  ControlPoint point;
  point.number = number;
  point.imageX = imageX;
  point.imageY = imageY;
  point.X = X;
  point.Y = Y;
  point.Z = Z;
  return point;
}

// Uses EXPECT rather than ASSERT, so one wrong field does not hide the others.
void ExpectPoint(const ControlPoint& actual, const ControlPoint& expected) {
  EXPECT_EQ(actual.number, expected.number);
  EXPECT_EQ(actual.imageX, expected.imageX);
  EXPECT_EQ(actual.imageY, expected.imageY);
  EXPECT_DOUBLE_EQ(actual.X, expected.X);
  EXPECT_DOUBLE_EQ(actual.Y, expected.Y);
  EXPECT_DOUBLE_EQ(actual.Z, expected.Z);
}

// Only the first `count` entries belong to the list; the rest of the fixed array must not take
// part in a comparison.
std::vector<int> ListOf(const KindList& list) {
  return std::vector<int>(list.indices.begin(), list.indices.begin() + list.count);
}

// The contents of kExampleText.
std::unique_ptr<ShootingInfo> ExampleInfo() {
  auto info = std::make_unique<ShootingInfo>();
  info->imageName = "IMG_0001.jpg";
  PhotoEntry& v = info->values;
  v.cf = 6.5;
  // Camera fields not set here keep their defaults, which the example text shows as zeros.
  v.cw = 7.066;
  v.ch = 5.3;
  v.cx0 = 3.533;
  v.cy0 = 2.65;
  v.Y0 = -15.0;
  v.Z0 = 1.5;
  v.omega = -90.0;
  info->controlPointCount = 3;
  info->controlPoints[0] = Point(1, 812, 604, 1.0, 2.0, 0.5);
  // An open coordinate stands for one that is not known and is written as -999.999 in the text.
  info->controlPoints[1] = Point(2, 1500, 640, 3.0, 2.0, kOpenCoordinate);
  info->controlPoints[2] = Point(10, 900, 300, kOpenCoordinate, kOpenCoordinate, kOpenCoordinate);
  // Each list holds a count and then positions in controlPoints, counted from zero, not point
  // numbers: the pass point No. 10 is listed as 2.
  info->kindLists[KindIndex(ControlPointKind::PlaneAndHeight)] = {1, {0}};
  info->kindLists[KindIndex(ControlPointKind::Plane)] = {1, {1}};
  info->kindLists[KindIndex(ControlPointKind::PassPoint)] = {1, {2}};
  return info;
}

// The example with line `number` (1-based) replaced.
std::string ExampleWithLine(int number, const std::string& replacement) {
  // Splits at CRLF, swaps one line and joins the lines again. The example has 12 lines, and
  // `number` must lie within 1 to 12 because the vector access is not checked.
  std::vector<std::string> lines;
  std::string text = kExampleText;
  std::size_t end = text.find("\r\n");
  while (end != std::string::npos) {
    lines.push_back(text.substr(0, end));
    text.erase(0, end + 2);
    end = text.find("\r\n");
  }
  lines[number - 1] = replacement;
  std::string joined;
  for (const std::string& line : lines) joined += line + "\r\n";
  return joined;
}

// The example cut before line `number`.
std::string ExampleCutBefore(int number) {
  std::string text = kExampleText;
  std::size_t position = 0;
  for (int line = 1; line < number; ++line) position = text.find("\r\n", position) + 2;
  return text.substr(0, position);
}

// ---- Format ----

TEST(ShootingInfoText, WritesTheExampleByteForByte) {
  // The text comes from the struct, the constant and the file on disk; if all three agree, the
  // other tests can use whichever suits them.
  EXPECT_EQ(ShootingInfoText(*ExampleInfo()), kExampleText);
  EXPECT_EQ(ReadBytes(DataFile("example.txt")), kExampleText);
}

TEST(ShootingInfoText, JoinsTheIndicesOfAKindListWithCommas) {
  auto info = ExampleInfo();
  info->kindLists[KindIndex(ControlPointKind::Plane)] = {0, {}};
  info->kindLists[KindIndex(ControlPointKind::PassPoint)] = {2, {1, 2}};
  // Compares from the counts line on; the lines above it are not affected by the lists.
  EXPECT_EQ(
      ShootingInfoText(*info).substr(std::string(kExampleText).find("         3,")),
      "         3,         1,         0,         0,         0,         0,         0,         2\r\n"
      "         1,       812,       604,     1.000,     2.000,     0.500\r\n"
      "         2,      1500,       640,     3.000,     2.000,  -999.999\r\n"
      "        10,       900,       300,  -999.999,  -999.999,  -999.999\r\n"
      "         0\r\n"
      "         1,         2\r\n");
}

// ---- Reading ----

TEST(NormalizeLine, RemovesSpacesAndFillsEmptyFieldsWithZero) {
  struct Case {
    const char* line;
    const char* normalized;
  };
  // A comma at the start or end has an empty field beside it, so "," becomes "0,0". An empty line
  // stays empty instead of becoming a zero, which lets the parser refuse it. Spaces inside a field
  // vanish too: " 1 2 " reads as 12.
  constexpr Case kCases[] = {
      {"     6.500,     7.066", "6.500,7.066"},
      {"1,,2", "1,0,2"},
      {",1,,,2,", "0,1,0,0,2,0"},
      {",", "0,0"},
      {"", ""},
      {"   ", ""},
      {" 1 2 ", "12"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(NormalizeLine(c.line), c.normalized);
  }
}

TEST(ShootingInfoParse, ReadsTheExampleFile) {
  auto info = std::make_unique<ShootingInfo>();
  std::string error;
  ASSERT_TRUE(ParseShootingInfo(ReadBytes(DataFile("example.txt")), info.get(), &error)) << error;
  auto expected = ExampleInfo();
  EXPECT_EQ(info->imageName, "IMG_0001.jpg");
  // Writing the parsed values back covers the camera fields, which are not compared one by one
  // here. The points and lists are then compared directly, without the rounding of the text.
  EXPECT_EQ(ShootingInfoText(*info), kExampleText);
  ASSERT_EQ(info->controlPointCount, 3);
  for (int i = 0; i < 3; ++i) ExpectPoint(info->controlPoints[i], expected->controlPoints[i]);
  for (int kind = 0; kind < kControlPointKindCount; ++kind) {
    EXPECT_EQ(ListOf(info->kindLists[kind]), ListOf(expected->kindLists[kind])) << kind;
  }
}

TEST(ShootingInfoParse, ReadsEmptyAndMissingFieldsAsZeroAndIgnoresSpaces) {
  // LF line ends, empty fields, a short line, spaces inside the lists, "%i" hexadecimal and
  // octal, and a Shift-JIS image name whose first character ends in the byte of "\".
  auto info = std::make_unique<ShootingInfo>();
  std::string error;
  ASSERT_TRUE(ParseShootingInfo(ReadBytes(DataFile("hand_edited.txt")), info.get(), &error))
      << error;
  // The name comes out as UTF-8 although the file holds Shift-JIS. Its backslash separates a
  // folder from the file name, which the loading test further down relies on. The list "1,0" keeps
  // its order and is not sorted.
  EXPECT_EQ(
      ShootingInfoText(*info),
      "表示\\撮影1.jpg\r\n"
      "     6.500,     7.000,     5.300,     0.000,     0.000\r\n"
      "     0.000,     0.000,    10.000,   16.0000,    0.0000,    0.0000\r\n"
      "  1.000000,  0.000000,  0.000000,  0.000000,  0.000000,  0.000000,  0.000000\r\n"
      "  0.500000,  0.000000,  0.000000,  0.000000,  0.000000,  0.000000\r\n"
      "         4,         2,         0,         0,         0,         0,         0,         2\r\n"
      "         1,       100,       200,     1.000,     2.000,     3.000\r\n"
      "         2,       100,         8,     5.000,     2.000,     1.000\r\n"
      "         3,         0,         0,     0.000,     0.000,     0.000\r\n"
      "         4,         1,         1,     0.000,     0.000,     0.000\r\n"
      "         1,         0\r\n"
      "         2,         3\r\n");
}

TEST(ShootingInfoParse, RefusesFilesThatDoNotFitTheTablesNamingTheLine) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* error;
  };
  const Case kCases[] = {
      {"TooManyControlPoints",
       ExampleWithLine(6, "51,0,0,0,0,0,0,0"),
       "6行目：標定点数51は0～50の範囲外です"},
      {"NegativeControlPointCount",
       ExampleWithLine(6, "-1,0,0,0,0,0,0,0"),
       "6行目：標定点数-1は0～50の範囲外です"},
      {"KindListLongerThanTheTable",
       ExampleWithLine(6, "3,51,1,0,0,0,0,1"),
       "6行目：平面標高基準点の点数51は0～50の範囲外です"},
      {"NegativeKindListCount",
       ExampleWithLine(6, "3,1,1,0,0,0,0,-2"),
       "6行目：パスポイントの点数-2は0～50の範囲外です"},
      {"IndexBeyondThePoints",
       ExampleWithLine(12, "3"),
       "12行目：番号3の標定点がありません（標定点数3）"},
      {"NegativeIndex",
       ExampleWithLine(10, "-1"),
       "10行目：番号-1の標定点がありません（標定点数3）"},
      {"IndexWithoutPoints",
       "a.jpg\r\n1,1,1,1,1\r\n0,0,0,0,0,0\r\n0\r\n0\r\n0,1,0,0,0,0,0,0\r\n0\r\n",
       "7行目：番号0の標定点がありません（標定点数0）"},
      {"FewerIndicesThanTheCount",
       ExampleWithLine(6, "3,2,1,0,0,0,0,1"),
       "10行目：平面標高基準点の点数2に対して番号が足りません"},
      {"KindListOfWords", ExampleWithLine(11, "one"), "11行目：数値として読めません"},
      {"EmptyKindList", ExampleWithLine(12, ""), "12行目：数値として読めません"},
      {"WordsInsteadOfNumbers", ExampleWithLine(3, "X0,Y0,Z0"), "3行目：数値として読めません"},
      {"WordInTheMiddle", ExampleWithLine(8, "2,1500,abc,3,2,1"), "8行目：数値として読めません"},
      {"SemicolonSeparators",
       ExampleWithLine(2, "6.5;7.066;5.3;3.533;2.65"),
       "2行目：数値として読めません"},
      {"EmptyNumberLine", ExampleWithLine(4, "  "), "4行目：数値として読めません"},
      {"EmptyFile", "", "1行目がありません（ファイルが途中で終わっています）"},
      {"OnlyTheImageName", "IMG.jpg\r\n", "2行目がありません（ファイルが途中で終わっています）"},
      {"CutInTheControlPoints",
       ExampleCutBefore(8),
       "8行目がありません（ファイルが途中で終わっています）"},
      {"CutBeforeTheKindLists",
       ExampleCutBefore(10),
       "10行目がありません（ファイルが途中で終わっています）"},
      {"CutBeforeTheLastList",
       ExampleCutBefore(12),
       "12行目がありません（ファイルが途中で終わっています）"},
      {"ByteThatStartsNoCharacter",
       ExampleWithLine(5, "0,0,\x80,0,0,0"),
       "5行目：Shift-JISの文字ではないバイトがあります"},
      {"LeadByteAtTheLineEnd",
       ExampleWithLine(1, "IMG\x82"),
       "1行目：Shift-JISの文字ではないバイトがあります"},
      {"BinaryAfterTheLists",
       std::string(kExampleText) + "\xff\xfe",
       "13行目：Shift-JISの文字ではないバイトがあります"},
      // A camera without an image plane; orienting it would store NaN.
      {"ZeroFocalLength",
       ReadBytes(DataFile("zero_focal_length.txt")),
       "2行目：焦点距離0は0.001～10000の範囲外です"},
      {"ZeroCcdWidth",
       ExampleWithLine(2, "6.5,0,5.3,3.533,2.65"),
       "2行目：CCDサイズ（横）0は0.001～10000の範囲外です"},
      {"NegativeCcdHeight",
       ExampleWithLine(2, "6.5,7.066,-5.3,3.533,2.65"),
       "2行目：CCDサイズ（縦）-5.3は0.001～10000の範囲外です"},
      {"FocalLengthTheFileWouldSaveAsZero",
       ExampleWithLine(2, "0.0004,7.066,5.3,3.533,2.65"),
       "2行目：焦点距離0.0004は0.001～10000の範囲外です"},
      {"CcdSizeMissing",
       ExampleWithLine(2, "6.5"),
       "2行目：CCDサイズ（横）0は0.001～10000の範囲外です"},
      // Beyond any real camera: what an overflowing CCD size correction once saved.
      {"FocalLengthBeyondTheCameraRange",
       ExampleWithLine(2, "10000.001,7.066,5.3,3.533,2.65"),
       "2行目：焦点距離10000.001は0.001～10000の範囲外です"},
      {"CcdWidthBeyondTheCameraRange",
       ExampleWithLine(2, "6.5,10219076972651597824.000,5.3,3.533,2.65"),
       "2行目：CCDサイズ（横）1.021907697e+19は0.001～10000の範囲外です"},
      // A point has one kind: named twice, a later edit of one list breaks the other.
      {"OnePointListedFiftyTimes",
       ReadBytes(DataFile("repeated_index.txt")),
       "8行目：番号0の標定点が平面標高基準点に重複しています"},
      {"PointInTwoKindLists",
       ReadBytes(DataFile("point_in_two_kinds.txt")),
       "10行目：番号0の標定点が平面標高基準点とパスポイントの両方にあります"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A fresh struct for each row, so nothing left by a refused text can influence the next one.
    auto info = std::make_unique<ShootingInfo>();
    std::string error;
    EXPECT_FALSE(ParseShootingInfo(c.bytes, info.get(), &error));
    EXPECT_EQ(error, c.error);
  }
}

// Numbers at the edge of the double range still read as strtod reads them; only what does not
// fit (nan, inf, overflow) is refused.
TEST(ShootingInfoParse, ReadsFiniteNumbersAtTheEdgeOfTheDoubleRangeAsTheyAre) {
  auto info = std::make_unique<ShootingInfo>();
  std::string error;
  // A number of more than 10000 characters, so a reader with a fixed buffer would cut it or
  // overrun. Its value is too small for a double and reads as zero.
  const std::string tiny = "0." + std::string(10000, '0') + "1";
  ASSERT_TRUE(ParseShootingInfo(
      ExampleWithLine(3, "1.7976931348623157e308,-1e308,4.9e-324," + tiny + ",0x1p-2,1e-400"),
      info.get(),
      &error))
      << error;
  // Exact comparison, since these values must arrive without rounding. 0x1p-2 is hexadecimal
  // notation for 0.25, and 1e-400 underflows to zero, which is accepted, unlike an overflow.
  EXPECT_EQ(info->values.X0, 1.7976931348623157e308);
  EXPECT_EQ(info->values.Y0, -1e308);
  EXPECT_EQ(info->values.Z0, 4.9e-324);
  EXPECT_EQ(info->values.omega, 0.0);
  EXPECT_EQ(info->values.phi, 0.25);
  EXPECT_EQ(info->values.kappa, 0.0);
}

// Every file in the fixture folder (fuzzing seeds, and inputs that once failed) is read or
// refused with a reason; the sanitizers catch the rest.
TEST(ShootingInfoParse, EveryFixtureIsReadOrRefusedWithAReason) {
  // New files in the folder are picked up without a change here. The folder name in the trace
  // tells which one failed.
  for (const fs::directory_entry& entry :
       fs::directory_iterator(std::string(TAVRIX_FILES_TEST_DATA) + "/shooting_info")) {
    SCOPED_TRACE(entry.path().filename().string());
    auto info = std::make_unique<ShootingInfo>();
    std::string error;
    if (!ParseShootingInfo(ReadBytes(entry.path().string()), info.get(), &error)) {
      EXPECT_NE(error, "");
    }
  }
}

// ---- Load and save, each test in a fresh folder ----

class ShootingInfoFileTest : public ::testing::Test {
 protected:
  // Without a temporary folder the paths below would point somewhere else, so the setup fails at
  // once.
  void SetUp() override { ASSERT_FALSE(folder_.path().empty()); }

  std::string PathOf(const std::string& relative) const { return folder_.File(relative); }

  // Writes `bytes` as `relative` and an image file beside it named by its line 1.
  std::string WriteWithImage(const std::string& relative, const std::string& bytes) {
    // The image is always called IMG_0001.jpg, so it is found only if the text still has the
    // example's first line. Its bytes are no real image; decoding is left to the recording port.
    const std::string path = PathOf(relative);
    WriteBytes(path, bytes);
    WriteBytes(fs::path(path).parent_path().string() + "/IMG_0001.jpg", "image bytes");
    return path;
  }

  CData& store() { return *scene_.store; }
  std::vector<std::string>& messages() { return scene_.messages.messages; }

  // Loads within a test share one store and one list of messages. Photos and messages therefore
  // add up until a test clears the messages.
  LoadShootingInfoResult Load(const std::string& path) {
    return LoadShootingInfo(path, scene_.store.get(), &images_, &scene_.messages);
  }

  support::TempFolder folder_;
  StoreWithEngine scene_;
  RecordingImagePort images_;
};

TEST_F(ShootingInfoFileTest, LoadRegistersThePhotoUnderTheFileName) {
  const std::string path = WriteWithImage("撮影情報.txt", ReadBytes(DataFile("example.txt")));
  const LoadShootingInfoResult result = Load(path);

  // The photo is registered under the name of the text file, not of the image. The centre is half
  // the size the port reports: 3000 x 2250 gives 1500 and 1125.
  EXPECT_EQ(result.status, LoadShootingInfoStatus::kRegistered);
  EXPECT_EQ(result.photoName, "撮影情報.txt");
  EXPECT_EQ(result.imagePath, PathOf("IMG_0001.jpg"));
  // The image was passed to the port exactly once, with its full path.
  EXPECT_EQ(images_.paths, std::vector<std::string>{PathOf("IMG_0001.jpg")});
  EXPECT_EQ(result.imageWidth, 3000);
  EXPECT_EQ(result.imageHeight, 2250);
  EXPECT_EQ(result.photoCentreX, 1500);
  EXPECT_EQ(result.photoCentreY, 1125);
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(store().allRegistered, 1);

  // Reads the photo back from the store by name; the slot argument is -1 because the slot is not
  // known.
  std::string name = "撮影情報.txt";
  PhotoEntry values;
  ASSERT_EQ(store().GetPhoto(-1, &name, &values), 1);
  EXPECT_EQ(values.imageWidth, 3000);
  EXPECT_EQ(values.imageHeight, 2250);
  EXPECT_DOUBLE_EQ(values.cw, 7.066);
  EXPECT_DOUBLE_EQ(values.omega, -90.0);
  int count = 0;
  std::array<ControlPoint, StoreLimits::maxControlPoints> points{};
  KindLists lists{};
  ASSERT_EQ(store().GetControlPoints(-1, &name, &count, &points, &lists), 1);
  ASSERT_EQ(count, 3);
  ExpectPoint(points[2], Point(10, 900, 300, kOpenCoordinate, kOpenCoordinate, kOpenCoordinate));
  EXPECT_EQ(ListOf(lists[KindIndex(ControlPointKind::Plane)]), std::vector<int>{1});
  // The axes sit on the one plane-and-height point, with no extension.
  AxisSettings axis;
  // With a single point there is no spread to measure, so the extents are zero.
  ASSERT_EQ(store().GetAxisSettings(name, &axis), 1);
  EXPECT_DOUBLE_EQ(axis.originX, 1.0);
  EXPECT_DOUBLE_EQ(axis.originY, 2.0);
  EXPECT_DOUBLE_EQ(axis.originZ, 0.5);
  EXPECT_DOUBLE_EQ(axis.extentX, 0.0);
}

TEST_F(ShootingInfoFileTest, LoadFindsAnImageInASubfolderAndCentresTheAxes) {
  const std::string path = PathOf("hand.txt");
  WriteBytes(path, ReadBytes(DataFile("hand_edited.txt")));
  // The text names the image with a backslash; loading must turn it into the folder separator to
  // find this file.
  WriteBytes(PathOf("表示/撮影1.jpg"), "image bytes");
  const LoadShootingInfoResult result = Load(path);

  ASSERT_EQ(result.status, LoadShootingInfoStatus::kRegistered)
      << ::testing::PrintToString(messages());
  EXPECT_EQ(result.imagePath, PathOf("表示/撮影1.jpg"));
  // Plane-and-height points at (5, 2, 1) and (1, 2, 3): their means, half the X spread.
  AxisSettings axis;
  ASSERT_EQ(store().GetAxisSettings("hand.txt", &axis), 1);
  EXPECT_DOUBLE_EQ(axis.originX, 3.0);
  EXPECT_DOUBLE_EQ(axis.originY, 2.0);
  EXPECT_DOUBLE_EQ(axis.originZ, 2.0);
  // The X spread is 5 - 1 = 4, and half of it serves for all three axes. The Y extent is therefore
  // 2 although both points have the same Y.
  EXPECT_DOUBLE_EQ(axis.extentX, 2.0);
  EXPECT_DOUBLE_EQ(axis.extentY, 2.0);
  EXPECT_DOUBLE_EQ(axis.extentZ, 2.0);
}

TEST_F(ShootingInfoFileTest, LoadWithoutPlaneAndHeightPointsPutsTheAxesAtTheDefault) {
  // No. 2 a plane point, No. 1 a pass point; the last list line is left over and ignored.
  const std::string path = WriteWithImage("a.txt", ExampleWithLine(6, "3,0,1,0,0,0,0,1"));
  ASSERT_EQ(Load(path).status, LoadShootingInfoStatus::kRegistered)
      << ::testing::PrintToString(messages());
  AxisSettings axis;
  ASSERT_EQ(store().GetAxisSettings("a.txt", &axis), 1);
  EXPECT_DOUBLE_EQ(axis.originX, 0.0);
  EXPECT_DOUBLE_EQ(axis.originY, 0.0);
  EXPECT_DOUBLE_EQ(axis.originZ, 1.5);
  EXPECT_DOUBLE_EQ(axis.extentX, 1.0);
  EXPECT_DOUBLE_EQ(axis.extentZ, 1.0);
}

TEST_F(ShootingInfoFileTest, LoadRefusesADamagedFileNamingItAndStoresNothing) {
  // The image does exist, so the damaged counts line is the only reason to refuse the file.
  const std::string path = WriteWithImage("damaged.txt", ExampleWithLine(6, "75,1,1,0,0,0,0,1"));
  const LoadShootingInfoResult result = Load(path);
  EXPECT_EQ(result.status, LoadShootingInfoStatus::kFileError);
  EXPECT_EQ(messages(),
            std::vector<std::string>{"撮影情報ファイルを読み込めませんでした！\r\n" + path +
                                     "\r\n6行目：標定点数75は0～50の範囲外です"});
  // The port was never called: the text is checked completely before the image is opened, and the
  // store is changed last.
  EXPECT_TRUE(images_.paths.empty());
  EXPECT_EQ(store().PhotoCount(true), 0);
  EXPECT_EQ(store().allRegistered, 0);
}

TEST_F(ShootingInfoFileTest, LoadRefusesANumberThatIsNotFiniteNamingTheLineAndStoresNothing) {
  const std::string endless = std::string(10000, '7');  // reads as infinity
  struct Case {
    const char* name;
    int line;
    std::string replacement;
  };
  // The values cover spelled-out nan and inf in several forms and numbers that overflow, in
  // camera, position, distortion and point lines. In "ControlPointXWithLaterFields" the nan comes
  // before the unreadable x, and the message is about the nan.
  const Case kCases[] = {
      {"NanCameraValue", 2, "nan,7.066,5.3,3.533,2.65"},
      {"InfinityAsX0", 3, "inf,-15,1.5,-90,0,0"},
      {"NegativeNanAsX0", 3, "-NaN,-15,1.5,-90,0,0"},
      {"OverflowingKappa", 3, "0,-15,1.5,-90,0,1e400"},
      {"SpelledOutInfinity", 4, "0,0,INFINITY,0,0,0,0"},
      {"HexadecimalOverflow", 5, "0,0,0x1p2000,0,0,0"},
      {"EndlessDigits", 5, "0,0,0,0,0," + endless},
      {"ControlPointZ", 7, "1,812,604,1.0,2.0,-1e400"},
      {"ControlPointXWithLaterFields", 8, "2,1500,640,nan,2.0,x"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The fixture's messages outlive each row, so they are cleared to compare only those of the
    // current load.
    messages().clear();
    const std::string path = WriteWithImage("odd.txt", ExampleWithLine(c.line, c.replacement));
    const LoadShootingInfoResult result = Load(path);
    EXPECT_EQ(result.status, LoadShootingInfoStatus::kFileError);
    EXPECT_EQ(
        messages(),
        std::vector<std::string>{"撮影情報ファイルを読み込めませんでした！\r\n" + path + "\r\n" +
                                 std::to_string(c.line) +
                                 "行目：有限の数値ではありません（nan、inf、または大きすぎる値）"});
    EXPECT_TRUE(images_.paths.empty());
    EXPECT_EQ(store().PhotoCount(true), 0);
    EXPECT_EQ(store().allRegistered, 0);
  }
}

TEST_F(ShootingInfoFileTest, LoadReportsAFileOrImageThatCannotBeRead) {
  const std::string missing = PathOf("missing.txt");
  EXPECT_EQ(Load(missing).status, LoadShootingInfoStatus::kFileError);

  const std::string withoutImage = PathOf("without_image.txt");
  // Written without an image beside it, so the text parses and the load fails at the image.
  WriteBytes(withoutImage, kExampleText);
  EXPECT_EQ(Load(withoutImage).status, LoadShootingInfoStatus::kFileError);

  // A line 1 that names the folder itself.
  const std::string namesFolder = PathOf("folder.txt");
  // With an empty first line the image path is the folder itself. It exists, but it is not a file
  // that can be read.
  WriteBytes(namesFolder, ExampleWithLine(1, ""));
  EXPECT_EQ(Load(namesFolder).status, LoadShootingInfoStatus::kFileError);

  // The three messages stand in the order of the loads: the first names the text file, the other
  // two the image path that was tried.
  EXPECT_EQ(messages(),
            (std::vector<std::string>{"ファイルを開けませんでした！\r\n" + missing,
                                      "ファイルを開けませんでした！\r\n" + PathOf("IMG_0001.jpg"),
                                      "ファイルを開けませんでした！\r\n" + PathOf("")}));
  EXPECT_TRUE(images_.paths.empty());
  EXPECT_EQ(store().PhotoCount(true), 0);
}

TEST_F(ShootingInfoFileTest, LoadOfAnUndecodableImageLeavesThePhotoUnregistered) {
  images_.decodable = false;
  const LoadShootingInfoResult result = Load(WriteWithImage("a.txt", kExampleText));
  EXPECT_EQ(result.status, LoadShootingInfoStatus::kImageNotDecodable);
  // The image path is filled in even though decoding failed, so the caller can still tell which
  // file was meant.
  EXPECT_EQ(result.imagePath, PathOf("IMG_0001.jpg"));
  EXPECT_EQ(messages(),
            std::vector<std::string>{"処理できない画像形式です！\r\n" + PathOf("IMG_0001.jpg") +
                                     "\r\n（画像処理プログラム等でJPEGに変換してください）"});
  EXPECT_EQ(store().PhotoCount(true), 0);
}

TEST_F(ShootingInfoFileTest, LoadOfANameAlreadyRegisteredIsRefusedByTheStore) {
  // Both files are called a.txt, in different folders. Photos are known by file name without the
  // folder, so the second one clashes with the first.
  ASSERT_EQ(Load(WriteWithImage("one/a.txt", kExampleText)).status,
            LoadShootingInfoStatus::kRegistered);
  EXPECT_EQ(Load(WriteWithImage("two/a.txt", kExampleText)).status,
            LoadShootingInfoStatus::kNotRegistered);
  // The store reports the duplicate name first, then loading adds that the camera could not be
  // registered.
  EXPECT_EQ(
      messages(),
      (std::vector<std::string>{"写真名が重複しています！", "カメラ諸元を登録できませんでした！"}));
  EXPECT_EQ(store().PhotoCount(true), 1);
}

// A store holding "IMG_1.JPG" (the example's camera and points, other values set) in slot 0
// and "other.jpg" in slot 1, with a measurement point picked on both, a coordinate setting,
// recorded points and axes; the image file in img/.
class ShootingInfoSaveTest : public ShootingInfoFileTest {
 protected:
  void SetUp() override {
    ShootingInfoFileTest::SetUp();
    imagePath_ = PathOf("img/IMG_1.JPG");
    WriteBytes(imagePath_, "jpeg bytes");

    auto info = ExampleInfo();
    // Registering directly skips the image, so the size that loading would take from it is set by
    // hand.
    info->values.imageWidth = 3000;
    info->values.imageHeight = 2250;
    // More decimals than the text format keeps, so a test can tell the stored value from the
    // written one.
    info->values.omega = 1.23456;
    info->values.k1 = -0.000123;
    info->kindLists[KindIndex(ControlPointKind::Plane)] = {0, {}};
    info->kindLists[KindIndex(ControlPointKind::PassPoint)] = {2, {1, 2}};
    ASSERT_EQ(RegisterShootingInfo("IMG_1.JPG", *info, &store(), &scene_.messages),
              LoadShootingInfoStatus::kRegistered);
    // The second photo takes slot 1. Without it a move of the first photo to the last slot could
    // not be seen.
    ASSERT_EQ(store().AddPhoto("other.jpg", support::NadirCamera()), 1);
    ASSERT_EQ(store().ResetPhotoData("other.jpg"), 1);

    AxisSettings axis{1.0, 2.0, 0.5, 3.0, 3.0, 3.0};
    ASSERT_EQ(store().SetAxisSettings(false, "IMG_1.JPG", axis), 1);
    CoordinateSetting setting;
    setting.rotationZ = 30.0;
    setting.markCount = 1;
    setting.marks[0].imageX = 7;
    ASSERT_EQ(store().SetCoordinateSetting("IMG_1.JPG", setting), 1);
    MeasurementPoint measured;
    measured.X = 4.0;
    // Marks are indexed by photo slot, so they have to be rearranged when a photo changes its
    // slot.
    measured.marks[0].imageX = 10;  // on IMG_1.JPG
    measured.marks[1].imageX = 20;  // on other.jpg
    ASSERT_EQ(store().SetMeasurementPoints(1, &measured), 1);
    RecordedTransform transform;
    transform.shiftX = 0.5;
    std::array<RecordedPoint, 2> recorded{};
    recorded[0].X = 1.0;
    recorded[1].X = 2.0;
    // The second recorded point links back to the first, which gives the save something to lose if
    // links were not carried over.
    recorded[1].linkCount = 1;
    recorded[1].links[0] = 0;
    ASSERT_EQ(store().SetRecordedPoints("IMG_1.JPG", transform, 2, recorded.data()), 1);
  }

  // Saves the photo of slot 0 with its own image; tests that need another photo or image call
  // SaveShootingInfo themselves.
  SaveShootingInfoResult Save(const std::string& path) {
    return SaveShootingInfo(path, "IMG_1.JPG", imagePath_, &store(), &scene_.messages);
  }

  // The photo names in slot order.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int slot = 0; slot < store().PhotoCount(true); ++slot) {
      // The name starts empty, so the lookup goes by slot.
      std::string name;
      store().FindPhoto(&slot, &name);
      names.push_back(name);
    }
    return names;
  }

  std::string imagePath_;
};

TEST_F(ShootingInfoSaveTest, SaveUnderANewNameCopiesTheImageAndMovesThePhotoToTheLastSlot) {
  const std::string path = PathOf("d/a.txt");
  // Created beforehand because saving does not make folders; a missing one is an error, tested
  // further down.
  fs::create_directories(PathOf("d"));
  const SaveShootingInfoResult result = Save(path);

  ASSERT_TRUE(result.saved) << ::testing::PrintToString(messages());
  EXPECT_EQ(result.photoName, "a.txt");
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(
      ReadBytes(path),
      "a.JPG\r\n"
      "     6.500,     7.066,     5.300,     3.533,     2.650\r\n"
      "     0.000,   -15.000,     1.500,    1.2346,    0.0000,    0.0000\r\n"
      "  0.000000,  0.000000, -0.000123,  0.000000,  0.000000,  0.000000,  0.000000\r\n"
      "  0.000000,  0.000000,  0.000000,  0.000000,  0.000000,  0.000000\r\n"
      "         3,         1,         0,         0,         0,         0,         0,         2\r\n"
      "         1,       812,       604,     1.000,     2.000,     0.500\r\n"
      "         2,      1500,       640,     3.000,     2.000,  -999.999\r\n"
      "        10,       900,       300,  -999.999,  -999.999,  -999.999\r\n"
      "         0\r\n"
      "         1,         2\r\n");
  EXPECT_EQ(ReadBytes(PathOf("d/a.JPG")), "jpeg bytes");
  // The image is copied, not moved: the original must still be there.
  EXPECT_EQ(ReadBytes(imagePath_), "jpeg bytes");

  // Saving removes the photo from slot 0 and adds it at the end under its new name, so the other
  // photo moves up to slot 0.
  EXPECT_EQ(Names(), (std::vector<std::string>{"other.jpg", "a.txt"}));
  PhotoEntry values;
  std::string name = "a.txt";
  ASSERT_EQ(store().GetPhoto(-1, &name, &values), 1);
  EXPECT_EQ(values.imageWidth, 3000);
  // The store keeps the full value; only the text is rounded.
  EXPECT_DOUBLE_EQ(values.omega, 1.23456);
  int count = 0;
  std::array<ControlPoint, StoreLimits::maxControlPoints> points{};
  KindLists lists{};
  ASSERT_EQ(store().GetControlPoints(-1, &name, &count, &points, &lists), 1);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(ListOf(lists[KindIndex(ControlPointKind::PassPoint)]), (std::vector<int>{1, 2}));
  // Each photo keeps its own mark of the measurement point.
  std::array<MeasurementPoint, StoreLimits::maxMeasurementPoints> measured{};
  store().GetMeasurementPoints(&count, &measured);
  EXPECT_EQ(count, 1);
  // Before the save slot 0 had 10 and slot 1 had 20. The photos changed places, so the marks must
  // do the same or each would belong to the wrong picture.
  EXPECT_EQ(measured[0].marks[0].imageX, 20);
  EXPECT_EQ(measured[0].marks[1].imageX, 10);
  // The coordinate setting takes the axis values and loses its rotation; its marks stay.
  CoordinateSetting setting;
  ASSERT_EQ(store().GetCoordinateSetting("a.txt", &setting), 1);
  // The origin and extents come from the axis settings made in SetUp, where Z is 0.5 and the
  // extents are 3; the rotation of 30 is gone.
  EXPECT_DOUBLE_EQ(setting.originZ, 0.5);
  EXPECT_DOUBLE_EQ(setting.extentX, 3.0);
  EXPECT_DOUBLE_EQ(setting.rotationZ, 0.0);
  EXPECT_EQ(setting.markCount, 1);
  EXPECT_EQ(setting.marks[0].imageX, 7);
  RecordedTransform transform;
  std::array<RecordedPoint, StoreLimits::maxRecordedPoints> recorded{};
  // Transform, points and links must all arrive under the new name.
  ASSERT_EQ(store().GetRecordedPoints("a.txt", &transform, &count, &recorded), 1);
  EXPECT_EQ(count, 2);
  EXPECT_DOUBLE_EQ(transform.shiftX, 0.5);
  EXPECT_EQ(recorded[1].linkCount, 1);
}

TEST_F(ShootingInfoSaveTest, SaveToTheFileTheImageCameFromRewritesItAndCopiesNothing) {
  // Open a.txt, whose image a.JPG lies beside it, and save it to the same path.
  const std::string path = PathOf("a.txt");
  WriteBytes(path, ExampleWithLine(1, "a.JPG"));
  WriteBytes(PathOf("a.JPG"), "jpeg bytes");
  const LoadShootingInfoResult loaded = Load(path);
  ASSERT_EQ(loaded.status, LoadShootingInfoStatus::kRegistered);
  // Replaces the text, so the comparison below proves that saving wrote it again.
  WriteBytes(path, "stale");
  struct stat before;
  ASSERT_EQ(::stat(PathOf("a.JPG").c_str(), &before), 0);

  const SaveShootingInfoResult result =
      SaveShootingInfo(path, "a.txt", loaded.imagePath, &store(), &scene_.messages);
  ASSERT_TRUE(result.saved) << ::testing::PrintToString(messages());
  EXPECT_EQ(result.photoName, "a.txt");
  // The first 12 characters of the example are its image name, replaced here by a.JPG.
  EXPECT_EQ(ReadBytes(path), "a.JPG" + std::string(kExampleText).substr(12));
  struct stat after;
  ASSERT_EQ(::stat(PathOf("a.JPG").c_str(), &after), 0);
  // An image replaced by a renamed copy would have another inode, so an equal one shows that the
  // file stayed in place.
  EXPECT_EQ(after.st_ino, before.st_ino);
  // The photo keeps its name without a duplicate error, although a.txt is already registered, and
  // stays behind the two photos of SetUp.
  EXPECT_EQ(Names(), (std::vector<std::string>{"IMG_1.JPG", "other.jpg", "a.txt"}));
}

TEST_F(ShootingInfoSaveTest, SaveStopsWithAMessageAndChangesNothingWhenItCannotComplete) {
  struct Case {
    const char* name;
    std::string path;
    std::string imagePath;
    std::string message;
  };
  fs::create_directories(PathOf("a.txt/not empty"));  // a folder cannot be replaced by a file
  const Case kCases[] = {
      {"NameOfAnotherPhoto", PathOf("other.jpg"), imagePath_, "写真名が重複しています！"},
      {"ImageGone",
       PathOf("b.txt"),
       PathOf("img/gone.JPG"),
       "画像ファイルをコピーできませんでした！\r\n" + PathOf("b.JPG")},
      {"FolderMissing",
       PathOf("missing/b.txt"),
       imagePath_,
       "画像ファイルをコピーできませんでした！\r\n" + PathOf("missing/b.JPG")},
      {"FileCannotBeReplaced",
       PathOf("a.txt"),
       imagePath_,
       "ファイルを保存できませんでした！\r\n" + PathOf("a.txt")},
      {"NameWithoutShiftJis",
       PathOf("\xF0\x9F\x93\xB7.txt"),
       imagePath_,
       "ファイル名をShift-JISで書けません！\r\n\xF0\x9F\x93\xB7.JPG"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    messages().clear();
    const SaveShootingInfoResult result =
        SaveShootingInfo(c.path, "IMG_1.JPG", c.imagePath, &store(), &scene_.messages);
    EXPECT_FALSE(result.saved);
    // After a failure the result still gives the old name, so a caller can go on using it for the
    // photo.
    EXPECT_EQ(result.photoName, "IMG_1.JPG");
    EXPECT_EQ(messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(Names(), (std::vector<std::string>{"IMG_1.JPG", "other.jpg"}));
    // Asks for a regular file because a.txt exists as a folder in one of the rows.
    EXPECT_FALSE(fs::is_regular_file(c.path));
  }
  // The name clash was found before the image was copied, so no copy is left behind.
  EXPECT_FALSE(fs::exists(PathOf("other.JPG")));

  messages().clear();
  // A photo that is not in the store is refused with a message of its own.
  EXPECT_FALSE(
      SaveShootingInfo(PathOf("c.txt"), "unknown.jpg", imagePath_, &store(), &scene_.messages)
          .saved);
  EXPECT_EQ(messages(), std::vector<std::string>{"写真名が登録されていません！"});
}

TEST_F(ShootingInfoSaveTest, SaveUnderTheImageExtensionIsRefusedAndKeepsThePhoto) {
  // With the path c.JPG the text and the image copy would have the same name, and one would
  // overwrite the other. The second path is the original image itself, which a save would destroy.
  for (const std::string& path : {PathOf("c.JPG"), imagePath_}) {
    SCOPED_TRACE(path);
    messages().clear();
    const SaveShootingInfoResult result = Save(path);
    EXPECT_FALSE(result.saved);
    EXPECT_EQ(messages(),
              std::vector<std::string>{"画像ファイルと同じ名前では保存できません！\r\n" + path});
    EXPECT_EQ(Names(), (std::vector<std::string>{"IMG_1.JPG", "other.jpg"}));
  }
  EXPECT_FALSE(fs::exists(PathOf("c.JPG")));
  std::string bytes;
  std::string error;
  // The original image must still have its bytes after both attempts.
  ASSERT_TRUE(ReadWholeFile(imagePath_, &bytes, &error));
  EXPECT_EQ(bytes, "jpeg bytes");
}

TEST_F(ShootingInfoSaveTest, SavedFileOpensWithTheSameValues) {
  fs::create_directories(PathOf("d"));
  ASSERT_TRUE(Save(PathOf("d/a.txt")).saved);
  // A second store is needed because the first already holds a photo called a.txt and would refuse
  // the load as a duplicate.
  auto fresh = std::make_unique<StoreWithEngine>();
  const LoadShootingInfoResult result =
      LoadShootingInfo(PathOf("d/a.txt"), fresh->store.get(), &images_, &fresh->messages);
  ASSERT_EQ(result.status, LoadShootingInfoStatus::kRegistered)
      << ::testing::PrintToString(fresh->messages.messages);
  EXPECT_EQ(result.imagePath, PathOf("d/a.JPG"));
  std::string name = "a.txt";
  int count = 0;
  std::array<ControlPoint, StoreLimits::maxControlPoints> points{};
  KindLists lists{};
  ASSERT_EQ(fresh->store->GetControlPoints(-1, &name, &count, &points, &lists), 1);
  EXPECT_EQ(count, 3);
  // The written -999.999 must read back as exactly the open coordinate, or an unknown height would
  // turn into a measured one.
  ExpectPoint(points[1], Point(2, 1500, 640, 3.0, 2.0, kOpenCoordinate));
  EXPECT_EQ(ListOf(lists[KindIndex(ControlPointKind::PassPoint)]), (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace tavrix
